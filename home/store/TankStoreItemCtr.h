#pragma once
// TankStoreItemCtr: one cell of the tank store's list: a merge row's tank icon, level and price, and
// either its buy button or the text saying why it cannot be bought yet. Cells belong to the object
// pool and are lent to the rows scrolled into view, so a cell keeps nothing but the row it shows.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct MergeVO;
class TankStorePopCtr;

class TankStoreItemCtr : public engine::Behaviour
{
public:
    // Icons wider than this are shown at kWideIconScale of their native size.
    static constexpr float kWideIcon = 200;
    static constexpr float kWideIconScale = 0.62f;
    // A tank picture's top rows that hold its level badge and chevrons, not the tank (whose highest
    // pixel lies at 63 of 180 at level 15): a locked row's black silhouette leaves them out, as they
    // would show as a black dot and black marks over the tank.
    static constexpr float kCueBand = 48;

    // Editor-set.
    engine::Ref<engine::Text> txtLv;
    engine::Ref<engine::Text> txtCoin;
    engine::Ref<engine::Text> txtLocked;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> btnBuy;
    engine::Ref<engine::GameObject> btnLocked;

    MergeVO* Data() const { return _data; }
    // Paints the row: the icon and level only when the icon's sprite changes, the price always.
    void SetData(MergeVO* data);
    TankStorePopCtr* ParentCtr() const { return _parent.get(); }
    void SetParentCtr(TankStorePopCtr* parent);

    // Buy button or lock text, for the board's highest level of this tank.
    void UpdateBtn(int tankMaxLv);
    // Whether the row's tank may not be bought at all yet (a locked tank's first level).
    static bool IsLockedForStore(const MergeVO& row);
    // The tank picture without its badge and chevrons band; null for a picture no taller than it.
    static std::shared_ptr<engine::Sprite> Silhouette(const std::shared_ptr<engine::Sprite>& tank);
    // Bound to the buy button: the board buys the tank; the store refreshes after a purchase.
    void OnClickBuy();

    template <class A> void Fields(A& a)
    {
        a("txtLv", txtLv);
        a("txtCoin", txtCoin);
        a("txtLocked", txtLocked);
        a("icon", icon);
        a("btnBuy", btnBuy);
        a("btnLocked", btnLocked);
    }

protected:
    void Awake() override;

private:
    // The row's picture in colour, or its silhouette in black (same place and width, the band cut).
    void ShowIcon(bool silhouette);

    MergeVO* _data = nullptr;
    std::shared_ptr<engine::Sprite> _picture, _silhouette;
    engine::Ref<TankStorePopCtr> _parent;
};
