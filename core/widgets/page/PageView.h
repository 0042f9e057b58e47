#pragma once
// PageView: a scroll view whose content children are pages. A drag or a flick turns to the previous
// or next page; between drags the content glides to the current page. Optionally loops, and drives a
// PageIndicator. Mouse-wheel scrolling is ignored.
#include "core/widgets/page/IPage.h"
#include "engine/core/Event.h"
#include "engine/ui/ScrollRect.h"

class PageIndicator;

class PageView : public engine::ScrollRect,
                 public IPage,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler
{
public:
    engine::Ref<PageIndicator> pageIndicator;
    float pageDamp = 0.2f;
    bool dragEnableOutSide = true;
    bool autoInit = true;
    bool isLoop = false;
    engine::Event<> onScrollOver;
    engine::Event<> onPageChange;

    // Sets the pages up (page is not used; callers pass 0); returns this view.
    PageView* Init(int page);
    void GotoPage(int pageIndex, bool anim);
    void ShowPage(int index) override { GotoPage(index, true); }
    bool PageIsLoop() override { return isLoop; }
    void NextPage();
    void PrevPage();
    bool HasNextPage() const;
    bool HasPrevPage() const;
    // The index of the last page.
    int totalPage() const { return m_totalPage; }
    // The current page's index.
    int currentPage() const;
    bool isGliding() const { return _enableUpdate; }
    bool isDraggingPage() const { return m_drag; }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnScroll(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void LateUpdate() override;
    void OnApplicationFocus(bool focus) override;

    // Engine hook: the layout pass of this frame is done.
    void PostLayout();

    template <class A> void Fields(A& a)
    {
        ScrollRect::Fields(a);
        a("pageIndicator", pageIndicator);
        a("pageDamp", pageDamp);
        a("dragEnableOutSide", dragEnableOutSide);
        a("autoInit", autoInit);
        a("isLoop", isLoop);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

    int Axis() const { return horizontal ? 0 : 1; }
    bool GraphicTakesTouches() const;
    bool LoopsMany() const { return isLoop && m_totalPage > 1; }
    void Wrap(const engine::PointerEventData& e);

    float m_dragTime = 0;
    bool m_drag = false;
    engine::Vector2 m_end;
    int m_totalPage = 0;
    int m_currentPage = 0;
    bool _enableUpdate = false;
    engine::Vector2 m_contentPos;
    engine::PointerEventData m_dragEventData;
    bool m_hasDragEvent = false;
    bool m_isIn = false;
    bool m_initPending = false;
};
