/*
 * Runs the store panel from its opening slide to its destruction. Start launches OpenRoutine,
 * which measures the band, fills the pool and builds tabs and rows before anything moves; Opened
 * then lets input through. A tab click changes the selected tank, InitList rebuilds the row
 * records in _cells, and UpdateCells lends pooled objects to the rows inside the band and takes
 * back the rest. That pass does nothing until the list is built, and nothing again once closing
 * has begun. Both ways of closing give the lent cells back before the panel is destroyed, because
 * they are parented under the list's content.
 */
#include "home/store/TankStorePopCtr.h"

#include <string>

#include "core/data/GameData.h"
#include "core/data/models/MergeModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/pool/VexelPoolManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "home/shell/HomeGuideLayerCtr.h"
#include "home/shell/HomeUICtr.h"
#include "home/store/TankStoreItemCtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(TankStorePopCtr);

using namespace engine;

namespace
{
// Tabs outside Chinese are 10 wider and their labels 4 points smaller, which leaves more room for
// longer names.
constexpr float kTabWiderEn = 10;
constexpr int kTabFontSmallerEn = 4;
constexpr float kScrollBoxHiddenY = -400;
constexpr float kFadeOut = 0.3f;
// The tutorial's highlight on the first cell (from its top-left corner), and its hand a little
// lower, on the buy button.
const Vector2 kGuideCellOffset{92, -132};
const Vector2 kGuideCellExpansion{20, 70};
constexpr float kGuideHandDrop = 100;

// Accepts null, so callers can pass the result of Find straight in, and calls SetActive only when
// the state really changes.
void SetShown(Transform* t, bool shown)
{
    if (t && t->gameObject()->activeSelf() != shown)
        t->gameObject()->SetActive(shown);
}

bool Shown(Transform* t) { return t && t->gameObject()->activeSelf(); }
} // namespace

GameObject* TankStorePopCtr::ItemTemplate() const { return itemPrefab ? itemPrefab->gameObject() : nullptr; }

// Reads the levels OpenRoutine copied from the merge model, not the model itself; a tank missing
// from that copy counts as level 1.
int TankStorePopCtr::TankMaxLv(int tankId) const
{
    auto it = _tankMaxLvs.find(tankId);
    return it == _tankMaxLvs.end() ? 1 : it->second;
}

float TankStorePopCtr::BandWidth() const { return _bandWidth; }

// Takes cellX as the cell's left edge and compares in band coordinates. With a band of 750 and the
// content at 0, the fourth cell (x 650) is visible and the fifth (x 860) is not, being past 760.
// Scrolled to -240, the first cell (x 20) has its right edge at exactly -10 and still counts. At
// that width at most five cells are visible together.
bool TankStorePopCtr::IsVisible(float contentX, float cellX, float bandWidth)
{
    const float a = contentX + cellX;
    return a <= bandWidth + kBandMargin && a + CELL_WID >= -kBandMargin;
}

void TankStorePopCtr::Start()
{
    if (IsDuplicate())
        return;
    // The listener holds a Ref, not a bare this, so a click arriving after the panel is gone does
    // nothing.
    if (RectTransform* c = container.get())
        if (Transform* close = c->Find("BtnClose"))
            if (auto* button = close->gameObject()->GetComponent<ButtonEffect>())
                button->onClick.Add([self = Ref<TankStorePopCtr>(this)] {
                    if (TankStorePopCtr* p = self.get())
                        p->OnClickClose();
                });
    StartCoroutine(OpenRoutine(Ref<TankStorePopCtr>(this)));
}

// Static and handed a Ref because it suspends: the panel can be destroyed during a wait, so the
// raw pointer must be fetched again after it. All the building is done before the first wait, so
// the rows are in place when the panel comes into view.
Routine TankStorePopCtr::OpenRoutine(Ref<TankStorePopCtr> self)
{
    TankStorePopCtr* me = self.get();
    for (const TankBasicVO& tank : TankModel::GetInstance().AllTanks)
        me->_tankMaxLvs[tank.id] = MergeModel::GetInstance().GetMergeMaxLv(tank.id);
    // The band is the home canvas; a store opened on its own takes its parent's width.
    if (HomeUICtr* home = HomeUICtr::Instance())
    {
        if (auto* rt = dynamic_cast<RectTransform*>(home->transform()))
            me->_bandWidth = rt->rect().width;
    }
    else if (auto* rt = dynamic_cast<RectTransform*>(me->transform()->parent()))
        me->_bandWidth = rt->rect().width;

    // ClickTab puts the list back at this height.
    if (ScrollRect* list = me->scrollView.get())
        me->_scrollViewPos = list->transform()->localPosition();
    // The template only serves as the source for pooled cells and must not show up as a row
    // itself.
    if (RectTransform* item = me->itemPrefab.get())
        item->gameObject()->SetActive(false);
    // The block stays active until Opened switches it off; both closing paths switch it on again.
    if (GameObject* b = me->block.get())
        b->SetActive(true);
    // The pool normally lives in the home scene; a scene without one gets it here, and it stays.
    if (!VexelPoolManager::Instance())
        GameObject::Create("VexelPoolManager")->AddComponent<VexelPoolManager>();
    if (VexelPoolManager* pool = VexelPoolManager::Instance(); pool && me->ItemTemplate())
        pool->Init(me->ItemTemplate(), kPoolSize);

    // InitList has to come before UpdateCells, which returns at once while _listBuilt is false.
    // The scroll listener is added last, so the scroll reset inside this first InitList does not
    // reach onScroll.
    me->InitTabs();
    me->InitList();
    me->UpdateCells();
    if (ScrollRect* list = me->scrollView.get())
        list->onValueChanged.Add([self](Vector2 v) {
            if (TankStorePopCtr* p = self.get())
                p->onScroll(v);
        });

    if (RectTransform* c = me->container.get())
        c->SetAnchoredPosition({c->anchoredPosition().x, kHiddenY});
    if (Image* m = me->mask.get())
    {
        Color clear = m->color();
        clear.a = 0;
        m->SetColor(clear);
        co_await WaitTween(TweenAlpha(m, kMaskAlpha, kMaskFade).SetTarget(m));
    }
    // A close during the mask's fade ends the opening here: no show event is logged, and no upward
    // slide starts against the closing one.
    me = self.get();
    if (!me || me->_closing)
        co_return;
    InternalSDK::LogEventWithName(kShowEvent);
    // Without a container there is nothing to slide, so Opened is called directly; otherwise the
    // block would never be lifted.
    if (RectTransform* c = me->container.get())
        TweenAnchorPosY(c, kShownY, kSlide).Ease(Ease::OutCubic).SetTarget(c).OnComplete([self] {
            if (TankStorePopCtr* p = self.get())
                p->Opened();
        });
    else
        me->Opened();
}

void TankStorePopCtr::Opened()
{
    // CloseInstance does not stop the opening slide, which may therefore finish during the
    // fade-out. Without this test it would lift the block that CloseInstance has just put on.
    if (_closing)
        return;
    _open = true;
    if (ScrollRect* list = scrollView.get())
        list->movementType = ScrollRect::MovementType::Elastic;
    if (GameObject* b = block.get())
        b->SetActive(false);
    if (!GameData::Guide_TankMerge_IsCompleted())
    {
        // The first purchase of the tutorial is the first cell: nothing else may scroll under it.
        if (ScrollRect* list = scrollView.get())
            list->SetEnabled(false);
        GuideFirstCell();
    }
}

// Records the step in handOvers even when there is no cell or guide layer, with "none" standing
// for a missing cell. It relies on the list having been filled, since it takes the content's first
// child.
void TankStorePopCtr::GuideFirstCell()
{
    RectTransform* content = scrollView ? scrollView->content() : nullptr;
    Transform* first = content && content->childCount() > 0 ? content->GetChild(0) : nullptr;
    HomeUICtr::handOvers.push_back("TankStoreGuideCell " + (first ? first->gameObject()->name : std::string("none")));
    HomeUICtr* home = HomeUICtr::Instance();
    HomeGuideLayerCtr* layer = home ? home->GuideLayer() : nullptr;
    auto* cell = dynamic_cast<RectTransform*>(first);
    if (!layer || !cell)
        return;
    // The offset is measured from the cell's top-left corner, wherever the template puts its pivot.
    const Rect r = cell->rect();
    // For a cell 210 wide with a centred pivot, xMin is -105, so the horizontal offset becomes 92
    // - 105 = -13.
    layer->MoveToTransform(cell, kGuideCellOffset + Vector2(r.xMin(), r.yMax()), kGuideCellExpansion);
    layer->ShowClickEffect();
    // The drop is relative to where the hand stands by now, so it must follow MoveToTransform.
    if (Image* hand = layer->hand.get())
        if (auto* h = dynamic_cast<RectTransform*>(hand->transform()))
            h->SetAnchoredPosition(h->anchoredPosition() - Vector2(0, kGuideHandDrop));
}

void TankStorePopCtr::GuideClose()
{
    Transform* close = container ? container->Find("BtnClose") : nullptr;
    HomeUICtr::handOvers.push_back("TankStoreGuideClose " + (close ? close->gameObject()->name : std::string("none")));
    HomeUICtr* home = HomeUICtr::Instance();
    HomeGuideLayerCtr* layer = home ? home->GuideLayer() : nullptr;
    auto* btn = dynamic_cast<RectTransform*>(close);
    if (!layer || !btn)
        return;
    layer->MoveToTransform(btn, Vector2::zero(), Vector2::zero());
    layer->ShowClickEffect();
}

// ---------------------------------------------------------------------------------------------
// Tabs

void TankStorePopCtr::InitTabs()
{
    // Clones the template once per tank and places the clones by index. When the template is
    // missing the store has no tabs, but OpenRoutine still goes on to build the list.
    RectTransform* bar = tabBar.get();
    Transform* prefab = bar ? bar->Find(kTabTemplate) : nullptr;
    if (!prefab)
    {
        Debug::LogWarning("TankStorePopCtr: no tab template " + std::string(kTabTemplate));
        return;
    }
    const bool chinese = LocalizationModel::GetInstance().IsChinese();
    auto* prefabRect = dynamic_cast<RectTransform*>(prefab);
    Vector2 size = prefabRect ? prefabRect->sizeDelta() : Vector2(100, 80);
    if (!chinese)
        size.x += kTabWiderEn;
    // With the fallback width of 100, both layouts leave a gap of 10: 100 in steps of 110 for
    // Chinese, 110 in steps of 120 otherwise.
    const float step = chinese ? kTabStepZh : kTabStepEn;
    const float y = prefabRect ? prefabRect->anchoredPosition().y : 0;
    int i = 0;
    for (const TankBasicVO& tank : TankModel::GetInstance().AllTanks)
    {
        const int id = tank.id;
        GameObject* tab = Instantiate(prefab->gameObject(), bar, false);
        // ClickTab and OnClickTab find a tab's parts by this name, as in "Btn2/dot" or
        // "Btn2/Selected", so it must change together with them.
        tab->name = "Btn" + std::to_string(id);
        tab->SetActive(true);
        Transform* t = tab->transform();
        // Each new tab goes in at index 1 and pushes the earlier ones back in sibling order. The
        // order on screen is unaffected, since the position comes from i.
        t->SetSiblingIndex(1);
        t->SetLocalPosition(Vector3::zero());
        t->SetLocalScale(Vector3::one());
        if (auto* rt = dynamic_cast<RectTransform*>(t))
        {
            rt->SetSizeDelta(size);
            // The third tab (i = 2) lies at 80 + 2 * 110 = 300 in Chinese and at 320 otherwise.
            rt->SetAnchoredPosition({kTabX + static_cast<float>(i) * step, y});
        }
        if (Transform* label = t->Find("TextBtn"))
            if (auto* text = label->gameObject()->GetComponent<Text>())
            {
                text->SetText(tank.name);
                if (!chinese)
                    text->SetFontSize(text->fontSize() - kTabFontSmallerEn);
            }
        if (Transform* iconT = t->Find("Icon"))
            if (auto* image = iconT->gameObject()->GetComponent<Image>())
            {
                // A missing atlas or sprite leaves the image empty, and its size is then left
                // alone.
                image->SetSprite(tankAtlas ? tankAtlas->GetSprite("Tank" + std::to_string(id) + "_tab") : nullptr);
                if (image->sprite())
                    image->SetNativeSize();
            }
        if (auto* button = tab->GetComponent<ButtonEffect>())
        {
            // Drops the listeners already on the clone's button before adding its own.
            button->onClick.Clear();
            button->onClick.Add([self = Ref<TankStorePopCtr>(this), id] {
                if (TankStorePopCtr* p = self.get())
                    p->ClickTab(id);
            });
        }
        Transform* dot = t->Find("dot");
        SetShown(dot, GameData::IsTankUnlocked(id) && !GameData::IsTankStoreViewed(id));
        Transform* selected = t->Find("Selected");
        SetShown(selected, id == _selectedTankId);
        // The selected tab's rows are on screen from the start, so its tank counts as viewed
        // without a click.
        if (id == _selectedTankId && Shown(dot))
        {
            SetShown(dot, false);
            GameData::SaveTankStoreViewed(id);
        }
        ++i;
    }
    // The template is the source of every clone, so it can go only after the loop.
    DestroyImmediate(prefab->gameObject());
}

// Does a click's side work before the selection: it clears the dot and resets the heights of the
// list and its box. This happens even for the tab already selected, where OnClickTab then returns
// early. The viewed state is saved only if the dot was showing.
void TankStorePopCtr::ClickTab(int tankId)
{
    if (RectTransform* bar = tabBar.get())
        if (Transform* dot = bar->Find("Btn" + std::to_string(tankId) + "/dot"); Shown(dot))
        {
            SetShown(dot, false);
            GameData::SaveTankStoreViewed(tankId);
        }
    if (ScrollRect* list = scrollView.get())
    {
        Vector3 p = list->transform()->localPosition();
        list->transform()->SetLocalPosition({p.x, _scrollViewPos.y, p.z});
    }
    if (RectTransform* box = scrollViewBox.get())
    {
        Vector3 p = box->localPosition();
        box->SetLocalPosition({p.x, kScrollBoxHiddenY, p.z});
    }
    OnClickTab(tankId);
}

void TankStorePopCtr::OnClickTab(int idx)
{
    if (idx == _selectedTankId)
        return;
    // The old mark's path is built from _selectedTankId, so the marks must be switched before the
    // new id is stored.
    if (RectTransform* bar = tabBar.get())
    {
        SetShown(bar->Find("Btn" + std::to_string(_selectedTankId) + "/Selected"), false);
        SetShown(bar->Find("Btn" + std::to_string(idx) + "/Selected"), true);
    }
    _selectedTankId = idx;
    // The pass right after the rebuild fills the new rows at once instead of waiting for the next
    // physics step.
    InitList();
    UpdateCells();
}

// ---------------------------------------------------------------------------------------------
// The list

void TankStorePopCtr::InitList()
{
    RectTransform* content = scrollView ? scrollView->content() : nullptr;
    if (!content)
    {
        Debug::LogWarning("TankStorePopCtr: no list content");
        return;
    }
    // _cells holds the links to the lent objects, so they are returned before it is cleared.
    ReleaseAll();
    // Whatever else the content holds goes to the pool too, so the list starts empty.
    if (VexelPoolManager* pool = VexelPoolManager::Instance())
        for (int i = content->childCount() - 1; i >= 0; --i)
            pool->BackToPool(content->GetChild(i));
    _cells.clear();
    // Bound by reference because each cell keeps the row's address; a copy would leave the
    // pointers dangling. The model's rows must stay where they are while the list exists.
    for (MergeVO& row : MergeModel::GetInstance().AllMerges)
    {
        if (row.level > kTopLevel)
            continue;
        // A selected id of 0 lists the rows of every tank.
        if (_selectedTankId != 0 && row.tank_id != _selectedTankId)
            continue;
        Cell cell;
        cell.data = &row;
        // The third row lies at 2 * 210 + 20 = 440; with three rows the content is 3 * 210 + 20 =
        // 650 wide.
        cell.x = CELL_WID * static_cast<float>(_cells.size()) + kFirstCellX;
        _cells.push_back(cell);
    }
    content->SetSizeDelta({CELL_WID * static_cast<float>(_cells.size()) + kFirstCellX, content->sizeDelta().y});
    if (ScrollRect* list = scrollView.get())
    {
        // Stops leftover inertia first, so it cannot carry the new list away from its start.
        list->StopMovement();
        list->SetHorizontalNormalizedPosition(0);
    }
    _listBuilt = true;
}

void TankStorePopCtr::onScroll(Vector2) { UpdateCells(); }

void TankStorePopCtr::Refresh() { UpdateCells(); }

void TankStorePopCtr::FixedUpdate()
{
    // Only vertical velocity is tested, so horizontal scrolling does not hold the pass back.
    if (ScrollRect* list = scrollView.get(); list && list->velocity().y == 0)
        UpdateCells();
}

// Each row is in one of four states: visible and bound is repainted, visible and unbound gets a
// pooled object, hidden and bound gives its object back, hidden and unbound is skipped.
void TankStorePopCtr::UpdateCells()
{
    if (!_listBuilt || _closing)
        return;
    RectTransform* content = scrollView ? scrollView->content() : nullptr;
    if (!content)
        return;
    const float x = content->anchoredPosition().x;
    VexelPoolManager* pool = VexelPoolManager::Instance();
    for (Cell& cell : _cells)
    {
        const bool visible = IsVisible(x, cell.x, _bandWidth);
        TankStoreItemCtr* item = cell.itemCtr.get();
        if (visible && item)
        {
            // Bound cells are painted again on every pass, which is how a changed price or lock
            // state appears without scrolling.
            item->SetData(cell.data);
            item->UpdateBtn(TankMaxLv(cell.data->tank_id));
        }
        else if (visible)
        {
            Transform* view = pool ? pool->Get(ItemTemplate(), kPoolRefill) : nullptr;
            item = view ? view->gameObject()->GetComponent<TankStoreItemCtr>() : nullptr;
            // The row stays unbound, so the next pass tries it again.
            if (!item)
            {
                // A template without the cell component cannot show a row.
                if (view && pool)
                    pool->BackToPool(view);
                continue;
            }
            // A pooled object may still carry the place and scale of its last row, so both are
            // reset before the row's x is applied; y stays as the reset left it.
            view->SetParent(content, false);
            view->SetLocalPosition(Vector3::zero());
            view->SetLocalScale(Vector3::one());
            if (auto* rt = dynamic_cast<RectTransform*>(view))
                rt->SetAnchoredPosition({cell.x, rt->anchoredPosition().y});
            item->SetParentCtr(this);
            item->SetData(cell.data);
            cell.itemCtr = Ref<TankStoreItemCtr>(item);
            item->UpdateBtn(TankMaxLv(cell.data->tank_id));
        }
        else if (item)
            Release(cell);
    }
}

void TankStorePopCtr::Release(Cell& cell)
{
    if (TankStoreItemCtr* item = cell.itemCtr.get())
        if (VexelPoolManager* pool = VexelPoolManager::Instance())
            pool->BackToPool(item->transform());
    // The link is cleared even if the object or the pool is gone, so a second call for the same
    // cell does nothing.
    cell.itemCtr = Ref<TankStoreItemCtr>();
}

void TankStorePopCtr::ReleaseAll()
{
    for (Cell& cell : _cells)
        Release(cell);
}

// ---------------------------------------------------------------------------------------------
// Closing

void TankStorePopCtr::OnClickClose()
{
    if (_closing)
        return;
    if (HomeUICtr* home = HomeUICtr::Instance(); home && home->IsGuideLayerActive())
        home->HideGuideLayer(0.1f);
    // Set before the routine starts, so further clicks and cell passes stop at once.
    _closing = true;
    StartCoroutine(CloseRoutine(Ref<TankStorePopCtr>(this)));
}

// Undoes the opening in reverse: the panel slides down, then the mask fades out. The panel is
// looked up again after each wait, since it may have been destroyed meanwhile.
Routine TankStorePopCtr::CloseRoutine(Ref<TankStorePopCtr> self)
{
    TankStorePopCtr* me = self.get();
    if (GameObject* b = me->block.get())
        b->SetActive(true);
    if (RectTransform* c = me->container.get())
    {
        // The opening slide may still be running and would pull the container the other way.
        KillTweensOf(c);
        co_await WaitTween(TweenAnchorPosY(c, kHiddenY, kSlide).Ease(Ease::InCubic).SetTarget(c));
    }
    me = self.get();
    if (!me)
        co_return;
    if (Image* m = me->mask.get())
    {
        KillTweensOf(m);
        co_await WaitTween(TweenAlpha(m, 0, kMaskFade).SetTarget(m));
    }
    me = self.get();
    if (!me)
        co_return;
    me->ReleaseAll();
    Destroy(me->gameObject());
    // From here on nothing of the panel is used; the unfinished tutorial continues on the home
    // screen.
    if (!GameData::Guide_TankMerge_IsCompleted())
        if (HomeUICtr* home = HomeUICtr::Instance())
            home->GuideMerge();
}

// Unlike OnClickClose, this leaves the guide layer alone and does not call GuideMerge.
void TankStorePopCtr::CloseInstance()
{
    if (_closing)
        return;
    _closing = true;
    if (GameObject* b = block.get())
        b->SetActive(true);
    // The fade acts on a CanvasGroup, whose alpha covers the whole panel, so one is added if the
    // panel has none.
    CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group)
        group = gameObject()->AddComponent<CanvasGroup>();
    Ref<TankStorePopCtr> self(this);
    TweenAlpha(group, 0, kFadeOut).SetTarget(group).OnComplete([self] {
        if (TankStorePopCtr* p = self.get())
        {
            p->ReleaseAll();
            Destroy(p->gameObject());
        }
    });
}
