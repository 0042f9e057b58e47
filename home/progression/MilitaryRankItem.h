#pragma once
// MilitaryRankItem: one reward of a rank in the rank list. The views are pooled and shared by every
// group, so a view is refilled each time it is taken and keeps no state of its own beyond the
// reward it shows.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

struct MapRewardVO;
class MilitaryRankGroup;
class MilitaryRankPopCtr;

class MilitaryRankItem : public engine::Behaviour
{
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtLevel;
    engine::Ref<engine::Text> txtCount;
    // "coinbig", "diamondbig", "frag" + fragment id.
    std::shared_ptr<engine::SpriteAtlas> fragAtlas;
    // Back reference; the list leaves it unset.
    engine::Ref<MilitaryRankGroup> group;
    engine::Ref<MilitaryRankPopCtr> ParentCtr;

    // Fills the view from the reward; null clears nothing and is ignored.
    void SetData(const MapRewardVO* reward);
    const MapRewardVO* Data() const { return _data; }
    // Bound to the item's button.
    void OnClickItem();

    engine::Image* bg();

    template <class A> void Fields(A& a)
    {
        a("icon", icon);
        a("txtTitle", txtTitle);
        a("txtLevel", txtLevel);
        a("txtCount", txtCount);
        a("fragAtlas", fragAtlas);
    }

protected:
    void Awake() override;

private:
    void SetIcon(const std::shared_ptr<engine::Sprite>& sprite);

    engine::Ref<engine::Image> _bg;
    bool _bgLooked = false;
    const MapRewardVO* _data = nullptr;
};
