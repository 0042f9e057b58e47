/*
 * Runs the fades, the layout fit and the cell binding of the offers panel. Start hooks the back
 * button and starts OpenRoutine, which fades mask to white, shows the content under block and
 * calls Init before block fades out. A click leads through OnClickClose to CloseRoutine, which
 * takes the two layers in reverse order and then destroys the panel. Both routines share _closing:
 * once it is set, opening stops at its next check, so the two do not go on changing the same
 * images.
 */
#include "home/store/StorePopCtr.h"

#include <string>

#include "core/data/models/StoreModel.h"
#include "core/services/GameUtil.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UITweens.h"
#include "home/store/TankStoreBoxItemCtr.h"
#include "platform/host/InternalSDK.h"

REGISTER_COMPONENT(StorePopCtr);

using namespace engine;

namespace
{
constexpr float kCloseMaskDelay = 0.1f;
// Cells within this distance of a row's centre stay put on a wide screen.
constexpr float kCentreBand = 10;

void SetShown(Component* c, bool shown)
{
    if (c && c->gameObject()->activeSelf() != shown)
        c->gameObject()->SetActive(shown);
}

void SetAlpha(Image* image, float a)
{
    if (!image)
        return;
    Color c = image->color();
    c.a = a;
    image->SetColor(c);
}

void SetWhite(Image* image, float a)
{
    if (image)
        image->SetColor(Color{1, 1, 1, a});
}
} // namespace

void StorePopCtr::Start()
{
    if (Image* back = btnBack.get())
        if (auto* b = back->GetComponent<ButtonEffect>())
            b->onClick.Add([self = Ref<StorePopCtr>(this)] {
                if (StorePopCtr* p = self.get())
                    p->OnClickClose();
            });
    StartCoroutine(OpenRoutine(Ref<StorePopCtr>(this)));
}

// The shifts are relative to the current positions, so this must run once per panel; a second run
// would move everything again. The notch case returns early, so a screen with a notch does not get
// the wide layout as well.
void StorePopCtr::FitScreen()
{
    if (GameUtil::HaveNotch())
    {
        if (Image* back = btnBack.get())
            if (auto* rt = dynamic_cast<RectTransform*>(back->transform()))
                rt->SetAnchoredPosition(rt->anchoredPosition() - Vector2(0, kNotchBack));
        if (RectTransform* c = container.get())
            c->SetOffsetMax(c->offsetMax() - Vector2(0, kNotchTop));
        return;
    }
    if (!GameUtil::IsTooWidth())
        return;
    ScrollRect* list = container ? container->gameObject()->GetComponentInChildren<ScrollRect>() : nullptr;
    RectTransform* content = list ? list->content() : nullptr;
    if (!content)
        return;
    for (int i = 0; i < content->childCount(); ++i)
    {
        auto* row = dynamic_cast<RectTransform*>(content->GetChild(i));
        if (!row)
            continue;
        row->SetSizeDelta({kWideRow, row->sizeDelta().y});
        for (int k = 0; k < row->childCount(); ++k)
        {
            auto* cell = dynamic_cast<RectTransform*>(row->GetChild(k));
            if (!cell || !cell->gameObject()->GetComponent<TankStoreBoxItemCtr>())
                continue;
            // A cell at x -200 goes to -230 and one at 200 goes to 230, while one at 5 stays, so
            // the outer columns spread into the wider row.
            const float x = cell->anchoredPosition().x;
            if (x < -kCentreBand)
                cell->SetAnchoredPosition({x - kWideShift, cell->anchoredPosition().y});
            else if (x > kCentreBand)
                cell->SetAnchoredPosition({x + kWideShift, cell->anchoredPosition().y});
        }
    }
}

Routine StorePopCtr::OpenRoutine(Ref<StorePopCtr> self)
{
    StorePopCtr* me = self.get();
    me->FitScreen();
    SetShown(me->btnBack.get(), false);
    SetShown(me->container.get(), false);
    SetShown(me->block.get(), false);
    if (Image* m = me->mask.get())
    {
        SetWhite(m, 0);
        co_await WaitTween(TweenAlpha(m, 1, kFade).SetTarget(m));
    }
    // The panel can be destroyed or start closing during a wait, so the pointer is fetched again
    // and _closing checked before anything is touched.
    me = self.get();
    if (!me || me->_closing)
        co_return;
    SetShown(me->btnBack.get(), true);
    SetShown(me->container.get(), true);
    // block is made opaque before it is shown, so the content made active just above stays covered
    // until Init has painted the cells.
    SetWhite(me->block.get(), 1);
    SetShown(me->block.get(), true);
    me->Showedid();
    co_await NextFrame();
    me = self.get();
    if (!me || me->_closing)
        co_return;
    me->Init();
    if (Image* b = me->block.get())
        co_await WaitTween(TweenAlpha(b, 0, kFade).SetTarget(b));
    me = self.get();
    if (!me || me->_closing)
        co_return;
    SetShown(me->block.get(), false);
    me->_open = true;
    InternalSDK::LogEventWithName(kShowEvent);
}

void StorePopCtr::Init()
{
    std::vector<StoreVO>& rows = StoreModel::GetInstance().AllStore;
    const size_t cells = itemCtrs.size();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (i >= cells)
        {
            // The template has no cell for these offers: they are left out rather than crowding in.
            std::string ids;
            for (size_t k = i; k < rows.size(); ++k)
                ids += (ids.empty() ? "" : ", ") + std::to_string(rows[k].id);
            Debug::LogError("StorePopCtr: " + std::to_string(rows.size() - i) + " offers have no cell and are left out (ids " +
                            ids + ")");
            break;
        }
        TankStoreBoxItemCtr* cell = itemCtrs[i].get();
        if (!cell)
            continue;
        cell->ParentCtr = Ref<StorePopCtr>(this);
        // The cell keeps a pointer into AllStore, not a copy, so that vector must not be
        // reallocated while cells use it. The cell's Init reads both Data and ParentCtr, hence it
        // is called last.
        cell->Data = &rows[i];
        cell->Init();
    }
    // A cell without an offer would show the template's placeholder.
    for (size_t i = rows.size(); i < cells; ++i)
        SetShown(itemCtrs[i].get(), false);
}

void StorePopCtr::OnClickClose()
{
    if (_closing)
        return;
    // Set before the routine starts, so a second click cannot start a second fade and a second
    // Destroy.
    _closing = true;
    StartCoroutine(CloseRoutine(Ref<StorePopCtr>(this)));
}

Routine StorePopCtr::CloseRoutine(Ref<StorePopCtr> self)
{
    StorePopCtr* me = self.get();
    Image* b = me->block.get();
    SetShown(b, true);
    // An opening fade may still be running on these images; left alive, it would pull the alpha
    // against the closing fade.
    if (b)
        KillTweensOf(b);
    if (Image* m = me->mask.get())
        KillTweensOf(m);
    if (b)
        co_await WaitTween(TweenAlpha(b, 1, kFade).SetTarget(b));
    me = self.get();
    if (!me)
        co_return;
    SetShown(me->btnBack.get(), false);
    SetShown(me->container.get(), false);
    // mask turns white in the same step as block turns clear, so the white cover stays unbroken
    // while the content goes away. The fade of mask then reveals what is behind.
    SetWhite(me->mask.get(), 1);
    SetAlpha(me->block.get(), 0);
    me->WillHide();
    if (Image* m = me->mask.get())
        co_await WaitTween(TweenAlpha(m, 0, kFade).Delay(kCloseMaskDelay).SetTarget(m));
    me = self.get();
    if (!me)
        co_return;
    Destroy(me->gameObject());
}
