#pragma once
// The one way every table is loaded: the text resource of the table's name (a path under
// assets/resources without extension), its JSON array of rows mapped onto the row records (a
// member a row lacks keeps the record's construction default, a member the record lacks is
// ignored), and, when the device language is not Chinese, every translated text replaced by its
// "_en" twin (the row records' Translations lists; a missing twin leaves the text empty). The text
// is the bare array of rows, as the tables ship, or an object holding it under the wrapper key.
//
// A table that is missing or is not a JSON array of rows logs an error naming the resource and
// the problem and loads as an empty table. A member of the wrong kind (a string where a number
// belongs, say) keeps its default and logs a warning. Rows with load rules (TableRules.h) are
// mended or left out by them, each with a warning. When problems is given, each of these is
// also appended to it as one line "table "<resource>": <problem>", for the content check.
//
//     AllTanks = LoadTable<TankModelLists::TankBasicVOList>().tanks;
//     AllLevels = LoadTable<TankLevelModelLists::LevelListVO>(ChapterConfigPath(GameData::CurrMap())).levels;
//     auto daily = LoadTableRecord<DailyRewardsListVO>(kDailyRewardResource);
#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "core/data/tables/TableLists.h"
#include "core/data/tables/TableRules.h"
#include "engine/assets/Resources.h"
#include "engine/json/Json.h"

// Which texts translated fields show.
enum class TableTexts
{
    Device, // the device language (LocalizationModel::IsChinese)
    Chinese, // as written: the Chinese texts, English twins alongside
    English, // the "_en" twins
};

// Records that list translated texts: void Translations(T& t) calling t(text, text_en) per pair.
struct TranslationProbe
{
    void operator()(std::string&, std::string&) const {}
};
template <class Row>
concept HasTranslations = requires(Row& row, TranslationProbe& probe) { row.Translations(probe); };

namespace table_detail
{
// The resource's text (held by the resource cache); none when there is none (reported).
std::shared_ptr<const engine::TextAsset> ReadTableText(const std::string& resource, std::vector<std::string>* problems);
// A failed mapping (not JSON, no array of rows): reported as an error.
void ReportFailure(const std::string& resource, const std::string& detail, std::vector<std::string>* problems);
// Members that did not fit (one per line in report): reported as warnings.
void ReportMismatches(const std::string& resource, const std::string& report, std::vector<std::string>* problems);
bool UseEnglish(TableTexts texts);
// Rows mended or left out by their load rules: reported as warnings.
void ReportRuleNotes(const std::string& resource, const std::vector<std::string>& notes,
                     std::vector<std::string>* problems);

struct ToEnglish
{
    void operator()(std::string& text, std::string& english) const { text = english; }
};
} // namespace table_detail

// Replaces every translated text of row by its "_en" twin.
template <class Row> void ApplyEnglishTexts(Row& row)
{
    if constexpr (HasTranslations<Row>)
    {
        table_detail::ToEnglish swap;
        row.Translations(swap);
    }
}

template <class Row>
std::vector<Row> LoadTableRows(const std::string& resource, const std::string& wrapperKey,
                               TableTexts texts = TableTexts::Device, std::vector<std::string>* problems = nullptr)
{
    std::vector<Row> rows;
    auto text = table_detail::ReadTableText(resource, problems);
    if (!text)
        return rows;
    std::string report;
    if (!engine::LoadRows(text->text, wrapperKey, rows, &report))
    {
        table_detail::ReportFailure(resource, report, problems);
        rows.clear();
        return rows;
    }
    if (!report.empty())
        table_detail::ReportMismatches(resource, report, problems);
    if constexpr (HasLoadRules<Row>)
    {
        std::vector<std::string> notes;
        ApplyTableRules("", rows, notes);
        table_detail::ReportRuleNotes(resource, notes, problems);
    }
    if constexpr (HasTranslations<Row>)
    {
        if (table_detail::UseEnglish(texts))
            for (Row& row : rows)
                ApplyEnglishTexts(row);
    }
    return rows;
}

// A table by its list record, from the given resource (the chapter level lists).
template <class List>
List LoadTable(const std::string& resource, TableTexts texts = TableTexts::Device,
               std::vector<std::string>* problems = nullptr)
{
    List list;
    list.rows() = LoadTableRows<typename List::Row>(resource, List::kWrapperKey,
                                                    List::kTranslated ? texts : TableTexts::Chinese, problems);
    return list;
}

// A table by its list record, from the record's own resource.
template <class List>
List LoadTable(TableTexts texts = TableTexts::Device, std::vector<std::string>* problems = nullptr)
{
    static_assert(List::kResource != nullptr, "this table has no fixed resource; pass it");
    return LoadTable<List>(List::kResource, texts, problems);
}

// A table that is one JSON object read without wrapper (the daily rewards).
template <class Record>
Record LoadTableRecord(const std::string& resource, TableTexts texts = TableTexts::Device,
                       std::vector<std::string>* problems = nullptr)
{
    Record record;
    auto text = table_detail::ReadTableText(resource, problems);
    if (!text)
        return record;
    std::string report;
    if (!engine::FromJson(text->text, record, &report))
    {
        table_detail::ReportFailure(resource, report, problems);
        return Record{};
    }
    if (!report.empty())
        table_detail::ReportMismatches(resource, report, problems);
    if constexpr (HasLoadRules<Record>)
    {
        TableRules rules;
        record.LoadRules(rules);
        table_detail::ReportRuleNotes(resource, rules.notes, problems);
    }
    if constexpr (HasTranslations<Record>)
    {
        if (table_detail::UseEnglish(texts))
            ApplyEnglishTexts(record);
    }
    return record;
}
