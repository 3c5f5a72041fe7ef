// The port list's numbers and order: COM names keep their number, the others count from
// 4097 in natural order.
#include <gtest/gtest.h>

#include "serial/DeviceList.h"

using namespace orvanta::serial;

namespace {

TEST(DeviceNumbering, ComNamesKeepTheirNumberOthersCountFrom4097) {
    std::vector<FoundPort> found;
    for (const char* n : {"COM10", "COM2", "ttyUSB0", "COM3", "rfcomm0", " com7 ", "COMx", "COM3", "COM"})
        found.push_back({n, std::string("/dev/") + n, "", "", ""});
    found[1].description = "USB Serial Port";
    found[7].description = "second COM3";
    std::vector<TnrDevice> list;
    appendDevices(list, found);

    // COM entries come first, ordered by their number. Case is kept ("com7") and spaces are
    // trimmed. Names with no number after COM count as other names; these follow in the order
    // found, numbered from 4097 up.
    const std::vector<std::pair<int32_t, std::string>> want = {
        {2, "COM2 (USB Serial Port)"}, {3, "COM3"}, {7, "com7"}, {10, "COM10"},
        {4097, "ttyUSB0"}, {4098, "rfcomm0"}, {4099, "COMx"}, {4100, "COM"},
    };
    ASSERT_EQ(list.size(), want.size()) << "the second COM3 is dropped: the first found wins";
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(list[i].Data, want[i].first) << i;
        EXPECT_EQ(list[i].NameFriendly, want[i].second) << i;
        // Index is the entry's position in the built list.
        EXPECT_EQ(list[i].Index, static_cast<int>(i));
    }
}

TEST(DeviceNumbering, NaturalOrder) {
    const std::pair<const char*, const char*> less[] = {
        {"ttyUSB2", "ttyUSB10"}, {"ttyS9", "ttyS10"}, {"rfcomm0", "ttyACM0"}, {"ttyACM0", "ttyS0"},
        {"ttyUSB", "ttyUSB0"},   {"ttyS0", "ttyUSB0"}, {"a99999999999999999999", "a100000000000000000000"},
    };
    // Digit runs compare as numbers, even 21-digit ones, so 2 sorts before 10. A name that is a
    // prefix of another sorts first.
    for (auto [a, b] : less) {
        EXPECT_TRUE(naturalLess(a, b)) << a << " < " << b;
        EXPECT_FALSE(naturalLess(b, a)) << b << " < " << a;
    }
}

}  // namespace
