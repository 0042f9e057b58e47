/*
 * Turns the outcomes of a table load into log lines and, when the caller passes a problems list,
 * into entries of it. The loader templates call in here in order: fetch the text, report a failed
 * mapping or mismatched members, then rule notes, and last choose the language. Missing or
 * unmappable tables log errors, while flaws that leave the table usable log warnings.
 */
#include "core/data/tables/TableLoader.h"

#include "core/data/tables/LocalizationModel.h"
#include "engine/core/Debug.h"

namespace table_detail
{
namespace
{
std::string Line(const std::string& resource, const std::string& problem)
{
    return "table \"" + resource + "\": " + problem;
}
} // namespace

std::shared_ptr<const engine::TextAsset> ReadTableText(const std::string& resource, std::vector<std::string>* problems)
{
    auto asset = engine::Resources::Load<engine::TextAsset>(resource);
    if (!asset)
    {
        // The bare line goes into problems; the suffix about the outcome is only logged.
        std::string line = Line(resource, "no such text resource");
        engine::Debug::LogError(line + "; the table is empty");
        if (problems != nullptr)
            problems->push_back(line);
    }
    return asset;
}

void ReportFailure(const std::string& resource, const std::string& detail, std::vector<std::string>* problems)
{
    std::string line = Line(resource, detail.empty() ? std::string("not a table") : detail);
    engine::Debug::LogError(line + "; the table is empty");
    if (problems != nullptr)
        problems->push_back(line);
}

void ReportRuleNotes(const std::string& resource, const std::vector<std::string>& notes,
                     std::vector<std::string>* problems)
{
    // For example, " row 3: rate -5 is below 0, reading 0" loses its leading space before the
    // prefix is added.
    for (const std::string& n : notes)
    {
        // Notes of top-level rows start with " row n"; nested lists name themselves.
        std::string line = Line(resource, n.rfind(" row ", 0) == 0 ? n.substr(1) : n);
        engine::Debug::LogWarning(line);
        if (problems != nullptr)
            problems->push_back(line);
    }
}

void ReportMismatches(const std::string& resource, const std::string& report, std::vector<std::string>* problems)
{
    size_t start = 0;
    // With "a\n" the second pass starts at size(), where substr is still valid and gives an empty
    // part, which is skipped.
    while (start <= report.size())
    {
        size_t end = report.find('\n', start);
        std::string part = report.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
        {
            std::string line = Line(resource, part);
            engine::Debug::LogWarning(line + " (default kept)");
            if (problems != nullptr)
                problems->push_back(line);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

bool UseEnglish(TableTexts texts)
{
    switch (texts)
    {
    // LoadTable passes Chinese for lists with kTranslated false, so loading the localization table
    // this way never asks the model for its language.
    case TableTexts::Device:
        return !LocalizationModel::GetInstance().IsChinese();
    case TableTexts::Chinese:
        return false;
    case TableTexts::English:
        return true;
    }
    return false;
}
} // namespace table_detail
