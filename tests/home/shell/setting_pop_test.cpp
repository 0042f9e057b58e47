/*
 * Drives the settings popup with simulated taps and direct calls, and checks what it shows, stores
 * and destroys. The fixture sets up an empty store, a fixed clock and one canvas, and opens the
 * shipped template in its release or debug form, which must be chosen before the template is
 * instantiated. Time moves through the fixture's app alone, so a test steps it and then reads the
 * state of the animation. The data models, the store and the audio volume are shared static state,
 * so they are reset around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/data/SaveKeys.h"
#include "core/data/models/DroneModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/MapModel.h"
#include "core/data/models/MergeModel.h"
#include "core/data/models/TankModel.h"
#include "core/data/skills/SkillModel.h"
#include "core/services/GameUtil.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "core/widgets/common/ButtonSound.h"
#include "engine/assets/Resources.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/Vibrator.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "home/shell/SettingPopCtr.h"
#include "platform/ads/PluginManager.h"
#include "platform/host/AndroidVibrator.h"
#include "tests/support/support.h"

namespace
{
using namespace engine;
using engine::host::Vibrator;

// Where the shipped template puts things, from the screen centre. The panel sits at y 0 in a
// release build and is lifted to y 300 in a debug build; the cheat panel is centred at y -330.
constexpr float kDebugLift = SettingPopCtr::kDebugContainerY;
// Offsets are in pixels with y pointing up. These three lie on the popup panel, so tests reach
// them through TapPanel, which adds the lift.
const Vector2 kMusic{-140, -20};
const Vector2 kVirate{140, -20};
const Vector2 kClose{250, 175};
// Lies 160 above the centre of the cheat panel, so at y -170. It is reached through Tap, because
// the lift applies to the popup panel and not to the cheats.
const Vector2 kAddDiamond{215, -330 + 160};

// A popup root writing progress as the home scene goes away, as the board's last save would.
class SavesOnDestroy : public Behaviour
{
protected:
    void OnDestroy() override { GameData::SetDiamond(777); }
};

class SettingPopTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 750;
    static constexpr int kHeight = 1334;

    void SetUp() override
    {
        // The store is opened first, in a fresh directory, so whatever loads later in the test
        // starts from empty saves.
        Prefs::Open(testsupport::MakeTempDir("setting-pop"));
        Clock::Set(1'700'000'000);
        host::Host::Reset();
        AndroidVibrator::ForgetDevice();
        Application::SetPlatform(RuntimePlatform::Android);
        SkillModel::ResetInstance();
        MergeModel::ResetInstance();
        AudioManager::SetVolume(1);
        // Replaces the button sound with a function that does nothing, so taps play no sound;
        // TearDown removes it again.
        ButtonSoundOverride = [](const std::string&) {};
        Input::Install();
        Screen::SetResolution(kWidth, kHeight, false);
        // The event system here and the raycaster on the canvas below carry a simulated touch to a
        // button. Without either, taps would reach nothing.
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        auto* camera = GameObject::Create("UICamera")->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5);
        GameObject* go = GameObject::CreateWith<RectTransform>("Canvas");
        auto* c = go->AddComponent<Canvas>();
        c->SetRenderMode(RenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(camera);
        c->SetPlaneDistance(100);
        go->AddComponent<GraphicRaycaster>();
        canvas = go->transform();
    }

    void TearDown() override
    {
        // Printing is turned off in the test of the row switches; restoring it here covers a run
        // that stops before the test does so itself.
        Debug::SetPrintEnabled(true);
        ButtonSoundOverride = nullptr;
        AudioManager::SetVolume(1);
        SkillModel::ResetInstance();
        MergeModel::ResetInstance();
        host::Host::Reset();
        AndroidVibrator::ForgetDevice();
        Clock::UseReal();
        Prefs::Close();
    }

    // Placed as the top bar places it: a child at z -1000.
    SettingPopCtr* Open(bool debug)
    {
        // The popup decides while it opens whether to show the cheats and lift its panel, so the
        // flag has to be set before the template is instantiated.
        PluginManager::Instance()->SetNativeDebug(debug);
        GameObject* prefab = Resources::Load<GameObject>(SettingPopCtr::kTemplatePath);
        if (!prefab)
            return nullptr;
        GameObject* go = Instantiate(prefab, canvas, false);
        go->transform()->SetLocalPosition({0, 0, -1000});
        // Remembered for TapPanel, so the same panel points work in both builds: the music switch
        // is at y -20 in release and at y 280 in debug.
        lift = debug ? kDebugLift : 0;
        return go->GetComponent<SettingPopCtr>();
    }

    SettingPopCtr* OpenAndWait(bool debug)
    {
        SettingPopCtr* pop = Open(debug);
        // One second is longer than the whole opening, so the popup is at rest and takes touches
        // when this returns.
        app.StepSeconds(1.0f);
        return pop;
    }

    void Frame() { app.Step(1.0f / 60.0f); }
    // A tap on a point of the popup panel (lifted with it in a debug build).
    void TapPanel(const Vector2& p) { Tap({p.x, p.y + lift}); }
    void Tap(const Vector2& fromCentre)
    {
        // Turns an offset from the centre into screen pixels: (-140, -20) on 750 x 1334 becomes
        // (235, 647). Press and release get a frame each, so a tap moves time on by 1/30 s, which
        // the timing tests have to count in.
        Vector2 p(kWidth / 2.0f + fromCentre.x, kHeight / 2.0f + fromCentre.y);
        Input::SimulateTouch(1, TouchPhase::Began, p);
        Frame();
        Input::SimulateTouch(1, TouchPhase::Ended, p);
        Frame();
    }

    // States the listing rule apart from the popup: a skill that can be held once and has a level
    // above 2. The pointers lead into the skill table, so they show later changes of its flags and
    // end with the table when it is reset.
    static std::vector<const SkillBaseVO*> ListedSkills()
    {
        std::vector<const SkillBaseVO*> out;
        for (const SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
            if (s.times == 1 && s.level > 2)
                out.push_back(&s);
        return out;
    }

    static std::string RowText(Transform* row, const char* child)
    {
        return row->Find(child)->gameObject()->GetComponent<Text>()->text();
    }
    static Toggle* RowToggle(Transform* row)
    {
        return row->Find(SettingPopCtr::kToggleName)->gameObject()->GetComponent<Toggle>();
    }

    App app;
    Transform* canvas = nullptr;
    float lift = 0;
};

TEST_F(SettingPopTest, SwitchesShowTheStoredStateAndEachTapSavesIt)
{
    struct Case
    {
        const char* name;
        const char* key;
        Vector2 where;
        bool drivesVolume;
    };
    for (const Case& c : {Case{"sound", "SoundEnable", kMusic, true}, Case{"vibration", "VirateEnable", kVirate, false}})
    {
        SCOPED_TRACE(c.name);
        // Empties the store for each round, so the switch left off in the first round does not
        // show in the second.
        Prefs::DeleteAll();
        Ref<SettingPopCtr> pop = OpenAndWait(false);
        ASSERT_TRUE(pop);
        ButtonEffect* btn = c.drivesVolume ? pop->btnMusic.get() : pop->btnVirate.get();
        // Nothing stored: both on.
        EXPECT_FALSE(pop->btnMusic->Gray());
        EXPECT_FALSE(pop->btnVirate->Gray());

        TapPanel(c.where);
        EXPECT_TRUE(btn->Gray());
        EXPECT_TRUE(Prefs::HasKey(c.key));
        // The fallback of -1 keeps a missing key from passing as a stored 0.
        EXPECT_EQ(Prefs::GetInt(c.key, -1), 0);
        // Only the sound switch moves the volume; the vibration switch must leave it at 1.
        EXPECT_EQ(AudioManager::volume(), c.drivesVolume ? 0.0f : 1.0f);

        TapPanel(c.where);
        EXPECT_FALSE(btn->Gray());
        EXPECT_EQ(Prefs::GetInt(c.key, -1), 1);
        EXPECT_EQ(AudioManager::volume(), 1.0f);

        // Switched off and opened again: shows gray.
        TapPanel(c.where);
        pop->Close();
        app.StepSeconds(1.0f);
        // The first popup has to be gone before the second opens, or the two would lie over each
        // other on the canvas.
        ASSERT_FALSE(pop);
        Ref<SettingPopCtr> again = OpenAndWait(false);
        // Only the switch that was turned off comes back gray; the other one keeps its default.
        EXPECT_EQ(again->btnMusic->Gray(), c.drivesVolume);
        EXPECT_EQ(again->btnVirate->Gray(), !c.drivesVolume);
        again->Close();
        app.StepSeconds(1.0f);
        // The sound round ends with the switch off and the volume at 0, which would spoil the
        // volume check of the next round.
        AudioManager::SetVolume(1);
    }
}

TEST_F(SettingPopTest, VibrationSwitchSilencesButtonVibration)
{
    OpenAndWait(false);
    TapPanel(kVirate); // off; the tap itself still vibrates, it was on when pressed
    // Drops the call made by the tap on the switch itself, so the list holds only what the next
    // tap causes.
    Vibrator::ClearCalls();
    TapPanel(kMusic);
    EXPECT_THAT(Vibrator::calls(), ::testing::IsEmpty());
    TapPanel(kVirate); // on again
    Vibrator::ClearCalls();
    // The music button serves as a probe here: any tap on it should vibrate exactly once while the
    // switch is on.
    TapPanel(kMusic);
    EXPECT_EQ(Vibrator::calls().size(), 1u);
}

TEST_F(SettingPopTest, OpeningBlocksTouchesUntilTheMaskIsUpThenPopsThePanel)
{
    Ref<SettingPopCtr> pop = Open(false);
    ASSERT_TRUE(pop);
    Frame();
    EXPECT_TRUE(pop->block->activeSelf());
    EXPECT_LT(pop->mask->color().a, 0.7f);
    // The panel stays at scale zero while the mask is still fading in.
    EXPECT_EQ(pop->container->localScale(), Vector3(0, 0, 0));
    TapPanel(kMusic); // under the block: nothing
    EXPECT_FALSE(pop->btnMusic->Gray());
    EXPECT_FALSE(Prefs::HasKey("SoundEnable"));

    // One frame and the two frames of the tap have passed already, so this reads the popup at
    // about 0.2 s. By then the mask has reached its 0.7 and the block is gone, while the panel is
    // still growing.
    app.StepSeconds(0.15f);
    // The mask is up; the panel pops on without holding the switches back.
    EXPECT_NEAR(pop->mask->color().a, 0.7f, 1e-4f);
    EXPECT_FALSE(pop->block->activeSelf());
    EXPECT_TRUE(pop->isOpen());
    EXPECT_LT(pop->container->localScale().x, 1.0f);
    app.StepSeconds(0.6f);
    EXPECT_EQ(pop->container->localScale(), Vector3(1, 1, 1));
}

TEST_F(SettingPopTest, ReleaseBuildHidesTheCheatPanelAndLeavesThePanelInPlace)
{
    SettingPopCtr* pop = OpenAndWait(false);
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->tempContainer->gameObject()->activeSelf());
    EXPECT_EQ(pop->container->anchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(pop->skillsScroll(), nullptr);
    // The cheat buttons are out of reach.
    GameData::SetDiamond(5);
    // Taps the spot where the button would be in a debug build; the count of 5 must not move.
    Tap(kAddDiamond);
    EXPECT_EQ(GameData::Diamond(), 5);
}

TEST_F(SettingPopTest, DebugBuildListsSingleStackSkillsAboveQualityTwo)
{
    std::vector<const SkillBaseVO*> listed = ListedSkills();
    ASSERT_GE(listed.size(), 2u); // the shipped table has some
    // Ids start at 1 in table order, so id - 1 is the index. The flag is set before the popup
    // opens, because a row takes its first switch state from it; only the second row should then
    // be on.
    SkillModel::GetInstance().AllSkills()[static_cast<size_t>(listed[1]->id - 1)].isDebug = true;

    SettingPopCtr* pop = OpenAndWait(true);
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->tempContainer->gameObject()->activeSelf());
    EXPECT_EQ(pop->container->anchoredPosition().y, kDebugLift);
    ASSERT_NE(pop->skillsScroll(), nullptr);
    RectTransform* content = pop->skillsScroll()->content();
    ASSERT_EQ(content->childCount(), static_cast<int>(listed.size()));
    // Each row takes 120 units, so three skills would give a height of 360.
    EXPECT_EQ(content->sizeDelta().y, 120.0f * static_cast<float>(listed.size()));
    for (size_t i = 0; i < listed.size(); ++i)
    {
        SCOPED_TRACE(listed[i]->name);
        auto* row = static_cast<RectTransform*>(content->GetChild(static_cast<int>(i)));
        // The first row sits at y 5 and each further one 120 lower: 5, -115, -235.
        EXPECT_EQ(row->anchoredPosition(), Vector2(0, 5 - 120.0f * static_cast<float>(i)));
        EXPECT_EQ(RowText(row, "title"), listed[i]->name);
        EXPECT_EQ(RowText(row, "info"), listed[i]->des);
        EXPECT_EQ(RowToggle(row)->isOn(), i == 1);
    }
    auto* masterTitle = static_cast<RectTransform*>(pop->skillItemPrefab()->Find("title"));
    EXPECT_EQ(masterTitle->anchoredPosition().y, 0);
}

TEST_F(SettingPopTest, NoSkillToListGivesAnEmptyListUnderTheMasterRow)
{
    // Changes the field the listing rule needs to be 1, so no skill qualifies whatever its level.
    // The change is in memory and goes when TearDown resets the table.
    for (SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
        if (s.times == 1)
            s.times = 2;
    SettingPopCtr* pop = OpenAndWait(true);
    ASSERT_NE(pop->skillsScroll(), nullptr);
    EXPECT_EQ(pop->skillsScroll()->content()->childCount(), 0);
    EXPECT_EQ(pop->skillsScroll()->content()->sizeDelta().y, 0);
    EXPECT_TRUE(pop->skillItemPrefab()->gameObject()->activeInHierarchy());
    // The master switch with nothing to drive does nothing.
    RowToggle(pop->skillItemPrefab())->SetIsOn(true);
    for (const SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
        EXPECT_FALSE(s.isDebug);
}

TEST_F(SettingPopTest, RowAndMasterSwitchesSetTheSkillDebugFlagsAndLogChangedNames)
{
    std::vector<const SkillBaseVO*> listed = ListedSkills();
    ASSERT_GE(listed.size(), 3u);
    SettingPopCtr* pop = OpenAndWait(true);
    RectTransform* content = pop->skillsScroll()->content();

    // The capture still receives lines while printing is off, so the output stays short and the
    // counts below remain exact.
    LogCapture log;
    Debug::SetPrintEnabled(false); // one line per skill: keep the run's output readable
    RowToggle(content->GetChild(0))->SetIsOn(true);
    EXPECT_TRUE(listed[0]->isDebug);
    EXPECT_TRUE(SkillModel::IsOwned(*listed[0])); // the battle counts it as held
    // One change of a switch gives one line, at error level, with the name of the skill.
    EXPECT_EQ(log.Count(listed[0]->name), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, listed[0]->name));

    // Forgets the line of the first row, so that the zero expected for it below refers to the
    // master switch alone.
    log.Clear();
    RowToggle(pop->skillItemPrefab())->SetIsOn(true);
    for (const SkillBaseVO* s : listed)
        EXPECT_TRUE(s->isDebug) << s->name;
    // Only the rows whose switch moved log; the one already on stays quiet.
    EXPECT_EQ(log.Count(listed[0]->name), 0);
    EXPECT_EQ(log.Count(listed[1]->name), 1);
    // The total is one less than the number of rows, since the first row was already on: five rows
    // would give four lines.
    EXPECT_EQ(static_cast<int>(log.Entries().size()), static_cast<int>(listed.size()) - 1);
    // Skills outside the list are untouched.
    for (const SkillBaseVO& s : SkillModel::GetInstance().AllSkills())
    {
        if (s.times != 1 || s.level <= 2)
        {
            EXPECT_FALSE(s.isDebug) << s.name;
        }
    }

    RowToggle(pop->skillItemPrefab())->SetIsOn(false);
    Debug::SetPrintEnabled(true);
    for (const SkillBaseVO* s : listed)
        EXPECT_FALSE(s->isDebug) << s->name;
    // Memory only: nothing about it is saved.
    EXPECT_FALSE(Prefs::HasKey("skill_" + std::to_string(listed[0]->id)));
}

TEST_F(SettingPopTest, CheatsChangeTheSavedValuesTheyName)
{
    SettingPopCtr* pop = OpenAndWait(true);
    ASSERT_NE(pop, nullptr);
    // Each case prepares the store, calls one cheat through a member pointer and checks the
    // result. The cheats are called directly, so this part does not depend on where their buttons
    // lie.
    struct Case
    {
        const char* name;
        std::function<void()> before;
        void (SettingPopCtr::*cheat)();
        std::function<void()> check;
    };
    // The diamond cheat adds 99999, so 5 becomes 100004, while a count just under the int limit
    // stops at the limit instead of wrapping round. The coin cheat adds 9999999999, so 20 becomes
    // 10000000019, which needs a 64-bit value.
    const std::vector<Case> cases = {
        {"chapters", [] {}, &SettingPopCtr::_OnClickUnlockMap,
         []
         {
             for (const MapVO& m : MapModel::GetInstance().AllMaps)
                 EXPECT_EQ(Prefs::GetInt(m.id + "_passed"), 1) << m.id;
         }},
        {"diamonds", [] { GameData::SetDiamond(5); }, &SettingPopCtr::_OnClickAddDiamond,
         [] { EXPECT_EQ(GameData::Diamond(), 100004); }},
        {"diamonds at the top", [] { GameData::SetDiamond(std::numeric_limits<int>::max() - 10); },
         &SettingPopCtr::_OnClickAddDiamond,
         [] { EXPECT_EQ(GameData::Diamond(), std::numeric_limits<int>::max()); }},
        {"coins", [] { GameData::SetCoin(20); }, &SettingPopCtr::_OnClickAddCoin,
         [] { EXPECT_EQ(GameData::Coin(), 10000000019LL); }},
        {"fragments are set, not added", [] { Prefs::SetInt(SaveKeys::Frag(FragmentModel::GetInstance().AllFragments[0].id), 7); },
         &SettingPopCtr::_OnClickAddFrag,
         []
         {
             for (const FragmentVO& f : FragmentModel::GetInstance().AllFragments)
                 EXPECT_EQ(Prefs::GetInt("frag" + std::to_string(f.id)), 90000) << f.id;
         }},
        {"tanks", [] {}, &SettingPopCtr::_OnClickUnlockTanks,
         []
         {
             for (const TankBasicVO& t : TankModel::GetInstance().AllTanks)
                 EXPECT_TRUE(GameData::IsTankUnlocked(t.id)) << t.id;
         }},
        {"drones", [] {}, &SettingPopCtr::_OnClickUnlockDrones,
         []
         {
             for (const DroneBasicVO& d : DroneModel::GetInstance().AllDrones)
                 EXPECT_TRUE(GameData::IsDroneUnlocked(d.id)) << d.id;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Has to come before the preparation, which writes into the emptied store.
        Prefs::DeleteAll();
        c.before();
        (pop->*c.cheat)();
        c.check();
    }
    // The checks above loop over these tables, and a loop over an empty table would pass without
    // testing anything.
    ASSERT_FALSE(MapModel::GetInstance().AllMaps.empty());
    ASSERT_FALSE(TankModel::GetInstance().AllTanks.empty());
    ASSERT_FALSE(DroneModel::GetInstance().AllDrones.empty());

    // The template's button reaches its cheat.
    GameData::SetDiamond(1);
    // This time by touch: 1 + 99999 gives 100000, which shows that the button in the template is
    // wired to the cheat.
    Tap(kAddDiamond);
    EXPECT_EQ(GameData::Diamond(), 100000);
}

TEST_F(SettingPopTest, DeleteAllWipesTheStoreAndLoadsTheStartUpSceneWithNothingWrittenBack)
{
    SceneManager::RegisterScene("SettingPopTestLaunch", [](Scene&) {});
    // The scene loaded after the wipe is the first of the build scenes, so the list is set to one
    // empty test scene.
    SceneManager::SetBuildScenes({"SettingPopTestLaunch"});
    GameData::SetDiamond(50);
    GameData::SaveTankUnlock(3);
    // The board in memory differs from the default one.
    MergeModel::GetInstance().MergeCells[0].cellType = MergeCellType::TANK;
    // Saves the changed cell so that its key exists. The wipe then has to clear both the stored
    // board and the copy in memory.
    MergeModel::GetInstance().SaveMergeCells();
    GameObject::Create("Board")->AddComponent<SavesOnDestroy>();

    Ref<SettingPopCtr> pop = OpenAndWait(true);
    pop->_OnClickDeleteAll();
    // The keys are gone as soon as the call returns, before the scene has changed.
    EXPECT_FALSE(Prefs::HasKey("Diamond"));
    EXPECT_FALSE(Prefs::HasKey("MergeCells"));
    // The change of scene happens in this frame. The old scene's objects are destroyed, and the
    // one on the board writes 777 diamonds into the store that was just emptied.
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "SettingPopTestLaunch");
    EXPECT_FALSE(pop);
    // What the home scene wrote on its way out is gone too, and the board reads the empty store.
    EXPECT_FALSE(Prefs::HasKey("Diamond"));
    EXPECT_FALSE(GameData::IsTankUnlocked(3));
    // The cell reads LOCKED, its state with an empty store, so the model was loaded again and did
    // not keep the TANK set above.
    EXPECT_EQ(MergeModel::GetInstance().MergeCells[0].cellType, MergeCellType::LOCKED);
    // The list of build scenes is static and TearDown does not touch it, so the test empties it
    // itself.
    SceneManager::SetBuildScenes({});
}

TEST_F(SettingPopTest, CloseShrinksThenFadesThenDestroysOnce)
{
    Ref<SettingPopCtr> pop = OpenAndWait(true);
    TapPanel(kClose);
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->isClosing());
    // The block is up again as soon as closing starts, so the tap on the music switch below must
    // not get through.
    EXPECT_TRUE(pop->block->activeSelf());
    pop->Close(); // a second close changes nothing
    TapPanel(kMusic); // blocked
    EXPECT_FALSE(Prefs::HasKey("SoundEnable"));
    // 0.1 s hold, 0.4 s shrink, then 0.15 s fade (the tap frames took a little of the hold).
    app.StepSeconds(0.3f);
    ASSERT_TRUE(pop);
    EXPECT_GT(pop->container->localScale().x, 0.0f);
    EXPECT_NEAR(pop->mask->color().a, 0.7f, 1e-4f);
    app.StepSeconds(0.25f);
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->container->localScale().x, 0.0f);
    app.StepSeconds(0.25f);
    EXPECT_FALSE(pop);
    EXPECT_EQ(canvas->childCount(), 0);
}

TEST_F(SettingPopTest, ClosingWhileOpeningStillEndsDestroyed)
{
    Ref<SettingPopCtr> pop = Open(false);
    Frame();
    // Closes after a single frame, while the mask is still coming up and the panel has not
    // appeared. The opening steps still to come must not bring the popup back or keep it from
    // being destroyed.
    pop->Close();
    app.StepSeconds(1.0f);
    EXPECT_FALSE(pop);
    EXPECT_EQ(canvas->childCount(), 0);
}
} // namespace
