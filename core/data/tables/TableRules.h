#pragma once
// Rules a row must keep before the game uses it: amounts that are paid, indexes and divisors. A
// table that breaks one is data from outside the code; the row is mended (a negative payment reads
// as 0) or left out, with one warning each, so a bad table can never take a balance below zero or
// read past an array. The content check holds the full rule set; these are the ones the running
// game depends on.
//
//     template <class R> void LoadRules(R& r)
//     {
//         r.AtLeast("count", count, 0);
//         r.Require(id > 0, "id must be 1 or more");
//     }
#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

class TableRules
{
public:
    // Raises value to least with a note.
    template <class T> void AtLeast(const char* field, T& value, T least)
    {
        if (!(value >= least))
        {
            notes.push_back(std::string(field) + " " + Text(value) + " is below " + Text(least) + ", reading " +
                            Text(least));
            value = least;
        }
    }
    template <class T> void AtLeast(const char* field, std::vector<T>& values, T least)
    {
        for (T& v : values)
            AtLeast(field, v, least);
    }
    // Leaves the row out when cond is false.
    void Require(bool cond, const std::string& rule)
    {
        if (!cond)
        {
            notes.push_back(rule + ", row left out");
            drop = true;
        }
    }
    // Applies the rules of a nested list of rows, leaving out the rows that break one.
    template <class Row> void Rows(const std::string& name, std::vector<Row>& rows);

    std::vector<std::string> notes;
    bool drop = false;

private:
    template <class T> static std::string Text(T v)
    {
        if constexpr (std::is_floating_point_v<T>)
            return v != v ? std::string("NaN") : std::to_string(v);
        else
            return std::to_string(v);
    }
};

template <class Row>
concept HasLoadRules = requires(Row& row, TableRules& rules) { row.LoadRules(rules); };

// Runs the rules over rows; each note becomes one line "<where> row <n>: <note>" in out.
template <class Row> void ApplyTableRules(const std::string& where, std::vector<Row>& rows, std::vector<std::string>& out)
{
    if constexpr (HasLoadRules<Row>)
    {
        std::vector<Row> kept;
        kept.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            TableRules r;
            rows[i].LoadRules(r);
            for (auto& n : r.notes)
                out.push_back(where + " row " + std::to_string(i + 1) + ": " + n);
            if (!r.drop)
                kept.push_back(std::move(rows[i]));
        }
        rows = std::move(kept);
    }
}

template <class Row> void TableRules::Rows(const std::string& name, std::vector<Row>& rows)
{
    ApplyTableRules(name, rows, notes);
}
