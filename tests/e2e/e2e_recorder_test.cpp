// The chapter's driver recorder (not run by ctest: disabled; run it by hand with
// --gtest_also_run_disabled_tests). It plays a script's opening, then drives the battle as a
// player would, in short stick drags from one point (to the nearest enemy, stopping in range to
// fire; to the crate, the station, the door), answers every popup by its buttons, and writes each
// command it played to the output file. Every command runs through the script runner, so the
// file replays the same frames: the recorded drive is what e2e_chapter.txt holds.
//
//   E2E_RECORD_PREFIX=opening.txt E2E_RECORD_OUT=drive.txt E2E_RECORD_SEED=7 build/test_e2e
//       --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_RecordsTheDrive*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "battle/manager/TankGameManager.h"
#include "battle/map/SupplyStation.h"
#include "battle/popups/TankSkillPopCtr.h"
#include "battle/units/BaseActor.h"
#include "battle/units/Tank.h"
#include "core/data/GameData.h"
#include "core/data/models/TankLevelModel.h"
#include "e2e_run.h"
#include "tests/battle/nearest_enemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Tags.h"
#include "engine/ui/ScriptRunner.h"

namespace
{
using namespace engine;
using battletest::NearestEnemy;

// A variable that is set but empty counts as unset, so an empty value cannot switch off a default.
std::string Env(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Gives null both for a missing object and for one that is hidden itself or by a parent, so
// callers can use it as a plain test for an open popup.
GameObject* Active(const std::string& path)
{
    GameObject* go = GameObject::Find(path);
    return go && go->activeInHierarchy() ? go : nullptr;
}

// Drive() looks at the game, picks one short step as script text and hands it to Play(), which
// runs it and writes it to the output. Drive() changes the game through no other way, so the file
// holds everything needed to repeat the run. Each pass looks again from the start, because the
// frames played may have replaced the level, its manager or the hero.
class Recorder
{
public:
    // Opens the output for writing at once, which empties a file already there.
    Recorder(App& app, const std::string& out) : app_(app), out_(out) {}

    // Plays the text through the script runner and writes it out; false when it failed.
    bool Play(const std::string& text)
    {
        // The null renderer draws no frame to take or read: those lines are written, not played.
        std::istringstream lines(text);
        std::string played;
        // rfind with position 0 matches at the start of the line alone, so a command that merely
        // contains these words further on is still played.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("screenshot ", 0) != 0 && line.rfind("expect-no-placeholder", 0) != 0)
                played += line + "\n";
        Script s;
        std::string error;
        // Text that does not parse is neither written nor run, so the output stays a readable
        // script.
        if (!Script::Parse(played, "recorded", s, error))
        {
            std::cerr << error << "\n";
            return false;
        }
        // Written in full, with the lines that were held back above, and flushed before the run.
        // If a command fails or the game stops, the file ends with the very step that caused it.
        out_ << text;
        out_.flush();
        return ScriptRunner::Run(s, app_) == ScriptRunner::kOk;
    }

    // Drives until the run's end popup or home; false with a reason otherwise.
    bool Drive(std::string& why)
    {
        // No level is -1, so the first pass in a level reports it.
        int level = -1, chunks = 0;
        Vector3 lastPos;
        int stuck = 0, dodge = 0, side = -1;
        bool lifeSet = false;
        while (true)
        {
            // Counts passes, not seconds, and ends a drive that gets nowhere. The returns below
            // use the comma operator: the left side stores the reason or prints a line, the right
            // side is the result.
            if (++chunks > 20000)
                return why = "too long", false;
            const std::string scene = SceneManager::GetActiveScene().name();
            if (scene == "HomeScene")
                return std::cerr << "home\n", true;
            if (Active("/Canvas/TankOverPop(Clone)"))
                return std::cerr << "the run's end\n", true;
            // Fetched anew on each pass, since a manager from an earlier pass may be gone after
            // the frames played.
            TankGameManager* m = TankGameManager::Instance();
            // Between scenes there is nothing to steer. Half a second is played, and so recorded,
            // to let the next scene come up.
            if (scene != "GameScene" || !m)
            {
                if (!Play("wait 0.5\n"))
                    return why = "wait", false;
                continue;
            }
            // Pointer, manager and name are compared together, because a new map may get the
            // address of one already freed. Any difference means a new level to announce.
            if (m->Map() && (m->Map() != announced_ || m != announcedBy_ || m->Map()->name != announcedName_))
            {
                announced_ = m->Map(), announcedBy_ = m, announcedName_ = m->Map()->name;
                // Cuts the clone suffix: "SupplyLevel(Clone)" becomes "SupplyLevel". A name
                // without a bracket stays whole, since find() then gives npos.
                const std::string name = announced_->name.substr(0, announced_->name.find('('));
                const std::string n = std::to_string(TankLevelModel::CurrLv());
                std::string text = "\n# Level " + n + ": layout " + name + ".\nexpect-exists /" + announced_->name + "\n";
                // A supply level sends no level events.
                if (name != "SupplyLevel")
                    text += "expect-event play_Desert_" + n + "\n";
                if (!Play(text))
                    return why = "announce", false;
            }
            if (TankLevelModel::CurrLv() != level)
            {
                level = TankLevelModel::CurrLv();
                // Progress for the person at the console; it does not go into the recorded file.
                std::cerr << "level " << level << " map " << (m->Map() ? m->Map()->name : "-") << " life "
                          << (m->leader.get() ? m->leader->LifeVal : -1) << "\n";
            }
            // The popups are asked for before any driving: as long as one is open, the pass
            // answers it and starts over, so no stick drag is recorded under a popup.
            if (TankSkillPopCtr* pop = TankSkillPopCtr::Instance())
            {
                // Taps when the three skills are drawn and the container is visible. Until then
                // the pass waits half a second and looks again.
                if (pop->resultSkills.size() == 3 && Active("/Canvas/SkillSelectPop(Clone)/Container"))
                {
                    if (!Play("wait 3\ntap 225 273\nwait 2\n"))
                        return why = "skill", false;
                }
                else if (!Play("wait 0.5\n"))
                    return why = "wait", false;
                continue;
            }
            if (Active("/Canvas/RevivePop(Clone)"))
            {
                // From here on the hero keeps its normal firing distance again; before, it let
                // itself be hit to bring this popup up.
                revived_ = true;
                if (!Play("wait 1\nexpect-event view_showpop_tankrevive\n"
                          "expect-visible /Canvas/RevivePop(Clone)/Container/BtnYes\n"
                          "screenshot build/screenshots/e2e_chapter_revive.png\nexpect-no-placeholder\n" +
                          revive_ +
                          "expect-event video_revive_success\nexpect-pref LevelDeadCount 1\n"
                          "expect-gone /Canvas/RevivePop(Clone)\n"))
                    return why = "revive", false;
                continue;
            }
            if (Active("/Canvas/UnlockNewTankPop(Clone)"))
            {
                if (!Play("wait 1.5\nclick /Canvas/UnlockNewTankPop(Clone)/BtnClose\nwait 0.5\n"))
                    return why = "showcase", false;
                continue;
            }
            if (Active("/Canvas/AirDropPop(Clone)"))
            {
                if (!Play("wait 1\nexpect-event view_showpop_airdrop\n"
                          "expect-visible /Canvas/AirDropPop(Clone)/Container/BtnVideo\n"
                          "screenshot build/screenshots/e2e_chapter_airdrop.png\nexpect-no-placeholder\n" +
                          airDrop_ + "expect-event video_airdrop_success\nexpect-gone /Canvas/AirDropPop(Clone)\n"))
                    return why = "air drop", false;
                continue;
            }
            if (Active("/Canvas/TurntablePop(Clone)"))
            {
                // The wait is played first, and the turn button is looked up after it, because the
                // button's state may change during those frames.
                if (!Play("wait 1.5\nexpect-event view_showpop_turntable\n"))
                    return why = "wheel", false;
                // Turns the wheel when the button is shown. Otherwise the popup is just closed, so
                // the recording holds no click on a hidden button.
                if (Active("/Canvas/TurntablePop(Clone)/BtnTurn") &&
                    !Play("expect-visible /Canvas/TurntablePop(Clone)/BtnTurn\n"
                          "screenshot build/screenshots/e2e_chapter_wheel.png\nexpect-no-placeholder\n"
                          "click /Canvas/TurntablePop(Clone)/BtnTurn\nexpect-event turntable_free\nwait 6.3\n"))
                    return why = "wheel", false;
                if (!Play("click /Canvas/TurntablePop(Clone)/BtnClose\nwait 1.5\n"))
                    return why = "wheel", false;
                continue;
            }
            if (Active("/Canvas/SupplyStationPop(Clone)"))
            {
                std::string text = "wait 1\n";
                // The event, the picture and the purchase are recorded at the first visit alone;
                // later visits wait and close.
                if (!bought_)
                    text += "expect-event view_showpop_suppystation\n"
                            "screenshot build/screenshots/e2e_chapter_supply.png\nexpect-no-placeholder\n";
                if (!bought_)
                {
                    // The first row's buy button.
                    GameObject* content = GameObject::Find("/Canvas/SupplyStationPop(Clone)/Container");
                    // Takes the first visible child whose name begins with "Item" and stops there.
                    // A missing container ends the loop at once, and then no purchase is recorded.
                    for (int i = 0; content && i < content->transform()->childCount(); ++i)
                    {
                        GameObject* row = content->transform()->GetChild(i)->gameObject();
                        if (row->name.rfind("Item", 0) == 0 && row->activeSelf())
                        {
                            text += "click /Canvas/SupplyStationPop(Clone)/Container/" + row->name + "/BtnBuy\nwait 1\nexpect-event supplystation_buy_success\n";
                            break;
                        }
                    }
                    // Set whether or not a row was found, so the purchase is tried one time per
                    // run.
                    bought_ = true;
                }
                text += "click /Canvas/SupplyStationPop(Clone)/Container/BtnClose\nwait 1\n";
                if (!Play(text))
                    return why = "supply", false;
                continue;
            }
            Tank* hero = m->leader.get();
            // A dead hero cannot be steered. The wait lets the revive popup or the run's end
            // appear, which the checks above then handle.
            if (!hero || hero->IsDead)
            {
                if (!Play("wait 0.5\n"))
                    return why = "wait", false;
                continue;
            }
            // Before the third level: the hero enters it with one point of life.
            Vector3 p = hero->transform()->position();
            Vector3 target = p;
            bool drive = false;
            GameObject* door = m->Door();
            // The tag tells the state: a door that no longer carries "Door" is open. A missing
            // door counts as closed.
            const bool open = door && !door->CompareTag("Door");
            // The door saves the hero's life as it is entered: the life is set in the frames
            // between the entry and the next level's start, so the approach goes frame by frame.
            if (!lifeSet && TankLevelModel::CurrLv() == 3 && m->IsLevelPassed && open && !lifeAt3_.empty())
            {
                Vector3 d = door->transform()->position() - p;
                {
                    // The direction on the ground, x and z. The stick starts at (225, 620) and
                    // goes 60 pixels that way; screen y runs against world z, hence the minus:
                    // (0.6, 0.8) gives 261, 572.
                    Vector2 dd = Vector2(d.x, d.z).normalized();
                    std::ostringstream line;
                    line << "drag 225 620 " << std::lround(225 + dd.x * 60) << " " << std::lround(620 - dd.y * 60)
                         << " 0.1\n";
                    if (!Play(line.str()))
                        return why = "door", false;
                    // Up to twelve single frames after each short drag. A longer wait could run
                    // past the moment between the entry and the next level's start.
                    for (int i = 0; i < 12 && !lifeSet; ++i)
                    {
                        // The managers are compared before m is used: once another one is in
                        // place, m may no longer exist, and the || keeps it from being read.
                        if (TankGameManager::Instance() != m || !m->IsPlaying)
                        {
                            std::cerr << "door entered; new manager " << (TankGameManager::Instance() != m) << "\n";
                            // Set before the text is played, so the loop ends and this approach is
                            // not taken again in this run.
                            lifeSet = true;
                            if (!Play(lifeAt3_))
                                return why = "life", false;
                        }
                        else if (!Play("frames 1\n"))
                            return why = "frames", false;
                    }
                    // Starts over, because the manager, hero and door read above may belong to the
                    // level just left.
                    continue;
                }
            }
            // A level may have no map yet, so the station and the crate are looked up only when
            // there is one.
            GameObject* map = m->Map();
            SupplyStation* station = map ? map->GetComponentInChildren<SupplyStation>() : nullptr;
            AirdropBox* crate = map ? map->GetComponentInChildren<AirdropBox>() : nullptr;
            // The targets are tried in a fixed order: station, crate, open door, nearest enemy.
            // The station comes first on a level that is not a normal one, as long as no crate is
            // there and it has not been reached.
            if (station && !crate && !visitedStation_ && !TankLevelModel::GetInstance().IsNormalLv)
            {
                target = station->transform()->position(), drive = true;
                Vector3 d = target - p;
                // Reached means within 0.6 units on the ground, height left out. The flag then
                // frees the hero to go on; without it the hero would keep turning back to the
                // station.
                visitedStation_ = std::sqrt(d.x * d.x + d.z * d.z) < 0.6f;
            }
            else if (m->IsLevelPassed && !open && crate && crateMap_ != map)
            {
                // The crate is fetched while the door is still shut. crateMap_ keeps the map whose
                // crate was reached, so the hero does not head for it again.
                target = crate->transform()->position(), drive = true;
                Vector3 d = target - p;
                if (std::sqrt(d.x * d.x + d.z * d.z) < 0.6f)
                    crateMap_ = map;
            }
            else if (m->IsLevelPassed && open)
                target = door->transform()->position(), drive = true;
            else if (BaseActor* e = NearestEnemy(m, p))
            {
                target = e->transform()->position();
                Vector3 d = target - p;
                // With one point of life on the third level the hero closes in until it is hit.
                const bool closeIn = lifeSet && !revived_ && TankLevelModel::CurrLv() == 3;
                // Beyond 3.5 units the hero drives up; nearer than that it stands and fires. In
                // the close-in case it goes on to 0.5 units.
                drive = std::sqrt(d.x * d.x + d.z * d.z) > (closeIn ? 0.5f : 3.5f);
                // Standing in range without the enemy falling (a wall between them): move round it.
                if (!drive && e == standTarget_ && e->LifeVal == standLife_)
                {
                    // More than 20 such passes of 0.3 s are a little over 6 s. Setting stuck to 4
                    // puts it above the limit of 3 below, so a hero that has not moved starts its
                    // sidestep in this same pass.
                    if (++standing_ > 20)
                        drive = true, stuck = 4;
                }
                else
                    standing_ = 0, standTarget_ = e, standLife_ = e->LifeVal;
            }
            if (map != lastMap_)
            {
                // Another map brings another station, so the visit is forgotten. What was bought
                // and revived stays remembered for the whole run.
                lastMap_ = map, visitedStation_ = false;
                std::cerr << "map " << (map ? map->name : "-") << " life " << hero->LifeVal << "\n";
            }
            Vector2 dir(target.x - p.x, target.z - p.z);
            if (drive)
            {
                // Less than 0.05 units since the last pass counts as no progress. The fourth such
                // pass in a row starts a sidestep of four passes, and the side changes each time,
                // so a wall that blocks one way is tried the other way next.
                if ((p - lastPos).magnitude() < 0.05f)
                    ++stuck;
                else
                    stuck = 0;
                if (stuck > 3)
                    dodge = 4, stuck = 0, side = -side;
                if (dodge > 0)
                {
                    --dodge;
                    // Turns the direction by a quarter: with side 1, (1, 0) becomes (0, 1), and
                    // with side -1 it becomes (0, -1).
                    dir = Vector2(-dir.y * side, dir.x * side);
                }
            }
            lastPos = p;
            std::ostringstream line;
            // A target right under the hero has no direction to normalise, so that pass waits in
            // place of dragging.
            if (drive && dir.magnitude() > 0.01f)
            {
                dir = dir.normalized();
                // Full stick for 0.3 s, with the same mapping as at the door: straight along x
                // gives 285, 620. Short drags let the next pass correct the course.
                line << "drag 225 620 " << std::lround(225 + dir.x * 60) << " " << std::lround(620 - dir.y * 60)
                     << " 0.3\n";
            }
            else
                line << "wait 0.3\n";
            // Both kinds of line play 0.3 s, so every driving pass moves the game on and the loop
            // cannot stand still in time.
            if (!Play(line.str()))
                return why = "drive", false;
        }
    }

    // These three are public so that a caller can put in other commands before Drive(). The long
    // wait covers the video, whose success event is expected right after it.
    std::string revive_ = "wait 1\nclick /Canvas/RevivePop(Clone)/Container/BtnYes\nwait 6.5\n";
    std::string airDrop_ = "wait 1\nclick /Canvas/AirDropPop(Clone)/Container/BtnVideo\nwait 6.5\n";
    // An empty text switches the third level's life change off, since Drive() tests for it; the
    // hero then also keeps its distance there.
    std::string lifeAt3_ = "set-pref LifeVal 1.0\n";

private:
    App& app_;
    std::ofstream out_;
    bool bought_ = false, visitedStation_ = false, revived_ = false;
    // The pointers down to announcedBy_ are borrowed and serve for comparison with the current
    // objects. They may outlive what they point to, so they must not be followed in a later pass.
    GameObject* crateMap_ = nullptr;
    GameObject* lastMap_ = nullptr;
    GameObject* announced_ = nullptr;
    BaseActor* standTarget_ = nullptr;
    float standLife_ = 0;
    int standing_ = 0;
    TankGameManager* announcedBy_ = nullptr;
    std::string announcedName_;
};

TEST(EndToEndRecorder, DISABLED_RecordsTheDrive)
{
    const std::string prefix = Env("E2E_RECORD_PREFIX", "");
    const std::string out = Env("E2E_RECORD_OUT", "/tmp/e2e_drive.txt");
    const std::string seed = Env("E2E_RECORD_SEED", "7");
    // The opening as the --script (it adds the game's commands); the recorder plays it itself.
    std::vector<std::string> flags = {"--script", prefix, "--no-render", "--lang", "en", "--seed", seed};
    // Only the exact value "1" turns the debug flag on.
    if (Env("E2E_RECORD_DEBUG", "0") == "1")
        flags.push_back("--debug");
    // Both are filled inside the callback and read after the game has ended, so they have to live
    // out here.
    std::string why;
    bool ok = false;
    // The game is started first and hands over its App, which the recorder needs to play anything.
    // The callback's result is the run's exit code, 0 for success.
    auto run = e2etest::RunGameWith(flags, [&](App& app) {
        Recorder rec(app, out);
        // The life change is on by default; any value other than "1" clears it.
        if (Env("E2E_RECORD_LIFE3", "1") != "1")
            rec.lifeAt3_.clear();
        std::ifstream in(prefix);
        std::stringstream head;
        head << in.rdbuf();
        // The opening goes through Play() as well, so it is written to the output ahead of the
        // drive and the file is a complete script from the first line.
        if (!rec.Play(head.str()))
            return why = "the opening failed", 1;
        ok = rec.Drive(why);
        std::cerr << "ended at level " << TankLevelModel::CurrLv() << " in "
                  << SceneManager::GetActiveScene().name() << "\n";
        return ok ? 0 : 1;
    });
    EXPECT_TRUE(ok) << why;
}
} // namespace
