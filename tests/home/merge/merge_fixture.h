#pragma once
// The home scene with a board of the test's own: the saved board is written before the scene loads,
// so the board view builds its cells from it as it does on a phone.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/data/GameData.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/EquipModel.h"
#include "core/data/models/MergeModel.h"
#include "core/data/models/StoreModel.h"
#include "core/data/models/TankModel.h"
#include "engine/render/Camera.h"
#include "home/merge/MergeCellCtr.h"
#include "home/merge/MergeViewCtr.h"
#include "tests/home/shell/home_fixture.h"

namespace mergetest
{
using namespace engine;

// Merge rows of tank 1 in the shipped table: level -> (price, rate).
constexpr int kRateLv1 = 1;
constexpr int kRateLv3 = 4;
constexpr int kRateLv4 = 7;

inline MergeCellVO Tank(int id, int lv, int productTime = 0)
{
    MergeCellVO c(MergeCellType::TANK, id, lv);
    c.productTime = productTime;
    return c;
}
inline MergeCellVO Cell(MergeCellType type) { return MergeCellVO(type, 1, 1); }

class MergeWorld : public hometest::HomeWorld
{
protected:
    void SetUp() override
    {
        HomeWorld::SetUp();
        ResetModels();
    }
    void TearDown() override
    {
        ResetModels();
        HomeWorld::TearDown();
    }
    static void ResetModels()
    {
        MergeModel::ResetInstance();
        TankModel::ResetInstance();
        StoreModel::ResetInstance();
        EquipModel::ResetInstance();
        DroneModel::ResetInstance();
        MergeViewCtr::Buff_Time_Rate = 1;
        MergeViewCtr::Buff_Product_Rate = 1;
    }

    // Saves the default board with the given cells replaced.
    static void SaveBoard(const std::map<int, MergeCellVO>& cells)
    {
        std::vector<MergeCellVO> board = MergeModel::DefaultBoard();
        for (const auto& [i, c] : cells)
            board[static_cast<size_t>(i)] = c;
        SaveBoard(board);
    }
    static void SaveBoard(const std::vector<MergeCellVO>& board)
    {
        Prefs::SetString("MergeCells", MergeModel::BoardJson(board));
        MergeModel::ResetInstance();
    }
    // A board with no empty cell: every open cell holds a tank of its own level.
    static std::vector<MergeCellVO> FullBoard(bool withLocked)
    {
        std::vector<MergeCellVO> board = MergeModel::DefaultBoard();
        int lv = 1;
        for (MergeCellVO& c : board)
            if (c.cellType == MergeCellType::NONE || !withLocked)
                c = Tank(1, lv++ % 14 + 1);
        return board;
    }

    // Loads the home scene and lets the cells start. The board's tests touch it and count its
    // coins: the tutorial's overlay is put away and its gift of the first tank's price taken back.
    MergeViewCtr* LoadBoard()
    {
        const int64_t coins = GameData::Coin();
        LoadHome();
        PutTutorialAway();
        GameData::SetCoin(coins);
        return MergeViewCtr::Instance();
    }

    MergeCellCtr* CellAt(int i) const { return MergeViewCtr::Instance()->GetCellItemByIdx(i); }
    static MergeCellVO& Record(int i) { return MergeModel::GetInstance().MergeCells[static_cast<size_t>(i)]; }

    // The cell's centre in screen pixels (origin bottom-left, as the input takes it).
    static Vector2 ScreenOf(Transform* t)
    {
        Vector3 p = Camera::main()->WorldToScreenPoint(t->position());
        return Vector2(p.x, p.y);
    }
    // A finger drag from one point to another in a few steps.
    void DragMouse(const Vector2& from, const Vector2& to)
    {
        Input::SimulateMouseButton(0, true, from);
        Frame();
        for (int i = 1; i <= 6; ++i)
        {
            Input::SimulateMouseMove(from + (to - from) * (i / 6.0f));
            Frame();
        }
        Input::SimulateMouseButton(0, false, to);
        Frame();
    }
    void DragCell(int from, int to) { DragMouse(ScreenOf(CellAt(from)->transform()), ScreenOf(CellAt(to)->Bg->transform())); }

    static bool Recorded(const std::string& entry)
    {
        const auto& h = HomeUICtr::handOvers;
        return std::find(h.begin(), h.end(), entry) != h.end();
    }
    static bool RecordedStartingWith(const std::string& prefix)
    {
        for (const std::string& e : HomeUICtr::handOvers)
            if (e.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};
} // namespace mergetest
