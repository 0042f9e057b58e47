#pragma once
// MilitaryRankPopCtr: the full-screen rank list. Every rank gets its group object, but the reward
// item views are the long part of the list: they are taken from the shared pool only while they
// overlap the visible band and go back as they scroll out and when the popup closes.
//
// It slides up when it starts and down when closed, then destroys its object; the first opening
// ends the military tutorial.
#include <memory>
#include <vector>

#include "core/widgets/common/MyProgressBar.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "home/shell/HomeBaseFullPop.h"

class MilitaryRankGroup;
class MilitaryRankItem;

class MilitaryRankPopCtr : public HomeBaseFullPop
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/MilitaryRankPop";
    static constexpr const char* kBadgePath = "Rank/Image";
    static constexpr const char* kBackButtonPath = "BtnBack";
    static constexpr const char* kShowEvent = "view_showpop_military";
    static constexpr const char* kGuideTextKey = "guide_militaryview_tip";
    static constexpr int kPoolSize = 20;
    static constexpr int kPoolRefill = 5;

    static constexpr float ITEM_HET = 200;
    static constexpr float GAP = 3;
    static constexpr float COL = 3;
    static constexpr float OFFSET = 60;
    // A group without rewards is as high as one with one row.
    static constexpr float kEmptyGroupHeight = 263;
    static constexpr float kContentTail = 200;
    static constexpr float kNotchShift = 60;
    // The band is the canvas less the header.
    static constexpr float kHeaderHeight = 100;
    static constexpr float kSlideDelay = 0.1f;
    static constexpr float kSlideIn = 0.35f;
    static constexpr float kSlideOut = 0.5f;

    engine::Ref<engine::RectTransform> tip;
    std::shared_ptr<engine::SpriteAtlas> rankAtlas;
    engine::Ref<engine::RectTransform> topBar;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::ScrollRect> rankContainer;
    engine::Ref<MyProgressBar> currRank;
    engine::Ref<engine::Transform> groupPrefab;
    engine::Ref<engine::Transform> itemPrefab;

    void OnClickBack();
    void onScroll(engine::Vector2 v);
    void InitList();
    // Left empty: a reward item has nothing more to tell yet.
    void ShowTip(MilitaryRankItem* item);

    const std::vector<engine::Ref<MilitaryRankGroup>>& groups() const { return _groups; }
    engine::Vector2 canvasSize() const { return _canvasSize; }
    float viewHeight() const { return _canvasSize.y - kHeaderHeight; }
    bool isOpen() const { return _open && !_closing; }
    bool isClosing() const { return _closing; }
    engine::GameObject* itemTemplate() const;

    template <class A> void Fields(A& a)
    {
        a("tip", tip);
        a("rankAtlas", rankAtlas);
        a("topBar", topBar);
        a("container", container);
        a("block", block);
        a("rankContainer", rankContainer);
        a("currRank", currRank);
        a("groupPrefab", groupPrefab);
        a("itemPrefab", itemPrefab);
    }

protected:
    void Start() override;

private:
    void ShowProgress();
    void Opened();
    void ReleaseAll();
    void HideTip();

    engine::Vector2 _canvasSize;
    bool _showTip = false;
    std::vector<engine::Ref<MilitaryRankGroup>> _groups;
    float _scrollY = 0;
    bool _open = false;
    bool _closing = false;
};
