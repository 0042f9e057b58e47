/*
 * Runs CSV::Decode over a table of texts and compares the rows it returns, covering quoting, row
 * ends and empty fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/CSV.h"

namespace
{
using Rows = std::vector<std::vector<std::string>>;

TEST(CSVTest, DecodesQuotesFieldsAndRows)
{
    struct Case
    {
        const char* name;
        std::string text;
        Rows rows;
    };
    // A carriage return ends a row and takes a line feed right after it along, so "a\r\rb" gives
    // three rows, the middle one holding a single empty field.
    const Case cases[] = {
        {"quoted quote and trailing empty field", "a,\"b\"\"c\",\r\nd", {{"a", "b\"c", ""}, {"d"}}},
        {"empty text", "", {}},
        {"one row", "a,b", {{"a", "b"}}},
        {"line feed alone is text", "a\nb", {{"a\nb"}}},
        {"line break inside quotes", "\"x\r\ny\",z", {{"x\r\ny", "z"}}},
        {"empty quoted field last", "a,\"\"", {{"a", ""}}},
        {"comma before the row end", "a,b,\r", {{"a", "b", ""}}},
        {"quote inside a field", "x\"y", {{"x\"y"}}},
        {"blank line", "a\r\rb", {{"a"}, {""}, {"b"}}},
        {"comma inside quotes", "\"1,2\",3", {{"1,2", "3"}}},
        {"lone empty quotes", "\"\"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSV::Decode(c.text), c.rows) << c.name;
}
} // namespace
