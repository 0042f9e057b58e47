/*
 * Shows a page source's position as a row of dots and passes taps back to it. Build creates the
 * dots under layer(), and ShowPage then swaps two sprites, using m_prevPage as the record of which
 * dot is lit. A tap goes out through IPage::ShowPage and changes no sprite here; the dots follow
 * when the page source calls ShowPage on the indicator.
 */
#include "core/widgets/page/PageIndicator.h"

#include "core/widgets/input/EventTriggerListener.h"
#include "core/widgets/page/IPage.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

REGISTER_COMPONENT(PageIndicator);

namespace
{
// Dot sizes are sprite world units at 100 pixels each.
constexpr float kPixelsPerUnit = 100;
} // namespace

void PageIndicator::Awake()
{
    if (!m_layer)
        m_layer = Ref<RectTransform>(dynamic_cast<RectTransform*>(transform()));
}

RectTransform* PageIndicator::layer() const
{
    if (RectTransform* l = m_layer.get())
        return l;
    return dynamic_cast<RectTransform*>(transform());
}

IPage* PageIndicator::iPage() const
{
    // The flag tells a destroyed view from a page source that is no engine object, whose Ref is
    // empty from the start and whose raw pointer is still returned.
    if (m_IPageIsObject && !m_IPageObject)
        return nullptr;
    return m_IPage;
}

void PageIndicator::SetIPage(IPage* page)
{
    m_IPage = page;
    auto* obj = dynamic_cast<Object*>(page);
    m_IPageIsObject = obj != nullptr;
    m_IPageObject = Ref<Object>(obj);
}

void PageIndicator::Build(int count)
{
    if (!defaultState || !selectedState)
        return;
    RectTransform* parent = layer();
    if (!parent)
        return;
    m_PageItemWidth = defaultState->size().x * kPixelsPerUnit;
    m_PageItemHeight = defaultState->size().y * kPixelsPerUnit;
    const float step = m_PageItemWidth + space;
    for (int i = 0; i < count; ++i)
    {
        GameObject* dot = GameObject::CreateWith<RectTransform>("PageItem", parent);
        auto* rt = static_cast<RectTransform*>(dot->transform());
        Image* img = dot->AddComponent<Image>();
        img->SetColor(color);
        img->SetSprite(i == m_prevPage ? selectedState : defaultState);
        if (material)
            img->SetMaterial(material);
        rt->SetSizeDelta(Vector2(m_PageItemWidth, m_PageItemHeight));
        rt->SetLocalScale(Vector3::one());
        // Centres the row on the parent's anchor: three dots with a step of 20 land at -20, 0 and
        // 20.
        rt->SetAnchoredPosition(Vector2(step * i - step * (count - 1) * 0.5f, 0));
        if (interactive)
        {
            // The handler holds a Ref, not this, because the dot may outlive the indicator.
            Ref<PageIndicator> self(this);
            EventTriggerListener::Get(dot)->OnClick = [self](GameObject* go, PointerEventData& e)
            {
                if (PageIndicator* p = self.get())
                    p->OnPageItemClick(go, e);
            };
        }
    }
}

void PageIndicator::ShowPage(int pageIndex)
{
    if (pageIndex == m_prevPage)
        return;
    RectTransform* parent = layer();
    auto setSprite = [parent](int index, const std::shared_ptr<Sprite>& sprite)
    {
        // An index without a dot is skipped, yet ShowPage still records it, so a later Build
        // lights the right dot.
        if (!parent || index < 0 || index >= parent->childCount())
            return;
        if (auto* img = parent->GetChild(index)->GetComponent<Image>())
            img->SetSprite(sprite);
    };
    setSprite(m_prevPage, defaultState);
    setSprite(pageIndex, selectedState);
    m_prevPage = pageIndex;
}

void PageIndicator::OnPageItemClick(GameObject* obj, PointerEventData& /*eventData*/)
{
    IPage* page = iPage();
    if (!page || !obj || Input::touchCount() > 1)
        return;
    // The dot's sibling index serves as the page index, so other children placed before the dots
    // would shift it.
    page->ShowPage(obj->transform()->GetSiblingIndex());
}
