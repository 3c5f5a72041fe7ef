// What the "Installer" page sends: the protected values, the installer's name and date
// one byte per character, and what each login code does.
#include <gtest/gtest.h>

#include <string>

#include "records/Installer.h"

namespace inst = orvanta::records::installer;

namespace {

// Only plain decimal digits from 0 to 255 are accepted, with surrounding spaces allowed. A sign, a
// hex prefix, trailing letters, an empty text, 256 and a value past any integer range all give
// nullopt.
TEST(Installer, HardwareVersionIsADecimalByte) {
    struct Case {
        const char* text;
        std::optional<uint8_t> expected;
    };
    const Case cases[] = {{"79", 79},           {"7", 7},           {" 78 ", 78},         {"0", 0},
                          {"255", 255},         {"256", std::nullopt}, {"-1", std::nullopt}, {"+7", std::nullopt},
                          {"7x", std::nullopt}, {"", std::nullopt},  {"0x4F", std::nullopt}, {"99999999999", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(inst::hardwareVersion(c.text), c.expected) << '"' << c.text << '"';
}

// The value is the list index plus 10 with no range check, so index -1 (nothing chosen) gives 9.
TEST(Installer, LcdTypeIsTheEntryPlusTen) {
    EXPECT_EQ(inst::lcdTypeValue(-1), 9);
    EXPECT_EQ(inst::lcdTypeValue(0), 10);
    EXPECT_EQ(inst::lcdTypeValue(4), 14) << "the empty entry still stands for its type";
    EXPECT_EQ(inst::lcdTypeValue(9), 19);
}

// Only three exact codes do anything; a neighbour such as 39773 is invalid like any other number.
TEST(Installer, LoginCodes) {
    EXPECT_EQ(inst::login(39772), inst::Login::Unlock);
    EXPECT_EQ(inst::login(26328), inst::Login::LevelWarningsOff);
    EXPECT_EQ(inst::login(29494), inst::Login::LevelWarningsOn);
    for (int code : {10000, 39773, 99999}) EXPECT_EQ(inst::login(code), inst::Login::Invalid) << code;
}

TEST(Installer, NameAndDateGoOneBytePerCharacterPaddedToTwentyBytes) {
    // The name fills bytes 0 to 19 and the date bytes 20 to 39, each padded with zero bytes. A
    // 14-character name therefore leaves 6 zeros.
    const inst::InstallerInfo info = inst::packInfo(u"Installer Name", u"02.12.2019");
    const std::string expected = std::string("Installer Name") + std::string(6, '\0') + "02.12.2019" +
                                 std::string(10, '\0');
    EXPECT_EQ(std::string(info.begin(), info.end()), expected);

    // Western European letters are one byte each; a full field has no zero byte.
    const inst::InstallerInfo full = inst::packInfo(u"M\u00FCller", u"12345678901234567890");
    EXPECT_EQ(full[1], 0xFC);
    EXPECT_EQ(full[6], 0x00);
    EXPECT_EQ(full[39], '0');
}

TEST(Installer, TextsThatCannotGoAsOneBytePerCharacterAreRefused) {
    struct Case {
        std::u16string name, date;
        const char* mentions;
    };
    // Cyrillic letters, the euro sign and an emoji are refused, as is a 21-character name. The
    // message names the field, and for the Cyrillic name it also quotes the text.
    const Case cases[] = {
        {u"\u0418\u0432\u0430\u043D", u"02.12.2019", "installer name \"\u0418\u0432\u0430\u043D\""},
        {u"Jos\u00E9 \u20AC", u"02.12.2019", "installer name"},
        {u"Name", u"02.12.2019 \U0001F600", "installation date"},
        {u"123456789012345678901", u"02.12.2019", "more than 20"},
    };
    for (const Case& c : cases) {
        // A pass needs packInfo to throw TextFieldError whose message contains the case's mention;
        // returning normally counts as a failure.
        try {
            inst::packInfo(c.name, c.date);
            ADD_FAILURE() << "accepted: " << c.mentions;
        } catch (const inst::TextFieldError& err) {
            EXPECT_NE(std::string(err.what()).find(c.mentions), std::string::npos) << err.what();
        }
    }
}

TEST(Installer, ADateTextThatDoesNotFitTurnsNumeric) {
    // A text is kept when it fits, even if it is not in day.month.year form. Otherwise the numbers
    // are written as dd.mm.yyyy.
    EXPECT_EQ(inst::dateText(u"02.12.2019", 2, 12, 2019), u"02.12.2019");
    EXPECT_EQ(inst::dateText(u"12/2/19", 2, 12, 2019), u"12/2/19");
    // "Monday, 2 December 2019" has 23 characters, more than 20, so it becomes 02.12.2019.
    EXPECT_EQ(inst::dateText(u"Monday, 2 December 2019", 2, 12, 2019), u"02.12.2019");
    // Arabic-Indic digits and right-to-left marks cannot go one byte per character, so the numeric
    // form is used.
    EXPECT_EQ(inst::dateText(u"\u0662\u200F/\u0661\u0662\u200F/\u0662\u0660\u0661\u0669", 2, 12, 2019),
              u"02.12.2019");
    // "x" is not a date, but it fits, so it is kept; 21 x's do not fit and become 31.01.1999.
    EXPECT_EQ(inst::dateText(u"x", 31, 1, 1999), u"x");
    EXPECT_EQ(inst::dateText(std::u16string(21, u'x'), 31, 1, 1999), u"31.01.1999");
}

}  // namespace
