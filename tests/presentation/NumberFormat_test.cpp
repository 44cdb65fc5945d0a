#include "presentation/NumberFormat.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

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

}  // namespace
}  // namespace qv
