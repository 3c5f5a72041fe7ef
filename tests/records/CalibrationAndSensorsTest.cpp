// The user calibration record with the km-to-miles figures, and the extended sensor
// inputs record with its single-precision coefficients.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "records/Calibration.h"
#include "records/SensorInputs.h"
#include "tests/support/Bytes.h"

using namespace orvanta::records;

namespace {

using orvanta::test::Bytes;
using orvanta::test::bytesOf;
using orvanta::test::repeat;

TEST(CalibrationRecord, PairsPackInRecordOrderLowByteFirst) {
    calibration::CalibrationRecord r{};
    calibration::pack(calibration::CalibrationEditors{}, r);
    // Default editors hold 100 in all 16 values, and each value packs as two bytes, low byte
    // first: 0x64 0x00.
    EXPECT_EQ(bytesOf(r), repeat({0x64, 0x00}, 16));

    calibration::CalibrationEditors e;
    e.pairs[0] = {700, 50};   // torque
    e.pairs[6] = {105, 100};  // speed
    e.pairs[7] = {200, 300};  // EGT OLD beyond its editor: packed as given
    calibration::pack(e, r);
    // Pair 0 fills bytes 0-3: 700 = 0x02BC gives BC 02, then 50 gives 32 00.
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), (Bytes{0xBC, 0x02, 0x32, 0x00}));
    // Pair 6 fills bytes 24-27 and pair 7, the last, fills 28-31; 300 = 0x012C gives 2C 01.
    EXPECT_EQ(Bytes(r.begin() + 24, r.end()), (Bytes{0x69, 0x00, 0x64, 0x00, 0xC8, 0x00, 0x2C, 0x01}));
    // The edited values, 300 included, read back exactly as they were set.
    EXPECT_EQ(calibration::unpack(r), e);
}

TEST(CalibrationRecord, ResetLeavesSpeedAndEgt) {
    calibration::CalibrationEditors e;
    for (auto& p : e.pairs) p = {150, 90};
    const auto reset = calibration::resetCalibration(e);
    for (size_t i = 0; i < calibration::kPairs; ++i) {
        // Pairs whose caption begins with Speed or EGT keep their values; every other pair becomes
        // a default Pair.
        const bool kept = calibration::kRows[i].caption.starts_with("Speed") ||
                          calibration::kRows[i].caption.starts_with("EGT");
        EXPECT_EQ(reset.pairs[i], kept ? e.pairs[i] : calibration::Pair{}) << calibration::kRows[i].caption;
    }
}

TEST(CalibrationRecord, FactorsAndTheKmToMilesCheck) {
    EXPECT_DOUBLE_EQ(*calibration::factor(105, 100), 1.05);
    // factor divides the first value by the second (105 / 100 = 1.05); a zero divisor, here and in
    // milesPerKm, gives an empty optional.
    EXPECT_FALSE(calibration::factor(105, 0)) << "OLD 0 while typed: no factor, nothing raised";
    EXPECT_FALSE(calibration::milesPerKm(0, 62));

    struct Case {
        int64_t km, miles;
        bool plausible;
    };
    // The cases pin the accepted ratio to 0.61 through 0.64, both ends included: 0.61 and 0.64
    // pass, while 0.609 and 0.641 fail.
    const Case cases[] = {{100, 60, false}, {100, 61, true}, {100, 62, true}, {1000, 621, true},
                          {100, 64, true},  {100, 65, false}, {1000, 609, false}, {1000, 641, false}};
    // Every km figure here is nonzero, so the optional always holds a value and can be
    // dereferenced.
    for (const Case& c : cases)
        EXPECT_EQ(calibration::plausible(*calibration::milesPerKm(c.km, c.miles)), c.plausible)
            << c.miles << "/" << c.km;
}

TEST(CalibrationRecord, KmToMilesFiguresGoIntoTheConfigurationOnly) {
    SysRecord sys;
    sys.fill(0xEE);
    calibration::storeKmToMiles(sys, 999999, 621);
    // Both figures go out as 32-bit little-endian values: 999999 = 0x0F423F gives 3F 42 0F 00 at
    // bytes 30-33, and 621 = 0x026D gives 6D 02 00 00 at bytes 34-37.
    EXPECT_EQ(Bytes(sys.begin() + 30, sys.begin() + 38), (Bytes{0x3F, 0x42, 0x0F, 0x00, 0x6D, 0x02, 0x00, 0x00}));
    for (size_t i = 0; i < sys.size(); ++i) {
        // The 0xEE fill exposes any byte outside 30-37 that the store touched.
        if (i < 30 || i >= 38) {
            EXPECT_EQ(sys[i], 0xEE) << "byte " << i;
        }
    }
}

TEST(SensorInputRecord, StartValuesPackToTheModulesLayout) {
    sensors::SensorInputRecord r;
    r.fill(0xEE);
    sensors::pack(sensors::SensorInputEditors{}, r);
    EXPECT_EQ(bytesOf(r), (Bytes{0x00, 0x05, 0xF0, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x0A,
                               0xD7, 0xA3, 0x3B, 0x0A, 0xD7, 0xA3, 0x3B, 0x0A, 0xD7, 0xA3, 0x3B}));
    EXPECT_EQ(sensors::unpack(r), sensors::SensorInputEditors{});
}

TEST(SensorInputRecord, FieldsPackAndComeBack) {
    sensors::SensorInputEditors e;
    e.channel1Type = 5;
    e.referenceVoltage = 15;
    e.upperResistor = 100000;
    e.channel14Type = 6;
    e.coefficients = {-1500, 100000, -100000};
    sensors::SensorInputRecord r{};
    sensors::pack(e, r);
    // Byte 0 is channel 1's type, byte 1 the voltage, and bytes 2-5 the resistor (100000 =
    // 0x0186A0). Bytes 6-9 hold channel 14's type plus 1000 (6 gives 0x03EE), followed by three
    // floats sent low byte first; -1.5 is 0xBFC00000.
    EXPECT_EQ(bytesOf(r), (Bytes{0x05, 0x0F, 0xA0, 0x86, 0x01, 0x00, 0xEE, 0x03, 0x00, 0x00, 0x00,
                               0x00, 0xC0, 0xBF, 0x00, 0x00, 0xC8, 0x42, 0x00, 0x00, 0xC8, 0xC2}));
    EXPECT_EQ(sensors::unpack(r), e);
    EXPECT_TRUE(sensors::unfitCoefficients(r).empty());

    // No type selected: 255 and 999, which read back as no selection.
    e.channel1Type = -1;
    e.channel14Type = -1;
    sensors::pack(e, r);
    // No selection packs as 0xFF for channel 1, and as 999, one below the offset, for channel 14.
    EXPECT_EQ(r[0], 0xFF);
    EXPECT_EQ(Bytes(r.begin() + 6, r.begin() + 10), (Bytes{0xE7, 0x03, 0x00, 0x00}));
    EXPECT_EQ(sensors::unpack(r).channel14Type, -1);
}

TEST(SensorInputRecord, EveryEditorValueSurvivesSinglePrecision) {
    int failures = 0;
    for (int64_t v = sensors::kCoefficient.min; v <= sensors::kCoefficient.max; ++v)
        if (sensors::thousandthsOf(sensors::coefficientOf(v)) != v && ++failures < 5) ADD_FAILURE() << v;
    EXPECT_EQ(failures, 0);
}

TEST(SensorInputRecord, ChannelTypesAsTheModuleMaySendThem) {
    struct Case {
        uint32_t field;
        int64_t index;  // what the radio group is given
    };
    // The field is read as a signed 32-bit value less 1000, worked in 64 bits: 0x80000000 is
    // -2147483648, and less 1000 that gives -2147484648.
    const Case cases[] = {{1000, 0}, {999, -1}, {0, -1000}, {1010, 10}, {0x80000000u, -2147484648LL}};
    for (const Case& c : cases) {
        sensors::SensorInputRecord r{};
        for (size_t i = 0; i < 4; ++i) r[6 + i] = static_cast<uint8_t>(c.field >> (8 * i));
        EXPECT_EQ(sensors::unpack(r).channel14Type, c.index) << c.field;
    }
    sensors::SensorInputRecord r{};
    r[0] = 200;
    // A type byte of 200 reaches the radio group as 200.
    EXPECT_EQ(sensors::unpack(r).channel1Type, 200);
    // The voltage comes from byte 1, which is left at 0 here.
    EXPECT_EQ(sensors::unpack(r).referenceVoltage, 0);
}

TEST(SensorInputRecord, CoefficientsTheEditorsCannotShowAreClampedAndNamed) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        int64_t shown;
        bool unfit;
    };
    // Values beyond the range of -100000 to 100000 thousandths are clamped to its nearer end and
    // listed as unfit; NaN shows as 0 and is also unfit. In-range values round to thousandths and
    // are not listed.
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0, true},
        {inf, 100000, true},
        {-inf, -100000, true},
        {3.0e38f, 100000, true},
        {-100.002f, -100000, true},
        {100.0f, 100000, false},
        {0.0625f, 62, false},     // 62.5 thousandths: halves to even
        {-0.1875f, -188, false},  // -187.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        sensors::SensorInputRecord r{};
        const uint32_t bits = std::bit_cast<uint32_t>(c.value);
        // The bits go into bytes 14-17, low byte first, which is the second coefficient, so the
        // unfit entry carries index 1.
        for (size_t i = 0; i < 4; ++i) r[14 + i] = static_cast<uint8_t>(bits >> (8 * i));  // B
        EXPECT_EQ(sensors::unpack(r).coefficients[1], c.shown);
        const auto unfit = sensors::unfitCoefficients(r);
        ASSERT_EQ(unfit.size(), c.unfit ? 1u : 0u);
        if (c.unfit) {
            EXPECT_EQ(unfit[0].index, 1u);
            EXPECT_EQ(unfit[0].shown, c.shown);
        }
    }
}

}  // namespace
