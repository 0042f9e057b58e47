/*
 * Loads fragments and boxes, and finds fragments by id, box, chapter or name and level. The
 * constructor fills in each fragment's quality name and colour, then builds fragsKV, whose
 * pointers lead into AllFragments; that vector must therefore keep its size and order. Lookups
 * differ in what a number means: GetFragmentById() compares the id field, while
 * GetFragmentsByBoxId() treats ids as positions counted from 1.
 */
#include "core/data/models/FragmentModel.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "core/data/GameConst.h"
#include "core/data/tables/TableLoader.h"
#include "engine/core/Debug.h"

namespace
{
std::unique_ptr<FragmentModel>& Instance()
{
    static std::unique_ptr<FragmentModel> instance;
    return instance;
}
} // namespace

FragmentModel& FragmentModel::GetInstance()
{
    auto& instance = Instance();
    if (!instance)
        instance.reset(new FragmentModel());
    return *instance;
}

void FragmentModel::ResetInstance() { Instance().reset(); }

FragmentModel::FragmentModel()
    : AllBox(LoadTable<FragBoxListVO>().boxes), AllFragments(LoadTable<FragmentListVO>().fragments)
{
    const auto& names = GameConst::LEVEL_NAME();
    const auto& colors = GameConst::LEVEL_BG_COLORS();
    for (FragmentVO& fragment : AllFragments)
    {
        // Levels count from 1, so level 1 takes entry 0. The check uses the size of names only, so
        // colors needs at least as many entries.
        if (fragment.level > 0 && static_cast<size_t>(fragment.level) <= names.size())
        {
            fragment._level = names[fragment.level - 1];
            fragment._color = colors[fragment.level - 1];
        }
        else if (fragment.level > 0)
        {
            engine::Debug::LogWarning("FragmentModel: fragment " + std::to_string(fragment.id) + " has level " +
                                      std::to_string(fragment.level) + ", beyond the five qualities");
        }
        fragsKV[fragment.name].push_back(&fragment);
    }
    // Sorting is what lets GetFragmentByNameAndLevel() index by level. Being stable, it keeps
    // table order among equal levels.
    for (auto& [name, list] : fragsKV)
        std::stable_sort(list.begin(), list.end(),
                         [](const FragmentVO* a, const FragmentVO* b) { return a->level < b->level; });
}

FragmentVO* FragmentModel::GetFragmentById(int id)
{
    for (FragmentVO& fragment : AllFragments)
        if (fragment.id == id)
            return &fragment;
    // The caller still gets a row to work with, so a non-null result does not prove that the id
    // exists.
    engine::Debug::LogError("未找到碎片:" + std::to_string(id));
    return AllFragments.empty() ? nullptr : &AllFragments.front();
}

std::vector<FragmentVO*> FragmentModel::GetFragmentsByBoxId(int boxId)
{
    std::vector<FragmentVO*> result;
    if (boxId < 1 || static_cast<size_t>(boxId) > AllBox.size())
    {
        engine::Debug::LogError("FragmentModel: no box at position " + std::to_string(boxId));
        return result;
    }
    // Box 3 is AllBox[2], and a listed 5 is AllFragments[4]. Both tables must therefore stay
    // ordered by id, without gaps, for positions and ids to agree.
    for (int f : AllBox[boxId - 1].fragment_id)
    {
        if (f < 1 || static_cast<size_t>(f) > AllFragments.size())
        {
            engine::Debug::LogError("FragmentModel: box " + std::to_string(boxId) + " names fragment " +
                                    std::to_string(f) + ", which has no row");
            continue;
        }
        result.push_back(&AllFragments[f - 1]);
    }
    return result;
}

std::vector<FragmentVO*> FragmentModel::GetFragmnetsByMap(const std::string& mapId)
{
    std::vector<FragmentVO*> result;
    for (FragmentVO& fragment : AllFragments)
    {
        size_t start = 0;
        while (true)
        {
            size_t end = fragment.from.find(',', start);
            std::string_view entry(fragment.from.data() + start,
                                   (end == std::string::npos ? fragment.from.size() : end) - start);
            // Whole entries are compared, so with "1,12" chapter "1" matches once and "12" is not
            // mistaken for it. Spaces around a comma are not trimmed.
            if (entry == mapId)
                result.push_back(&fragment);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    return result;
}

FragmentVO* FragmentModel::GetFragmentByNameAndLevel(const std::string& name, int level)
{
    auto it = fragsKV.find(name);
    if (it == fragsKV.end())
        return nullptr;
    if (level < 1 || static_cast<size_t>(level) > it->second.size())
    {
        engine::Debug::LogError("FragmentModel: no fragment " + name + " of level " + std::to_string(level));
        return nullptr;
    }
    // Takes the position in the sorted list, not the level field, so this is the requested level
    // only if the name's levels run 1, 2, 3 and so on without gaps or duplicates.
    return it->second[level - 1];
}
