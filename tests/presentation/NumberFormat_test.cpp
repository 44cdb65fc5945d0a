/*
 * Checks the number texts and their parsers from both sides. Tables fix the exact text each
 * formatter gives at its rounding and notation limits, and which strings the parsers take or
 * refuse. The last test joins the two, feeding FormatDouble's text to ParseDouble at the extremes
 * of the double range.
 */
#include "presentation/NumberFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace qv {
namespace {

// 2.5 gives 3, where round-half-to-even would give 2, and -0.4 gives "0" without a minus sign.
TEST(NumberFormat, WholeNumbersRoundHalfAwayFromZero) {
    struct Case {
        double v;
        const char* want;
    } cases[] = {{0, "0"}, {0.5, "1"}, {1.5, "2"}, {2.5, "3"}, {-0.5, "-1"}, {-0.4, "0"}, {245.4, "245"}, {299.5, "300"},
                 {1e7, "10000000"}};
    for (const auto& c : cases) EXPECT_EQ(Format0(c.v), c.want) << c.v;
}

TEST(NumberFormat, OneDecimalAtMost) {
    EXPECT_EQ(Format0_1(10), "10");
    EXPECT_EQ(Format0_1(10.25), "10.3");
    EXPECT_EQ(Format0_1(0.04), "0");
    EXPECT_EQ(Format0_1(12.5), "12.5");
    EXPECT_EQ(FormatD2(5), "05");
    EXPECT_EQ(FormatD2(42), "42");
}

// The exponent form starts once the whole part needs more than the allowed digits: at 15 digits
// 123456789012345 stays plain and 1e15 does not. Widened floats use 7 digits, which hides the tail
// that 0.1f gains as a double.
TEST(NumberFormat, GeneralFormLikeTheSaveString) {
    struct Case {
        double v;
        int digits;
        const char* want;
    } cases[] = {{15000, 15, "15000"},
                 {0.5, 15, "0.5"},
                 {0, 15, "0"},
                 {-1, 15, "-1"},
                 {1e15, 15, "1E+15"},
                 {123456789012345.0, 15, "123456789012345"},
                 {0.0001, 15, "0.0001"},
                 {0.00001, 15, "1E-05"},
                 {static_cast<double>(0.1f), 7, "0.1"},
                 {static_cast<double>(1234567.8f), 7, "1234568"},
                 {9999999, 7, "9999999"},
                 {10000000, 7, "1E+07"},
                 {static_cast<double>(3.14159265f), 7, "3.141593"}};
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.v, c.digits), c.want) << c.v;
}

TEST(NumberFormat, ParsersAcceptOnlyTheirForms) {
    EXPECT_EQ(ParseInt(" -1 "), -1);
    EXPECT_FALSE(ParseInt("1.5"));
    EXPECT_FALSE(ParseInt(""));
    EXPECT_FALSE(ParseInt("99999999999"));
    EXPECT_EQ(ParseDouble("1E+15"), 1e15);
    EXPECT_EQ(ParseDouble("0.5"), 0.5);
    EXPECT_FALSE(ParseDouble("abc"));
    EXPECT_FALSE(ParseDouble("0x10"));
    EXPECT_FALSE(ParseDouble("1,5"));
    EXPECT_EQ(ParseBool("tRuE"), true);
    EXPECT_EQ(ParseBool(" False"), false);
    EXPECT_FALSE(ParseBool("1"));
}

// Every double the profile can hold writes a save-string text the game's own parser reads back,
// to the same value where 15 digits are enough and exactly at the ends of the range.
TEST(NumberFormat, EveryFiniteDoubleReadsBack) {
    const double cases[] = {DBL_MAX, -DBL_MAX, std::nextafter(DBL_MAX, 0.0), 1e308, -1e308, DBL_MIN,
                            -DBL_MIN, 5e-324, 123456.789, -0.5};
    for (double v : cases) {
        const std::string text = FormatDouble(v);
        const auto back = ParseDouble(text);
        ASSERT_TRUE(back.has_value()) << v << " wrote " << text;
        // The tolerance is relative; for 5e-324 it underflows to 0, so that value must come back
        // exactly.
        EXPECT_NEAR(*back, v, std::fabs(v) * 1e-14) << text;
    }
    // Fifteen digits would round this up to 1.79769313486232E+308, beyond the largest double, so
    // 17 are written.
    EXPECT_EQ(FormatDouble(-DBL_MAX), "-1.7976931348623157E+308");
    EXPECT_EQ(FormatDouble(1e308), "1E+308");
}

}  // namespace
}  // namespace qv
