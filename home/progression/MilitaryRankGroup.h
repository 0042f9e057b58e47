#pragma once
// MilitaryRankGroup: one rank of the rank list: badge, name, lock and the positions of its reward
// items. The reward views themselves exist only while their slot overlaps the visible band
// (OnUpdate); they come from and go back to the shared pool.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

struct MapRewardVO;
struct PlayerVO;
class MilitaryRankItem;
class MilitaryRankPopCtr;

class MilitaryRankGroup : public engine::Behaviour
{
public:
    // Column step of the item slots, and on wide screens.
    static constexpr float kColumnStep = 150;
    static constexpr float kWideColumnStep = 170;
    static constexpr float kWideIconShift = 30;
    static constexpr float kItemContainerY = -30;
    static constexpr float kFirstRowY = -87;
    static constexpr float kRowStep = 200;
    // The visible band: slots reach 200 below their y; the top edge and the bottom margin.
    static constexpr float kItemHeight = 200;
    static constexpr float kBandTop = -10;
    static constexpr float kBandBottomMargin = 30;

    struct ItemVO
    {
        const MapRewardVO* rewardVO = nullptr;
        engine::Ref<MilitaryRankItem> itemCtr;
        engine::Vector2 pos;
    };

    std::shared_ptr<engine::SpriteAtlas> rankIcons;
    engine::Ref<MilitaryRankPopCtr> parentCtr;
    engine::Ref<engine::Image> rankIcon;
    engine::Ref<engine::Text> txtRank;
    engine::Ref<engine::CanvasGroup> lockGroup;
    engine::Ref<engine::RectTransform> icon;
    engine::Ref<engine::RectTransform> itemContainer;
    const PlayerVO* Data = nullptr;

    const std::vector<ItemVO>& Items() const { return _items; }
    bool isSetUp() const { return _setUp; }

    // Returns the views of slots that left the band, then takes views for slots that came into
    // it. Nothing before the group is set up.
    void OnUpdate(float scrollY, float viewH);
    // Only the returning half: the list runs it over every group first, so views freed at one end
    // serve the other end instead of growing the pool.
    void ReleaseOutside(float scrollY, float viewH);
    // Every view back to the pool (on close).
    void ReleaseItems();

    template <class A> void Fields(A& a)
    {
        a("rankIcons", rankIcons);
        a("rankIcon", rankIcon);
        a("txtRank", txtRank);
        a("lockGroup", lockGroup);
        a("icon", icon);
        a("itemContainer", itemContainer);
    }

protected:
    void Start() override;

private:
    static bool InBand(const ItemVO& item, float base, float scrollY, float viewH);
    float Base() const;
    void SetUp();
    void Release(ItemVO& item);

    std::vector<ItemVO> _items;
    bool _setUp = false;
};
