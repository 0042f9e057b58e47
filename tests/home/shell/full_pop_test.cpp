// Full-screen popups switch the canvases they cover off as they open and back on as they close.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "home/shell/HomeBaseFullPop.h"
#include "home_fixture.h"

namespace
{
using namespace hometest;

// The tests line up sibling objects under a home object, call a popup's Showedid and WillHide by
// hand, and read which canvases are enabled afterwards. The subclass exists only to make those two
// hooks callable from a test. Creation order matters throughout: siblings made before the popup
// lie under it, and one made after it lies above. No frames are run, so the flags change only
// through these direct calls.
class TestFullPop : public HomeBaseFullPop
{
public:
    using HomeBaseFullPop::Showedid;
    using HomeBaseFullPop::WillHide;
};

// Stands for the garage, which ends the walk by its type name alone.
namespace garage
{
class PartLevelPopCtr : public Behaviour
{
};
} // namespace garage

enum class Kind
{
    Plain,       // a canvas, nothing else
    PopTagOnly,  // tagged "Pop" without being a full-screen popup
    FullPop,     // tagged "Pop" and a full-screen popup
    FullPopBare, // a full-screen popup tagged "Pop" without a canvas of its own
    Garage,      // the garage (no tag)
};

class FullPopWorld : public HomeWorld
{
protected:
    void SetUp() override
    {
        HomeWorld::SetUp();
        GameObject* homeGo = GameObject::CreateWith<RectTransform>("HomeUI");
        homeCanvas = homeGo->AddComponent<Canvas>();
        homeGo->AddComponent<HomeUICtr>();
        home = homeGo->transform();
    }

    // Appends one sibling of the given kind and returns its canvas, or null for FullPopBare, so
    // callers that use that kind must check the result.
    Canvas* Add(Kind kind)
    {
        GameObject* go = GameObject::CreateWith<RectTransform>("Pop", home);
        Canvas* c = kind == Kind::FullPopBare ? nullptr : go->AddComponent<Canvas>();
        if (kind != Kind::Plain && kind != Kind::Garage)
            go->SetTag("Pop");
        if (kind == Kind::FullPop || kind == Kind::FullPopBare)
            go->AddComponent<TestFullPop>();
        if (kind == Kind::Garage)
            go->AddComponent<garage::PartLevelPopCtr>();
        return c;
    }

    TestFullPop* Open()
    {
        GameObject* go = GameObject::CreateWith<RectTransform>("FullPop", home);
        go->SetTag("Pop");
        go->AddComponent<Canvas>();
        return go->AddComponent<TestFullPop>();
    }

    Transform* home = nullptr;
    Canvas* homeCanvas = nullptr;
};

TEST_F(FullPopWorld, OpeningSwitchesOffTheHomeAndEveryEarlierCanvasOnly)
{
    Canvas* a = Add(Kind::Plain);
    Canvas* b = Add(Kind::FullPop);
    TestFullPop* pop = Open();
    // Created after the popup, so it has the higher sibling index and must stay enabled when the
    // popup covers what lies below.
    Canvas* later = Add(Kind::Plain);
    pop->Showedid();
    EXPECT_FALSE(homeCanvas->enabled());
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(later->enabled());
    EXPECT_TRUE(pop->GetComponent<Canvas>()->enabled());
}

TEST_F(FullPopWorld, ClosingSwitchesCanvasesBackDownToTheNextFullPopupOrTheGarage)
{
    struct Case
    {
        const char* name;
        std::vector<Kind> below; // siblings under the closing popup, lowest index first
        std::vector<bool> enabledAfter;
        bool homeAfter;
    };
    // In the second case the closing popup has index 3: the walk enables 2, then the full popup at
    // 1, and stops there, leaving 0 and the home off. The bare popup's own flag in the last case
    // is never compared, as it has no canvas.
    const Case cases[] = {
        {"directly above the home", {Kind::Plain, Kind::Plain}, {true, true}, true},
        {"above another full popup", {Kind::Plain, Kind::FullPop, Kind::Plain}, {false, true, true}, false},
        {"a Pop tag alone does not stop", {Kind::Plain, Kind::PopTagOnly}, {true, true}, true},
        {"above the garage", {Kind::Plain, Kind::Garage, Kind::Plain}, {false, true, true}, false},
        {"a full popup without canvas is passed over", {Kind::Plain, Kind::FullPopBare}, {true, true}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Counts down because each immediate destroy shortens the child list.
        for (int i = home->childCount() - 1; i >= 0; --i)
            DestroyImmediate(home->GetChild(i)->gameObject());
        std::vector<Canvas*> below;
        for (Kind k : c.below)
            below.push_back(Add(k));
        TestFullPop* pop = Open();
        // Opening first switches the canvases off, so a true flag after WillHide shows that
        // closing restored it.
        pop->Showedid();
        pop->WillHide();
        for (size_t i = 0; i < below.size(); ++i)
            if (below[i])
            {
                EXPECT_EQ(below[i]->enabled(), c.enabledAfter[i]) << "sibling " << i;
            }
        EXPECT_EQ(homeCanvas->enabled(), c.homeAfter);
        // The home canvas outlives each case, and two cases leave it off.
        homeCanvas->SetEnabled(true);
    }
}

TEST_F(FullPopWorld, APopupWithoutItsOwnCanvasSwitchesNothing)
{
    Canvas* a = Add(Kind::Plain);
    GameObject* go = GameObject::CreateWith<RectTransform>("Bare", home);
    auto* pop = go->AddComponent<TestFullPop>();
    pop->Showedid();
    EXPECT_TRUE(homeCanvas->enabled());
    EXPECT_TRUE(a->enabled());
    // Switched off by hand so that a wrongful re-enable by WillHide would show.
    homeCanvas->SetEnabled(false);
    a->SetEnabled(false);
    pop->WillHide();
    EXPECT_FALSE(homeCanvas->enabled());
    EXPECT_FALSE(a->enabled());
}
} // namespace
