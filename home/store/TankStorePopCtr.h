#pragma once
// TankStorePopCtr: the tank store, a panel sliding up over the merge board. A bar of tabs carries one
// tab per tank type; below it a horizontal list shows that tank's merge rows up to kTopLevel, each
// with its price and a buy button or the reason it cannot be bought yet. Buying is the board's
// (MergeViewCtr::BuyTank); the store offers rows, shows prices and refreshes after a purchase.
//
// The list is virtualised: only rows whose cell meets the visible band (the home canvas width, 10 px
// more on each side) hold a cell object, lent by the pool and given back as the row scrolls out, on
// a tab change and on close. The visible-cell pass runs on scroll and every physics step, so prices,
// their colour and the lock texts follow the coins and the board without a scroll.
//
// The tab chosen last is kept for the rest of the run (never saved). Opened by
// HomeUICtr::ShowTankStorePop; it destroys itself when closed.
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/services/MonoSingleton.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

struct MergeVO;
class TankStoreItemCtr;

class TankStorePopCtr : public MonoSingleton<TankStorePopCtr>
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/TankStorePop";
    static constexpr const char* kShowEvent = "view_show_tankstore";
    static constexpr const char* kTabTemplate = "BtnPrefab";
    static constexpr float CELL_WID = 210;
    static constexpr float kFirstCellX = 20;
    // Rows above this merge level are never sold.
    static constexpr int kTopLevel = 13;
    // A cell counts as visible within this margin outside the band.
    static constexpr float kBandMargin = 10;
    static constexpr int kPoolSize = 7;
    static constexpr int kPoolRefill = 5;
    static constexpr float kHiddenY = -306;
    static constexpr float kShownY = 195;
    static constexpr float kSlide = 0.3f;
    static constexpr float kMaskAlpha = 0.6f;
    static constexpr float kMaskFade = 0.15f;
    static constexpr float kTabX = 80;
    static constexpr float kTabStepZh = 110;
    static constexpr float kTabStepEn = 120;

    // One listed row, bound to a cell object while it is visible.
    struct Cell
    {
        MergeVO* data = nullptr;
        engine::Ref<TankStoreItemCtr> itemCtr;
        float x = 0;
    };

    // The selected tab's tank id for the rest of the run; tank 1 at start.
    static inline int _selectedTankId = 1;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> tankAtlas;
    engine::Ref<engine::RectTransform> itemPrefab;
    engine::Ref<engine::ScrollRect> scrollView;
    engine::Ref<engine::RectTransform> scrollViewBox;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::GameObject> block;
    engine::Ref<engine::RectTransform> tabBar;

    // Selects the tab of tank id idx; nothing when it is selected already.
    void OnClickTab(int idx);
    // The visible-cell pass; the list's value-changed listener (v is not used).
    void onScroll(engine::Vector2 v);
    // The visible-cell pass, after a purchase.
    void Refresh();
    // The merge tutorial's step after the first purchase: pointing at the close button.
    void GuideClose();
    void OnClickClose();
    // Closes by fading the whole panel.
    void CloseInstance();

    const std::vector<Cell>& cells() const { return _cells; }
    int TankMaxLv(int tankId) const;
    // The width of the home canvas, the visible band.
    float BandWidth() const;
    // Whether a cell at content x meets the band when the content sits at contentX.
    static bool IsVisible(float contentX, float cellX, float bandWidth);
    bool isOpen() const { return _open; }
    bool isClosing() const { return _closing; }

    template <class A> void Fields(A& a)
    {
        a("tankAtlas", tankAtlas);
        a("itemPrefab", itemPrefab);
        a("scrollView", scrollView);
        a("scrollViewBox", scrollViewBox);
        a("mask", mask);
        a("container", container);
        a("block", block);
        a("tabBar", tabBar);
    }

    void Start() override;
    void FixedUpdate() override;


private:
    static engine::Routine OpenRoutine(engine::Ref<TankStorePopCtr> self);
    static engine::Routine CloseRoutine(engine::Ref<TankStorePopCtr> self);
    void Opened();
    void InitTabs();
    void ClickTab(int tankId);
    void InitList();
    void UpdateCells();
    void Release(Cell& cell);
    void ReleaseAll();
    void GuideFirstCell();
    engine::GameObject* ItemTemplate() const;

    std::vector<Cell> _cells;
    bool _listBuilt = false;
    std::unordered_map<int, int> _tankMaxLvs;
    engine::Vector3 _scrollViewPos;
    float _bandWidth = 750;
    bool _open = false;
    bool _closing = false;
};
