/*
 * Splits the text in one pass, moving each finished field into the current row and each finished
 * row into the result. Two flags decide what a character means: whether a quoted part is open, and
 * whether the field has yet taken a character outside quotes.
 */
#include "core/services/CSV.h"

std::vector<std::vector<std::string>> CSV::Decode(std::string_view text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool fieldStart = true;
    bool inQuotes = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (inQuotes)
        {
            if (c == '"')
            {
                // Skips the second quote of a pair, which would otherwise be read next as the
                // closing one.
                if (i + 1 < text.size() && text[i + 1] == '"')
                {
                    field += '"';
                    ++i;
                }
                else
                {
                    inQuotes = false;
                }
            }
            else
            {
                field += c;
            }
            continue;
        }
        if (c == '\r')
        {
            if (!field.empty() || fieldStart)
                row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            fieldStart = true;
        }
        else if (c == '"' && fieldStart)
        {
            inQuotes = true;
        }
        else if (c == ',')
        {
            row.push_back(std::move(field));
            field.clear();
            fieldStart = true;
        }
        else
        {
            field += c;
            fieldStart = false;
        }
    }
    // The last row may lack a line break: "a," gives "a" and an empty field, while "a\r" adds
    // nothing more because its row is already stored.
    if (!field.empty())
        row.push_back(std::move(field));
    else if (fieldStart && !row.empty())
        row.push_back(std::string());
    if (!row.empty())
        rows.push_back(std::move(row));
    return rows;
}
