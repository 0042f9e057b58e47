/*
 * Keeps the localisation rows in a hash map by id and answers lookups in one language, fixed at
 * construction. Both GetValue forms go through Text, which finds the row, logs a missing key and
 * picks the language; the form with arguments then fills the text as a composite format.
 */
#include "core/data/tables/LocalizationModel.h"

#include "core/data/tables/CompositeFormat.h"
#include "core/data/tables/TableLoader.h"
#include "core/services/GameUtil.h"
#include "engine/core/Debug.h"

namespace
{
std::unique_ptr<LocalizationModel>& Instance()
{
    static std::unique_ptr<LocalizationModel> instance;
    return instance;
}

const std::string kMissingText = " ";
} // namespace

LocalizationModel& LocalizationModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new LocalizationModel());
    return *instance;
}

// References from GetInstance() and row pointers from Find() dangle after this, so fetch them
// again.
void LocalizationModel::ResetInstance() { Instance().reset(); }

LocalizationModel::LocalizationModel()
    : LocalizationModel(LoadTable<LocalListVO>(TableTexts::Chinese).values,
                        GameUtil::IsChinese())
{
}

LocalizationModel::LocalizationModel(const std::vector<LocalizationVO>& rows, bool isChinese) : isChinese_(isChinese)
{
    // Sized for all rows; repeated ids share an entry, so Count() can be lower than the row count.
    _locals.reserve(rows.size());
    for (const LocalizationVO& row : rows)
        _locals.insert_or_assign(row.id, row);
}

const LocalizationVO* LocalizationModel::Find(std::string_view key) const
{
    auto it = _locals.find(key);
    return it == _locals.end() ? nullptr : &it->second;
}

bool LocalizationModel::HasKey(std::string_view key) const { return Find(key) != nullptr; }

const std::string* LocalizationModel::Text(std::string_view key) const
{
    const LocalizationVO* row = Find(key);
    if (row == nullptr)
    {
        engine::Debug::LogError("多语言错误，找不到key:" + std::string(key));
        return nullptr;
    }
    // Points into the map, which is not changed after construction. An empty text is returned as
    // it is, not treated as missing.
    return isChinese_ ? &row->zh : &row->en;
}

std::string LocalizationModel::GetValue(std::string_view key) const
{
    const std::string* text = Text(key);
    return text != nullptr ? *text : kMissingText;
}

std::string LocalizationModel::GetValue(std::string_view key, const std::vector<std::string>& p) const
{
    const std::string* text = Text(key);
    if (text == nullptr)
        return kMissingText;
    std::string problem;
    // A bad item doesn't lose the text: "{0}/{1}" with only "5" gives "5/{1}", and the problem is
    // logged.
    std::string result = FormatComposite(*text, p, &problem);
    if (!problem.empty())
        engine::Debug::LogError("Localisation text of \"" + std::string(key) + "\" is not a valid format: " + problem);
    return result;
}
