/*
 * Turns pages by moving the scroll content so that the current page's position is cancelled out.
 * Enabling a view queues it for Init, which runs after layout, numbers the pages and connects the
 * indicator. GotoPage is the common path for buttons, dots, flicks and drags: it sets
 * m_currentPage and the target m_end, and LateUpdate glides there while _enableUpdate is set.
 * During a drag, m_drag hands LateUpdate back to ScrollRect, and Wrap moves end pages round when
 * looping.
 */
#include "core/widgets/page/PageView.h"

#include <cmath>
#include <vector>

#include "core/widgets/page/PageIndicator.h"
#include "core/widgets/page/PageItem.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

REGISTER_COMPONENT(PageView);
REGISTER_COMPONENT(PageItem);

namespace
{
// A flick: farther than this along the axis...
constexpr float kFlickPixels = 50;
// ...within this much real time.
constexpr float kFlickSeconds = 0.2f;

std::vector<Ref<PageView>>& LiveViews()
{
    static std::vector<Ref<PageView>> views;
    return views;
}

// Views initialise after the frame's layout pass, so pages placed by a layout group keep those places.
void AfterLayout()
{
    // Iterates over a copy, since Init can run code that enables or disables views and so changes
    // the live list.
    auto views = LiveViews();
    for (auto& v : views)
        if (PageView* view = v.get())
            view->PostLayout();
    auto& live = LiveViews();
    std::erase_if(live, [](const Ref<PageView>& r) { return !r; });
}

void EnsureHook()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    FrameHooks::Add(FramePhase::AfterLateUpdate, &AfterLayout, 10);
    FrameHooks::AddReset([] { LiveViews().clear(); });
}

bool TwoFingers()
{
    return Input::touchCount() >= 2;
}

RectTransform* ChildRect(RectTransform* content, int i)
{
    return dynamic_cast<RectTransform*>(content->GetChild(i));
}
} // namespace

void PageView::OnEnable()
{
    ScrollRect::OnEnable();
    EnsureHook();
    // Set on each enable, so with autoInit a view that is switched off and on again returns to its
    // first page.
    m_initPending = true;
    LiveViews().emplace_back(this);
}

void PageView::OnDisable()
{
    ScrollRect::OnDisable();
    m_drag = false;
    auto& live = LiveViews();
    std::erase_if(live, [this](const Ref<PageView>& r) { return !r || r.get() == this; });
}

void PageView::PostLayout()
{
    // A view disabled earlier in the same pass is still in AfterLayout's copy; this check skips it
    // and leaves its init pending.
    if (!m_initPending || !isActiveAndEnabled())
        return;
    m_initPending = false;
    if (autoInit)
        Init(0);
}

bool PageView::GraphicTakesTouches() const
{
    Graphic* g = GetComponent<Graphic>();
    // Without a Graphic on this same object the answer is false, and drags do not turn pages.
    return g && g->raycastTarget();
}

PageView* PageView::Init(int /*page*/)
{
    RectTransform* c = content();
    if (!c)
        return this;
    c->SetPivot(horizontal ? Vector2(0, 0.5f) : Vector2(0.5f, 1));
    // This is the last index, not a count: five pages give 4, and empty content gives -1.
    m_totalPage = c->childCount() - 1;
    // An active layout group would put the pages back in their places after Wrap moves them by
    // hand.
    if (LayoutGroup* group = GetComponentInChildren<LayoutGroup>())
        group->SetEnabled(false);
    for (int i = 0; i < c->childCount(); ++i)
    {
        GameObject* go = c->GetChild(i)->gameObject();
        PageItem* item = go->GetComponent<PageItem>();
        if (!item)
            item = go->AddComponent<PageItem>();
        item->index = i;
    }
    // Content goes back to the first page, so the current page does too.
    m_currentPage = 0;
    if (c->childCount() > 0)
        if (RectTransform* first = ChildRect(c, 0))
        {
            // Content moves opposite to the page it shows: a page at x = 800 needs the content at
            // x = -800.
            m_end = first->anchoredPosition() * -1;
            SetContentAnchoredPosition(m_end);
        }
    if (PageIndicator* ind = pageIndicator.get())
    {
        ind->SetIPage(this);
        // ShowPage comes before Build because Build lights the dot at the indicator's remembered
        // page, which must be 0 by then.
        ind->ShowPage(0);
        ind->Build(c->childCount());
    }
    return this;
}

void PageView::GotoPage(int pageIndex, bool anim)
{
    m_drag = false;
    if (pageIndex == m_currentPage)
        return;
    // Without looping the index is held in range. With looping and a last index of 4, 5 becomes 0
    // and -1 becomes 4.
    if (!isLoop)
        pageIndex = std::clamp(pageIndex, 0, std::max(m_totalPage, 0));
    else if (pageIndex < 0)
        pageIndex = m_totalPage;
    else if (pageIndex > m_totalPage)
        pageIndex = 0;
    m_currentPage = pageIndex;
    RectTransform* c = content();
    if (!c)
        return;
    RectTransform* page = nullptr;
    // Searches by PageItem index because Wrap changes the child order.
    for (int i = 0; i < c->childCount() && !page; ++i)
        if (auto* item = c->GetChild(i)->GetComponent<PageItem>(); item && item->index == pageIndex)
            page = ChildRect(c, i);
    if (!page)
        return;
    m_end = page->anchoredPosition() * -1;
    _enableUpdate = true;
    // A page change listener may destroy this view, so the Ref is checked before any member is
    // touched again.
    Ref<PageView> self(this);
    onPageChange.Invoke();
    if (!self)
        return;
    if (PageIndicator* ind = pageIndicator.get())
        ind->ShowPage(pageIndex);
    if (!anim)
    {
        // A jump ends the glide here, so LateUpdate does not raise onScrollOver for it.
        _enableUpdate = false;
        SetContentAnchoredPosition(m_end);
    }
}

int PageView::currentPage() const
{
    // m_currentPage is a page index (GotoPage looks the page up by it), not a child position: the
    // loop's wrap reorders the children, so reading the child at that position would name the
    // wrong page. Without looping the two agree.
    return m_currentPage;
}

void PageView::NextPage()
{
    // LoopsMany needs a last index above 1, so at least three pages; with two, the ends stop as
    // they do without looping.
    if (LoopsMany() || m_currentPage < m_totalPage)
        GotoPage(m_currentPage + 1, true);
}

void PageView::PrevPage()
{
    if (LoopsMany() || m_currentPage >= 1)
        GotoPage(m_currentPage - 1, true);
}

bool PageView::HasNextPage() const
{
    return LoopsMany() || m_currentPage < m_totalPage;
}

bool PageView::HasPrevPage() const
{
    return LoopsMany() || m_currentPage > 0;
}

void PageView::OnBeginDrag(PointerEventData& e)
{
    if (TwoFingers() || e.button != InputButton::Left || !GraphicTakesTouches())
        return;
    m_drag = true;
    // Armed now but idle while m_drag is set; after release it lets LateUpdate glide even if no
    // page is turned.
    _enableUpdate = true;
    m_isIn = true;
    if (RectTransform* c = content())
        m_contentPos = c->anchoredPosition();
    m_dragTime = Time::realtimeSinceStartup();
    ScrollRect::OnBeginDrag(e);
}

void PageView::OnDrag(PointerEventData& e)
{
    // m_isIn is set at drag start and cleared on pointer exit, so with dragEnableOutSide off, a
    // drag that leaves the view stays frozen until a new one begins.
    if (TwoFingers() || (!dragEnableOutSide && !m_isIn))
        return;
    m_dragEventData = e;
    m_hasDragEvent = true;
    if (GraphicTakesTouches())
        ScrollRect::OnDrag(e);
    // Runs after ScrollRect::OnDrag so that Wrap measures the content where this event has put it.
    if (isLoop)
        Wrap(e);
}

void PageView::OnEndDrag(PointerEventData& e)
{
    // Pointer up, drag end and focus loss all lead here; the first to pass clears m_drag, and the
    // later ones then do nothing.
    if (TwoFingers() || e.button != InputButton::Left || !GraphicTakesTouches() || !m_drag)
        return;
    m_drag = false;
    ScrollRect::OnEndDrag(e);
    const int axis = Axis();
    const float moved = e.position[axis] - e.pressPosition[axis];
    const float t = Time::realtimeSinceStartup() - m_dragTime;
    // 60 pixels in 0.1 s is a flick. The same 60 pixels in 0.5 s falls through to the half-view
    // test below.
    if (std::fabs(moved) > kFlickPixels && t < kFlickSeconds)
    {
        // Finger right (or down) shows what lies left (or above): the previous page across, the
        // next one down a vertical list.
        const bool forward = horizontal ? moved <= -0.5f : moved >= 0.5f;
        const bool back = horizontal ? moved >= 0.5f : moved <= -0.5f;
        if (forward)
            NextPage();
        else if (back)
            PrevPage();
        return;
    }
    RectTransform* c = content();
    RectTransform* view = viewRect();
    if (!c || !view)
        return;
    // Example for a view 800 wide: content dragged from -800 to -1250 has shifted by -450, past
    // -400, so the next page is shown.
    const float shift = c->anchoredPosition()[axis] - m_contentPos[axis];
    const float half = (axis == 0 ? view->rect().width : view->rect().height) / 2;
    const bool contentForward = horizontal ? shift < -half : shift > half;
    const bool contentBack = horizontal ? shift > half : shift < -half;
    if (contentForward)
        NextPage();
    else if (contentBack)
        PrevPage();
    // Otherwise the glide (still enabled from the drag start) brings the current page back.
}

void PageView::OnScroll(PointerEventData& /*e*/)
{
}

void PageView::OnPointerUp(PointerEventData& e)
{
    OnEndDrag(e);
}

void PageView::OnPointerExit(PointerEventData& /*e*/)
{
    m_isIn = false;
}

void PageView::OnApplicationFocus(bool focus)
{
    if (focus)
        return;
    m_isIn = false;
    // The release may not arrive once focus is lost, so the last drag event stands in for it. With
    // no drag running, OnEndDrag returns at its m_drag test.
    if (m_hasDragEvent)
    {
        PointerEventData last = m_dragEventData;
        OnEndDrag(last);
    }
}

void PageView::LateUpdate()
{
    if (m_drag)
    {
        ScrollRect::LateUpdate();
        return;
    }
    if (!_enableUpdate)
        return;
    RectTransform* c = content();
    if (!c)
        return;
    const Vector2 pos = c->anchoredPosition();
    const int axis = Axis();
    if (std::fabs(pos[axis] - m_end[axis]) > 1)
    {
        // Covers a fixed share of the remaining way per frame: at 0.2, a distance of 100 becomes
        // 80, then 64. The speed thus depends on the frame rate, and the snap below is needed to
        // finish.
        SetContentAnchoredPosition(Vector2::Lerp(pos, m_end, pageDamp));
        return;
    }
    SetContentAnchoredPosition(m_end);
    // Cleared before the event, so a listener that calls GotoPage can start a new glide.
    _enableUpdate = false;
    onScrollOver.Invoke();
}

void PageView::Wrap(const PointerEventData& e)
{
    RectTransform* c = content();
    RectTransform* view = viewRect();
    if (!c || !view || c->childCount() < 2)
        return;
    RectTransform* first = ChildRect(c, 0);
    RectTransform* last = ChildRect(c, c->childCount() - 1);
    if (!first || !last)
        return;
    const Vector2 cp = c->anchoredPosition();
    if (horizontal)
    {
        const float viewWidth = view->rect().width;
        // With pages 800 wide at 0, 800 and 1600, dragging right from content -800 to -790 starts
        // to reveal page 0. The last page then moves to -800 and becomes the first child. At most
        // one page moves per drag event.
        if (e.delta.x > 0 && first->anchoredPosition().x + cp.x > -first->rect().width)
        {
            last->SetAnchoredPosition(Vector2(first->anchoredPosition().x - viewWidth, last->anchoredPosition().y));
            last->SetAsFirstSibling();
        }
        else if (e.delta.x < 0 && last->anchoredPosition().x + cp.x < last->rect().width)
        {
            first->SetAnchoredPosition(Vector2(last->anchoredPosition().x + viewWidth, first->anchoredPosition().y));
            first->SetAsLastSibling();
        }
        return;
    }
    const float viewHeight = view->rect().height;
    // Same idea down a list, where y grows upwards: the page brought in front goes one view height
    // above the first.
    if (e.delta.y < 0 && first->anchoredPosition().y + cp.y < first->rect().height)
    {
        last->SetAnchoredPosition(Vector2(last->anchoredPosition().x, first->anchoredPosition().y + viewHeight));
        last->SetAsFirstSibling();
    }
    else if (e.delta.y > 0 && last->anchoredPosition().y + cp.y > -last->rect().height)
    {
        first->SetAnchoredPosition(Vector2(first->anchoredPosition().x, last->anchoredPosition().y - viewHeight));
        first->SetAsLastSibling();
    }
}
