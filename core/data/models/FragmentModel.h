#pragma once
// FragmentModel: the fragments (table "fragment"), the currency of part upgrades, and the boxes
// that drop them (table "box"). The number owned of fragment n is the saved integer "frag" + n,
// not kept here. One process-wide instance, loaded on the first GetInstance().
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/tables/TableLists.h"

class FragmentModel
{
public:
    using FragBoxListVO = FragmentModelLists::FragBoxListVO;
    using FragmentListVO = FragmentModelLists::FragmentListVO;

    static FragmentModel& GetInstance();
    static void ResetInstance();

    std::vector<FragBoxVO> AllBox;          // table order; box n at position n - 1
    std::vector<FragmentVO> AllFragments;   // table order
    // Fragment name (device language) -> the fragments of that name by level ascending.
    std::unordered_map<std::string, std::vector<FragmentVO*>> fragsKV;

    // The first fragment with that id; a missing id logs "未找到碎片:" + id and gives the first row
    // (none when the table is empty).
    FragmentVO* GetFragmentById(int id);
    // For each id f listed by the box at position boxId - 1, the fragment at position f - 1.
    // Positions outside the tables are logged and skipped.
    std::vector<FragmentVO*> GetFragmentsByBoxId(int boxId);
    // The fragments whose "from" list (split at ",") names mapId exactly, once per matching entry.
    std::vector<FragmentVO*> GetFragmnetsByMap(const std::string& mapId);
    // The fragment of that name at that level (from 1); none when the name or level is not there.
    FragmentVO* GetFragmentByNameAndLevel(const std::string& name, int level);

private:
    FragmentModel();
};
