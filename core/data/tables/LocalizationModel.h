#pragma once
// LocalizationModel: the texts of the game in the device language, from the table "localization",
// and the language every other table presents its texts in. Created on the first GetInstance()
// and kept for the process; the language is fixed at that moment.
//
//     LocalizationModel::GetInstance().GetValue("alert_no_coin");
//     LocalizationModel::GetInstance().GetValue("gameview_lv", {std::to_string(level)});
//
// The language is Chinese when the device's is (GameUtil::IsChinese). A key the table lacks logs
// the error "多语言错误，找不到key:" followed by the key and reads as a single space.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/data/tables/TableLists.h"

class LocalizationModel
{
public:
    using LocalListVO = LocalizationModelLists::LocalListVO;

    static LocalizationModel& GetInstance();
    // Forgets the instance; the next GetInstance() builds it again from the device language and
    // table of that moment (tests; a restart of the game's data after a language change).
    static void ResetInstance();

    // A model over given rows in a given language (tests and tools); a later row with the same id
    // replaces an earlier one.
    LocalizationModel(const std::vector<LocalizationVO>& rows, bool isChinese);

    bool IsChinese() const { return isChinese_; }

    // The text of key in the language of the model; " " (and a logged error) when it is missing.
    std::string GetValue(std::string_view key) const;
    // The same text used as a composite format ("{0}", "{1}", "{0:00}") filled with p.
    std::string GetValue(std::string_view key, const std::vector<std::string>& p) const;

    bool HasKey(std::string_view key) const;
    const LocalizationVO* Find(std::string_view key) const;
    size_t Count() const { return _locals.size(); }

private:
    struct KeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };

    LocalizationModel();
    const std::string* Text(std::string_view key) const;

    std::unordered_map<std::string, LocalizationVO, KeyHash, std::equal_to<>> _locals;
    bool isChinese_ = true;
};
