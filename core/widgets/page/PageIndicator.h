#pragma once
// PageIndicator: one dot per page in a centred row; the current page's dot shows the selected
// sprite, and with `interactive` a tapped dot turns the view to its page.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/EventData.h"

namespace engine
{
class Material;
class RectTransform;
class Sprite;
} // namespace engine

class IPage;

class PageIndicator : public engine::Behaviour
{
public:
    std::shared_ptr<engine::Sprite> defaultState;
    std::shared_ptr<engine::Sprite> selectedState;
    bool interactive = true;
    float space = 0;
    engine::Color color = engine::Color::white();
    float m_PageItemWidth = 0;
    float m_PageItemHeight = 0;
    std::shared_ptr<engine::Material> material;

    IPage* iPage() const;
    void SetIPage(IPage* page);

    // Adds count dots (those already there stay); nothing without both sprites.
    void Build(int count);
    void ShowPage(int pageIndex);
    void OnPageItemClick(engine::GameObject* obj, engine::PointerEventData& eventData);

    int selectedPage() const { return m_prevPage; }
    // The rectangle holding the dots (the indicator's own unless set).
    engine::RectTransform* layer() const;

    template <class A> void Fields(A& a)
    {
        a("defaultState", defaultState);
        a("selectedState", selectedState);
        a("interactive", interactive);
        a("space", space);
        a("color", color);
        a("material", material);
        a("layer", m_layer);
    }

protected:
    void Awake() override;

    int m_prevPage = 0;
    engine::Ref<engine::RectTransform> m_layer;
    IPage* m_IPage = nullptr;
    // The page view behind m_IPage when it is an engine object: a destroyed view reads as unset.
    engine::Ref<engine::Object> m_IPageObject;
    bool m_IPageIsObject = false;
};
