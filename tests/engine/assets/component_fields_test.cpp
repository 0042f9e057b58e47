// Component fields read from a file through the registered reader: what each kind of field takes,
// and one problem line per value that does not fit, the field kept as it was.
#include "engine/core/RegisterComponent.h"
// A component's file includes only this header: it must not bring in the JSON library.
#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "engine/core/RegisterComponent.h includes the JSON library"
#endif

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Debug.h"
#include "tests/support/support.h"

using namespace engine;

namespace
{
// Builds a GameObject from inline template text and checks what the registered reader put into the
// fields of its Crate. Build wraps each test's field text in the same small tree, Hatch gives
// references a component to find, and Crate and Shelf hand their members to the reader through
// Fields. One test feeds values that fit; the other feeds one bad value per case and expects a
// warning with the defaults kept.
class Hatch : public Behaviour
{
public:
    template <class A> void Fields(A&) {}
};
REGISTER_COMPONENT(Hatch);

enum class CrateKind : int
{
    // The file gives the number, not the name, so 2 reads as Big while the text "big" is refused.
    Small = 0,
    Big = 2,
};

struct Shelf
{
    int n = 1;
    std::vector<float> marks;
    // The reader gets each member by reference, so a key missing from the text leaves the default
    // in place: n stays 1 for the element {"marks":[]}.
    template <class A> void Fields(A& a)
    {
        a("n", n);
        a("marks", marks);
    }
};

class Crate : public Behaviour
{
public:
    int count = 3;
    CrateKind kind = CrateKind::Small;
    Ref<Hatch> hatch;
    Ref<Transform> lid;
    std::vector<Shelf> shelves;
    Shelf top;
    Vector2 size{4, 5};
    std::shared_ptr<TextAsset> notes;
    std::string label = "crate";
    template <class A> void Fields(A& a)
    {
        a("count", count);
        a("kind", kind);
        a("hatch", hatch);
        a("lid", lid);
        a("shelves", shelves);
        a("top", top);
        a("size", size);
        a("notes", notes);
        a("label", label);
    }
};
REGISTER_COMPONENT(Crate);

class ComponentFields : public ::testing::Test
{
protected:
    void SetUp() override { Resources::SetRoot(testsupport::MakeTempDir("fields")); }
    void TearDown() override { Resources::SetRoot({}); }
    App app;
};

GameObject* Build(const std::string& crateFields)
{
    // The caller's text lands after the comma that follows the type, so it must hold at least one
    // member and no comma at its end. Lid carries no Hatch and Door does, which gives the
    // reference cases one name that fits and one that exists but lacks the component.
    return Templates::BuildAssetFromText(
        R"({"name":"Box","components":[{"type":"Crate",)" + crateFields +
            R"(}],"children":[{"name":"Lid"},{"name":"Door","components":[{"type":"Hatch"}]}]})",
        "inline");
}

TEST_F(ComponentFields, EachKindOfFieldTakesItsForm)
{
    GameObject* go = Build(R"("count":7,"kind":2,"hatch":"Door","lid":"Lid",
        "shelves":[{"n":2,"marks":[0.5,1]},{"marks":[]}],"top":{"n":9},"size":[1,2],"label":"中文")");
    ASSERT_NE(go, nullptr);
    auto* c = go->GetComponent<Crate>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, 7);
    EXPECT_EQ(c->kind, CrateKind::Big);
    // Both references are written as object names; the field's type decides whether the Hatch on
    // that object or its Transform is stored.
    EXPECT_EQ(c->hatch.get(), go->transform()->Find("Door")->gameObject()->GetComponent<Hatch>());
    EXPECT_EQ(c->lid.get(), go->transform()->Find("Lid"));
    ASSERT_EQ(c->shelves.size(), 2u);
    EXPECT_EQ(c->shelves[0].n, 2);
    EXPECT_EQ(c->shelves[0].marks, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(c->shelves[1].n, 1) << "a member the element lacks keeps the record's default";
    EXPECT_EQ(c->top.n, 9);
    EXPECT_EQ(c->size, Vector2(1, 2));
    EXPECT_EQ(c->label, "中文");
}

TEST_F(ComponentFields, AValueThatDoesNotFitIsReportedWhereItIsAndKeepsTheField)
{
    struct Case
    {
        const char* fields;
        const char* problem;
    };
    const Case cases[] = {
        {R"("count":"many")", "inline: Crate.count: expected an integer"},
        {R"("count":2.5)", "inline: Crate.count: "},
        {R"("kind":"big")", "inline: Crate.kind: expected an integer"},
        {R"("hatch":"Nowhere")", "inline: Crate.hatch: reference \"Nowhere\" not found"},
        {R"("hatch":"Lid")", "inline: Crate.hatch: object \"Lid\" has no such component"},
        {R"("shelves":5)", "inline: Crate.shelves: expected an array"},
        {R"("shelves":[{"n":1},{"n":"x"}])", "inline: Crate.shelves[1].n: expected an integer"},
        {R"("top":3)", "inline: Crate.top: expected an object"},
        {R"("size":"wide")", "inline: Crate.size: "},
        {R"("notes":7)", "inline: Crate.notes: expected a resource path"},
        {R"("notes":"No/such")", "inline: Crate.notes: resource 'No/such' not found"},
        {R"("label":false)", "inline: Crate.label: expected a string"},
    };
    for (const Case& c : cases)
    {
        // A capture per case keeps an earlier warning from satisfying a later check.
        LogCapture log;
        GameObject* go = Build(c.fields);
        ASSERT_NE(go, nullptr) << c.fields;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.problem)) << c.fields;
        auto* crate = go->GetComponent<Crate>();
        ASSERT_NE(crate, nullptr) << c.fields;
        // Checked for every case, so a bad value in one field must not disturb the others either:
        // with "kind":"big", count still has to be 3.
        EXPECT_EQ(crate->count, 3) << c.fields;
        EXPECT_EQ(crate->kind, CrateKind::Small) << c.fields;
        EXPECT_EQ(crate->top.n, 1) << c.fields;
        EXPECT_EQ(crate->size, Vector2(4, 5)) << c.fields;
        EXPECT_EQ(crate->label, "crate") << c.fields;
    }
}
} // namespace
