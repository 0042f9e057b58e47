#pragma once
// CSV: decodes comma-separated text into rows of field texts.
//
// Rows end at a carriage return (optionally followed by a line feed); a line feed alone is an
// ordinary character. A field that starts with a quote is quoted: inside it "" stands for one
// quote and anything else, line breaks included, is kept; the next lone quote ends the quoted part.
// A quote later in a field is kept as it is.
#include <string>
#include <string_view>
#include <vector>

class CSV
{
public:
    CSV() = delete;

    // Empty text gives no rows.
    static std::vector<std::vector<std::string>> Decode(std::string_view text);
};
