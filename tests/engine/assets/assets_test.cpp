/*
 * Writes small JSON and text files to a temporary folder and checks what the loaders build from
 * them: templates, live copies, scenes, text assets and project settings. The fixture points the
 * asset and resource roots at that folder and installs the scene loader before a test body runs.
 * JSON members reach the components through their Fields methods, where a string in a reference
 * field is a path to an object and {"res": ...} names another template. gAwakes counts woken
 * wheels, which tells sleeping templates from live copies. Scene and async loads are checked after
 * an App step, because they finish there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialize.h"
#include "engine/core/Tags.h"
#include "tests/support/support.h"

using namespace engine;

namespace
{
// A global, since the loader creates the wheels and the tests hold no object to count on. SetUp
// sets it back to zero.
int gAwakes = 0;

class Wheel : public Behaviour
{
public:
    // The value that stays when the JSON has no "speed" or one of the wrong kind.
    float speed = 1;
    void Awake() override { ++gAwakes; }
    // Pairs the JSON key with the member. The key is part of the file format, so renaming it
    // breaks existing files.
    template <class A> void Fields(A& a) { a("speed", speed); }
};
// Makes the type known by name, as "type": "Wheel" in the JSON needs. A name that is not
// registered gives a warning and no component.
REGISTER_COMPONENT(Wheel);

// Not a component but a plain value with its own Fields, read once per element of the "slots"
// array. Its reference has to be resolved, and redirected in copies, although it lies inside a
// vector.
struct Slot
{
    std::string label;
    Ref<Wheel> wheel;
    template <class A> void Fields(A& a)
    {
        a("label", label);
        a("wheel", wheel);
    }
};

class Chassis : public Behaviour
{
public:
    Ref<GameObject> turret;
    // A reference to a component is also written as the path of an object; the component of that
    // type on the object is what it gets.
    Ref<Wheel> frontWheel;
    // Points outside the object's own tree, so copying must leave it as it is.
    Ref<GameObject> bulletTemplate;
    std::vector<Slot> slots;
    Vector3 offset;
    Color tint;
    std::shared_ptr<TextAsset> notes;
    // Needs all 64 bits: the test value 9007199254740993 is 2^53 + 1, which a double would round
    // to 9007199254740992.
    int64_t coins = 0;
    template <class A> void Fields(A& a)
    {
        a("turret", turret);
        a("frontWheel", frontWheel);
        a("bulletTemplate", bulletTemplate);
        a("slots", slots);
        a("offset", offset);
        a("tint", tint);
        a("notes", notes);
        a("coins", coins);
    }
};
REGISTER_COMPONENT(Chassis);

void Write(const std::filesystem::path& p, const std::string& text)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class AssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAwakes = 0;
        dir = testsupport::MakeTempDir("assets");
        // Scenes and project.json are found under the assets path, resources under their own root,
        // so both have to be set.
        Application::SetAssetsPath(dir);
        Resources::SetRoot(dir / "resources");
        Write(dir / "resources/Bullet/Shell.json", R"({"name":"Shell","components":[{"type":"Wheel","speed":9}]})");
        Write(dir / "resources/Notes/readme.txt", "中文 notes");
        // "frontWheel" and the first slot name the same wheel, while slot "b" leaves its wheel
        // out. "scale" is a single number for all three axes, "offset" an object and "tint" a hex
        // text, so several ways to write a value are covered. "unknown" has no counterpart in
        // Fields and must not stop the load.
        Write(dir / "resources/HeroTank/Tank1_1.json", R"({
            "name": "Tank1_1", "tag": "Player", "layer": 8,
            "transform": {"position": [1, 0, 2], "rotation": [0, 90, 0], "scale": 0.8},
            "components": [{"type": "Chassis", "turret": "Turret", "frontWheel": "Wheels/Front",
                            "bulletTemplate": {"res": "Bullet/Shell"},
                            "slots": [{"label": "a", "wheel": "Wheels/Front"}, {"label": "b"}],
                            "offset": {"x": 1, "y": 2, "z": 3}, "tint": "#FF0000",
                            "notes": "Notes/readme", "coins": 9007199254740993, "unknown": 5}],
            "children": [
                {"name": "Turret", "active": false},
                {"name": "Wheels", "children": [{"name": "Front", "components": [{"type": "Wheel", "speed": 3}]}]}
            ]})");
        Write(dir / "resources/Broken.json", "{not json");
        // "Parked" is a template placed inside a scene under a name of its own, which replaces
        // "Tank1_1".
        Write(dir / "scenes/Yard.json", R"({"roots": [
            {"name": "Ground", "components": [{"type": "Wheel"}]},
            {"name": "Garage", "children": [{"template": "HeroTank/Tank1_1", "name": "Parked"}]}
        ]})");
        // LoadScene finds the files under scenes/ through this loader, so it must be in place
        // before a test loads one.
        Templates::InstallSceneLoader();
    }
    void TearDown() override
    {
        Resources::SetRoot({});
        Application::SetAssetsPath({});
    }
    std::filesystem::path dir;
    App app;
};
} // namespace

TEST_F(AssetsTest, TemplateReadsFieldsAndStaysAsleep)
{
    GameObject* tpl = Resources::Load<GameObject>("HeroTank/Tank1_1");
    ASSERT_NE(tpl, nullptr);
    // Covers the tank's front wheel and the wheel of the shell it refers to: loading a template
    // loads that one too, and wakes neither.
    EXPECT_EQ(gAwakes, 0) << "templates never wake";
    EXPECT_FALSE(tpl->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("Tank1_1"), nullptr) << "templates are not in any scene";
    EXPECT_EQ(tpl->tag(), "Player");
    EXPECT_EQ(tpl->layer(), 8);
    EXPECT_EQ(tpl->transform()->localScale(), Vector3(0.8f, 0.8f, 0.8f));
    auto* c = tpl->GetComponent<Chassis>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->offset, Vector3(1, 2, 3));
    EXPECT_EQ(c->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(c->coins, 9007199254740993LL);
    ASSERT_TRUE(c->notes);
    EXPECT_EQ(c->notes->text, "中文 notes");
    ASSERT_EQ(c->slots.size(), 2u);
    // The path starts at the object that holds the component and leads to the same wheel as Find
    // does.
    EXPECT_EQ(c->slots[0].wheel.get(), tpl->transform()->Find("Wheels/Front")->GetComponent<Wheel>());
    EXPECT_FALSE(c->slots[1].wheel);
    ASSERT_TRUE(c->bulletTemplate);
    EXPECT_EQ(c->bulletTemplate->GetComponent<Wheel>()->speed, 9);
    EXPECT_EQ(Resources::Load<GameObject>("HeroTank/Tank1_1"), tpl) << "cached";
}

TEST_F(AssetsTest, TwoInstancesReferToTheirOwnChildren)
{
    GameObject* tpl = Resources::Load<GameObject>("HeroTank/Tank1_1");
    GameObject* a = Instantiate(tpl);
    GameObject* b = Instantiate(tpl);
    // Awake has run by the time Instantiate returns; no step is needed. The shell's wheel is not
    // counted, as the copies refer to its template without copying it.
    EXPECT_EQ(gAwakes, 2 * 1) << "the front wheel of each copy wakes; the template's does not";
    for (GameObject* copy : {a, b})
    {
        auto* c = copy->GetComponent<Chassis>();
        // References inside the tree are redirected to the copy's own children. Left alone, both
        // tanks would turn the template's turret.
        EXPECT_EQ(c->turret.get(), copy->transform()->Find("Turret")->gameObject());
        EXPECT_EQ(c->frontWheel.get(), copy->transform()->Find("Wheels/Front")->GetComponent<Wheel>());
        // Two references to one wheel still agree after the copy, also when one sits in a slot.
        EXPECT_EQ(c->slots[0].wheel.get(), c->frontWheel.get());
        EXPECT_EQ(c->bulletTemplate.get(), tpl->GetComponent<Chassis>()->bulletTemplate.get())
            << "a template reference stays a template reference";
        // The turret's own inactive flag is copied, while the copy as a whole becomes active.
        EXPECT_FALSE(c->turret->activeSelf());
        EXPECT_TRUE(copy->activeInHierarchy());
    }
    EXPECT_NE(a->GetComponent<Chassis>()->turret.get(), b->GetComponent<Chassis>()->turret.get());
}

TEST_F(AssetsTest, SceneFileLoadsByNameAndWakesOnce)
{
    SceneManager::LoadScene("Yard");
    // The load is carried out during the step, so the new scene is looked at after it.
    app.Step(1.0f / 60);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Yard");
    // A leading slash makes the search start at the scene's roots.
    ASSERT_NE(GameObject::Find("/Ground"), nullptr);
    GameObject* parked = GameObject::Find("/Garage/Parked");
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(parked->GetComponent<Chassis>()->frontWheel.get(),
              parked->transform()->Find("Wheels/Front")->GetComponent<Wheel>());
    EXPECT_EQ(gAwakes, 2) << "Ground's wheel and the parked tank's front wheel";

    LogCapture log;
    SceneManager::LoadScene("NoSuchScene");
    app.Step(1.0f / 60);
    // The failed load has had its step as well, so Yard is still active because the request was
    // dropped, not because it is waiting.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Yard") << "an unknown scene changes nothing";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchScene"));
}

TEST_F(AssetsTest, ASceneFieldNamesAnotherRootByALeadingSlash)
{
    // "Manager" comes before the "Hangar" it refers to, so its references cannot be resolved while
    // its own root is being built, but only once all roots exist. "/Nowhere" matches nothing and
    // must not disturb the other fields.
    Write(dir / "scenes/Depot.json", R"({"roots": [
        {"name": "Manager", "components": [{"type": "Chassis", "turret": "/Hangar/Turret",
                                            "frontWheel": "/Hangar/Wheel", "slots": [{"wheel": "/Nowhere"}]}]},
        {"name": "Hangar", "children": [{"name": "Turret"}, {"name": "Wheel", "components": [{"type": "Wheel"}]}]}
    ]})");
    LogCapture log;
    SceneManager::LoadScene("Depot");
    app.Step(1.0f / 60);
    GameObject* manager = GameObject::Find("/Manager");
    ASSERT_NE(manager, nullptr);
    auto* c = manager->GetComponent<Chassis>();
    EXPECT_EQ(c->turret.get(), GameObject::Find("/Hangar/Turret")) << "a root made after the field's own";
    EXPECT_EQ(c->frontWheel.get(), GameObject::Find("/Hangar/Wheel")->GetComponent<Wheel>());
    // A path that leads nowhere leaves the reference null and gives a warning; the scene loads all
    // the same.
    EXPECT_EQ(c->slots[0].wheel.get(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "/Nowhere"));
}

TEST_F(AssetsTest, PathsThatEscapeAreRefused)
{
    // Covers parent steps at the start and in the middle, an absolute path, an empty and a "."
    // segment, a drive letter and a backslash. "Notes//readme" and "./Notes/readme" would reach a
    // file that exists, so it is the form of the path that is refused, not a missing file.
    for (const char* bad : {"../secret", "/etc/passwd", "Notes/../../x", "Notes//readme", "./Notes/readme",
                            "C:/x", "a\\b"})
    {
        LogCapture log;
        EXPECT_EQ(Resources::Load<TextAsset>(bad), nullptr) << bad;
        EXPECT_EQ(Resources::Load<GameObject>(bad), nullptr) << bad;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "refused path")) << bad;
    }
    EXPECT_NE(Resources::Load<TextAsset>("Notes/readme"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Notes/missing"), nullptr);
}

TEST_F(AssetsTest, BrokenTemplateIsAnErrorNotACrash)
{
    LogCapture log;
    // Text that is not JSON gives no object at all, unlike the faults inside valid JSON below.
    EXPECT_EQ(Resources::Load<GameObject>("Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken: not valid JSON"));
    // Three faults in one template: an unknown component type, a value of the wrong kind and a
    // child whose template is missing. Each gives its own warning and the rest is still built.
    // "inline" is the source name used in messages.
    GameObject* bad = Templates::BuildAssetFromText(
        R"({"name":"X","components":[{"type":"Nope"},{"type":"Wheel","speed":"fast"}],"children":[{"template":"Missing"}]})",
        "inline");
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown component type 'Nope'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Wheel.speed"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "template 'Missing' not found"));
    EXPECT_EQ(bad->GetComponent<Wheel>()->speed, 1) << "a value of the wrong kind keeps the default";
}

TEST_F(AssetsTest, MembersOfTheWrongKindAreReportedAndReadAsDefaults)
{
    struct Case
    {
        const char* text;
        const char* warning;
    };
    // One wrong member per row, so the warning can be tied to it. Layers run from 0 to 31, and
    // both 40 and -1 fall outside. A boolean is not accepted as a layer, nor the number 1 as a
    // boolean.
    const Case cases[] = {
        {R"({"name":7})", "\"name\" must be a string"},
        {R"({"name":["a"]})", "\"name\" must be a string"},
        {R"({"name":"X","active":"yes"})", "\"active\" must be true or false"},
        {R"({"name":"X","tag":3})", "\"tag\" must be a string"},
        {R"({"name":"X","layer":40})", "outside 0..31"},
        {R"({"name":"X","layer":-1})", "outside 0..31"},
        {R"({"name":"X","layer":true})", "\"layer\" must be"},
        {R"({"name":"X","components":[{"type":5}]})", "\"type\" must be a string"},
        {R"({"name":"X","components":[7]})", "a component is not an object"},
        {R"({"name":"X","components":[{"type":"Wheel","enabled":1}]})", "\"enabled\" must be true or false"},
        {R"({"name":"X","children":{"name":"Y"}})", "\"children\" must be an array"},
        {R"({"name":"X","children":[{"template":"HeroTank/Tank1_1","name":false}]})", "\"name\" must be a string"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        GameObject* go = Templates::BuildAssetFromText(c.text, "inline");
        ASSERT_NE(go, nullptr) << c.text;
        // Holds for all rows: the wrong member reads as its default, so the object stays active
        // and on layer 0.
        EXPECT_TRUE(go->activeSelf()) << c.text;
        EXPECT_EQ(go->layer(), 0) << c.text;
        // The log must name the source as well as the fault, so that the bad file can be found.
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "inline: ") && log.Contains(LogLevel::Warning, c.warning))
            << c.text;
        // Only the row with "enabled": 1 has a wheel on its root; the others skip this.
        if (auto* w = go->GetComponent<Wheel>())
        {
            EXPECT_TRUE(w->enabled()) << c.text;
        }
    }
    LogCapture log;
    // BuildScene takes parsed JSON, not text. Three wrong members in one root still count as a
    // built scene and are reported under the scene's name.
    OrderedJson scene = OrderedJson::parse(R"({"roots":[{"name":1,"active":"no","components":[{"type":[]}]}]})");
    EXPECT_TRUE(Templates::BuildScene(scene, "scenes/bad"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "scenes/bad: "));
}

TEST_F(AssetsTest, AsyncLoadFinishesOnALaterFrameAndUnusedAssetsUnload)
{
    auto req = Resources::LoadAsync<TextAsset>("Notes/readme");
    // Not done even for a small file: the request completes in a step, so callers can rely on at
    // least one frame in between.
    EXPECT_FALSE(req->isDone());
    app.Step(1.0f / 60);
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(req->As<TextAsset>()->text, "中文 notes");
    auto treq = Resources::LoadAsync<GameObject>("Bullet/Shell");
    app.Step(1.0f / 60);
    ASSERT_TRUE(treq->isDone());
    // A template is reached through asObject, a text asset through As with its type.
    EXPECT_EQ(treq->asObject()->name, "Shell");

    size_t before = Resources::CachedCount();
    // The request holds the text asset. Letting go of it leaves the asset unused, so unloading
    // drops exactly one entry and the shell template stays cached.
    req.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::CachedCount(), before - 1);
}

TEST_F(AssetsTest, ProjectFileSetsTagsLayersMatrixAndBuildList)
{
    // Layer keys are indices written as text, and the collision pairs use layer names. "Bullet" is
    // layer 9, so the pair switches off 9 against 9 and leaves 8 against 9 on.
    Write(dir / "project.json", R"({"tags": ["Pop", "Enemy"], "layers": {"8": "Obs", "9": "Bullet"},
        "ignoreCollisions": [["Bullet", "Bullet"]], "scenes": ["Launch", "HomeScene"]})");
    ASSERT_TRUE(Project::LoadDefault());
    EXPECT_TRUE(Tags::Exists("Pop"));
    EXPECT_EQ(LayerMask::NameToLayer("Obs"), 8);
    EXPECT_FALSE(LayerMask::Collides(9, 9));
    EXPECT_TRUE(LayerMask::Collides(8, 9));
    EXPECT_EQ(SceneManager::BuildScenes(), (std::vector<std::string>{"Launch", "HomeScene"}));
    // Tags and layers are process-wide, so the changes are undone here, or later tests would see
    // them.
    LayerMask::ResetToDefaults();
    Tags::ResetToDefaults();
}
