// Composite formats as the localisation texts and timers use them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/tables/CompositeFormat.h"

namespace
{
// One format that must succeed. The name becomes part of the test name, so it has to be unique in
// the list and made of letters, digits and underscores.
struct Case
{
    const char* name;
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.format; }

class CompositeFormatCases : public ::testing::TestWithParam<Case>
{
};

// Checks the text and also that the error string is left empty, so a format that gives the right
// text but reports a problem still fails.
TEST_P(CompositeFormatCases, Formats)
{
    const Case& c = GetParam();
    std::string error;
    EXPECT_EQ(FormatComposite(c.format, c.args, &error), c.expected) << c.format;
    EXPECT_EQ(error, "") << c.format;
}

// Some results need a calculation. 2.25 is exact in binary, so its half rounds away from zero to
// 2.3, while the double 1.005 lies slightly below its written value and gives 1.00. Width counts
// characters: 钻石 is two characters in six bytes, so width 4 adds two spaces. A comma behind the
// digits divides by 1000, so 1234567 becomes 1234.567 and then 1235. Minus one prints 8 hex digits
// as an int and 16 as a 64-bit value.
INSTANTIATE_TEST_SUITE_P(
    Items, CompositeFormatCases,
    ::testing::Values(
        Case{"first_argument", "第{0}关", {"12"}, "第12关"},
        Case{"two_arguments_any_order", "{1} / {0}", {"3", "7"}, "7 / 3"},
        Case{"argument_twice", "{0}{0}", {"ab"}, "abab"},
        Case{"escaped_braces", "{{0}} is {0}", {"x"}, "{0} is x"},
        Case{"right_aligned", "[{0,5}]", {7}, "[    7]"},
        Case{"left_aligned", "[{0,-5}]", {7}, "[7    ]"},
        Case{"width_counts_characters", "[{0,4}]", {"钻石"}, "[  钻石]"},
        Case{"timer_minutes_seconds", "{0:00} : {1:00}", {3, 7}, "03 : 07"},
        Case{"timer_hours", "{0:00} : {1:00} : {2:00}", {125, 0, 59}, "125 : 00 : 59"},
        Case{"text_ignores_number_format", "{0:00}", {"7"}, "7"},
        Case{"bool_text", "{0}", {true}, "True"},
        Case{"printf_marks_are_text", "%d金币 {0}", {"x"}, "%d金币 x"},
        Case{"D_pads", "{0:D3}", {7}, "007"},
        Case{"D_negative", "{0:D3}", {-7}, "-007"},
        Case{"N0_groups", "{0:N0}", {1234567}, "1,234,567"},
        Case{"N2_groups_and_decimals", "{0:N2}", {1234.5}, "1,234.50"},
        Case{"F_rounds_half_away_from_zero", "{0:F1}", {2.25}, "2.3"},
        Case{"F_negative_half_away_from_zero", "{0:F1}", {-2.25}, "-2.3"},
        Case{"F_uses_exact_value", "{0:F2}", {1.005}, "1.00"},
        Case{"F_default_two_decimals", "{0:F}", {3}, "3.00"},
        Case{"F0_integer_rounding", "{0:F0}", {0.5}, "1"},
        Case{"X_hex", "{0:X}", {255}, "FF"},
        Case{"x_hex_padded", "{0:x4}", {255}, "00ff"},
        Case{"X_negative_32_bit", "{0:X}", {-1}, "FFFFFFFF"},
        Case{"X_negative_64_bit", "{0:X}", {std::int64_t{-1}}, "FFFFFFFFFFFFFFFF"},
        Case{"P_percent", "{0:P1}", {0.256}, "25.6 %"},
        Case{"E_scientific", "{0:E2}", {12345.0}, "1.23E+004"},
        Case{"G_precision", "{0:G3}", {12345.0}, "1.23E+04"},
        Case{"G_precision_small", "{0:G2}", {0.0456}, "0.046"},
        Case{"default_double_shortest", "{0}", {0.1}, "0.1"},
        Case{"default_float_shortest", "{0}", {0.1f}, "0.1"},
        Case{"default_float_seven_digits", "{0}", {0.3f * 100}, "30"},
        Case{"default_float_rounds_seventh_digit", "{0}", {1.2345678f}, "1.234568"},
        Case{"default_float_small", "{0}", {0.000123456789f}, "0.0001234568"},
        Case{"default_double_large", "{0}", {1e20}, "1E+20"},
        Case{"default_double_whole", "{0}", {250.0}, "250"},
        Case{"default_int64", "{0}", {std::int64_t{-9223372036854775807 - 1}}, "-9223372036854775808"},
        Case{"custom_zero_pad_wider", "{0:00}", {123}, "123"},
        Case{"custom_optional_decimals", "{0:0.##}", {3.14159}, "3.14"},
        Case{"custom_optional_decimals_dropped", "{0:0.##}", {2.0}, "2"},
        Case{"custom_fixed_decimals", "{0:00.0}", {3.14}, "03.1"},
        Case{"custom_grouping", "{0:#,##0}", {1234}, "1,234"},
        Case{"custom_grouping_negative", "{0:#,##0.0}", {-1234.56}, "-1,234.6"},
        Case{"custom_percent", "{0:0%}", {0.5}, "50%"},
        Case{"custom_hash_zero_is_empty", "[{0:#}]", {0}, "[]"},
        Case{"custom_scaling_comma", "{0:0,}", {1234567}, "1235"},
        Case{"custom_double_scaling", "{0:0,,.0}", {12345678}, "12.3"},
        Case{"custom_comma_after_point_ignored", "{0:0.0,}", {12.34}, "12.3"},
        Case{"custom_literals", "{0:'Lv'0}", {5}, "Lv5"},
        Case{"custom_escaped_literal", "{0:0\\#}", {5}, "5#"},
        Case{"custom_negative_section", "{0:0;(0)}", {-5}, "(5)"},
        Case{"custom_zero_section", "{0:0;(0);zero}", {0}, "zero"},
        Case{"custom_literal_between_digits", "{0:00-00}", {1234}, "12-34"},
        Case{"custom_no_minus_when_rounding_to_zero", "{0:0}", {-0.2}, "0"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// One format with a fault. It carries both the text that must still come out and a fragment of the
// reason, so the wording around that fragment may change freely.
struct BadCase
{
    const char* name;
    const char* format;
    std::vector<FormatArg> args;
    const char* expected; // faulty items stay as written
    const char* problem;  // part of the error text
};

// A separate overload is needed because this is another type; like the one for Case it has to be
// in the same namespace.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.format; }

class CompositeFormatErrors : public ::testing::TestWithParam<BadCase>
{
};

// A fault must neither throw nor empty the result: the faulty item stays readable in the text, and
// the reason goes to the error string.
TEST_P(CompositeFormatErrors, KeepsTheItemAndSaysWhy)
{
    const BadCase& c = GetParam();
    std::string error;
    EXPECT_EQ(FormatComposite(c.format, c.args, &error), c.expected);
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
}

// The first row shows that a good item is still filled in beside a faulty one. The alignment rows
// try both ends of int, where negating the smallest value would overflow, and 1001, so a huge
// width is refused before any padding is made.
INSTANTIATE_TEST_SUITE_P(
    Faults, CompositeFormatErrors,
    ::testing::Values(BadCase{"index_without_argument", "{0} and {1}", {"a"}, "a and {1}", "\"{1}\" has no argument"},
                      BadCase{"no_arguments", "Lv{0}", {}, "Lv{0}", "no argument"},
                      BadCase{"unclosed_brace", "a {0", {"x"}, "a {0", "unclosed"},
                      BadCase{"lone_closing_brace", "a}b", {}, "a}b", "lone"},
                      BadCase{"not_an_index", "{x}", {"a"}, "{x}", "bad format item"},
                      BadCase{"bad_alignment", "{0,z}", {"a"}, "{0,z}", "bad alignment"},
                      BadCase{"smallest_int_alignment", "{0,-2147483648}", {"a"}, "{0,-2147483648}", "bad alignment"},
                      BadCase{"largest_int_alignment", "{0,2147483647}", {"a"}, "{0,2147483647}", "bad alignment"},
                      BadCase{"alignment_past_the_bound", "{0,1001}", {"a"}, "{0,1001}", "bad alignment"},
                      BadCase{"unknown_standard_format", "{0:Q}", {1}, "{0:Q}", "unknown format"},
                      BadCase{"decimal_format_on_fraction", "{0:D2}", {1.5}, "{0:D2}", "needs an integer"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(CompositeFormat, TextArgumentsAsTheLocalisationPassesThem)
{
    // Plain strings are accepted without building FormatArg values by hand. The format uses the
    // second one first, so the result depends on the index and not on the order.
    std::vector<std::string> args = {"5", "猎豹"};
    EXPECT_EQ(FormatComposite("{1} Lv{0}", args), "猎豹 Lv5");
}

TEST(CompositeFormat, FormatWithTakesMixedArguments)
{
    // An int, a long and a text in one call; the two numbers must both take the zero padding.
    EXPECT_EQ(FormatWith("{0:00} : {1:00} {2}", 4, 5L, "left"), "04 : 05 left");
    EXPECT_EQ(FormatWith("plain"), "plain");
}

TEST(CompositeFormat, FormatValueFormatsOneValue)
{
    std::string out;
    // Takes the bare format without braces or an index. The percent sign multiplies by 100, so 0.3
    // becomes 30%.
    EXPECT_TRUE(FormatValue(FormatArg(0.3f), "0%", out));
    EXPECT_EQ(out, "30%");
    EXPECT_TRUE(FormatValue(FormatArg(1500000), "N0", out));
    EXPECT_EQ(out, "1,500,000");
    std::string error;
    // A marker text. A failed call must leave the output as it was, so the caller can keep what it
    // had.
    out = "kept";
    EXPECT_FALSE(FormatValue(FormatArg(2.5), "X", out, &error));
    EXPECT_EQ(out, "kept");
    EXPECT_NE(error.find("needs an integer"), std::string::npos);
}
} // namespace
