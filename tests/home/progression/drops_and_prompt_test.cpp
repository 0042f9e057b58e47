// The chapter drops popup (the grid's order and places, the enemy rows) and the debug build's
// level prompt before a battle (what it reads as a level, what chapter selection does with it).
#include <gtest/gtest.h>

#include <string>

#include "chapters_fixture.h"
#include "legibility.h"
#include "core/data/models/FragmentModel.h"
#include "home/progression/JumpLevelPopCtr.h"
#include "home/progression/MapSelectFallPopCtr.h"

namespace
{
using namespace chaptertest;

// Drives the real popups through their handlers and reads the objects they build by child index.
// DropsWorld opens chapter selection, presses the drops button of the wanted chapter's page and
// finds the popup by its scene path; the grid tests then read each card as picture at child 0,
// quality at 1 and name at 3. The prompt tests go from the parser alone, to Play with the debug
// flag set, to the answer callback. Whatever takes time is looked at after Run or Frames, and a
// popup is closed and run out before the next one is looked up under the same path.
class DropsWorld : public ChapterWorld
{
protected:
    // Null comes back when chapter selection did not open or no popup stands at the path. An id
    // that matches no page presses nothing and so ends the same way, which is why callers assert
    // on the result.
    MapSelectFallPopCtr* OpenDrops(const std::string& chapter)
    {
        MapSelectPopCtr* pop = Open();
        if (!pop)
            return nullptr;
        for (const auto& page : pop->pages())
            if (page->mapVO->id == chapter)
                page->btnFall->onClick.Invoke();
        Run(1.0f);
        GameObject* go = GameObject::Find("/Canvas/HomeUI/MapSelectFallPop(Clone)");
        return go ? go->GetComponent<MapSelectFallPopCtr>() : nullptr;
    }
    // The index must name a child that carries a Text, since the component is used unchecked. A
    // card's child 0 is its picture and does not qualify.
    static std::string TextAt(Transform* t, int child)
    {
        return t->GetChild(child)->gameObject()->GetComponent<Text>()->text();
    }
};

TEST_F(DropsWorld, TheGridListsDiamondsCoinsThenTheChaptersFragmentsInTableOrder)
{
    MapSelectFallPopCtr* fall = OpenDrops("Snowfield");
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->mapVO->id, "Snowfield");
    std::vector<FragmentVO*> frags = FragmentModel::GetInstance().GetFragmnetsByMap("Snowfield");
    // With no fragments the loop below would compare nothing and still pass.
    ASSERT_FALSE(frags.empty());
    Transform* grid = fall->listContainer.get();
    ASSERT_EQ(grid->childCount(), static_cast<int>(frags.size()) + 2);
    EXPECT_EQ(TextAt(grid->GetChild(0), 3), "Diamonds");
    EXPECT_EQ(TextAt(grid->GetChild(0), 1), "");
    EXPECT_EQ(TextAt(grid->GetChild(1), 3), "Coins");
    // Diamonds and coins hold cells 0 and 1, so fragment i stands in cell i + 2.
    for (size_t i = 0; i < frags.size(); ++i)
    {
        Transform* cell = grid->GetChild(static_cast<int>(i) + 2);
        EXPECT_EQ(TextAt(cell, 3), frags[i]->name + " Fragment");
        EXPECT_EQ(TextAt(cell, 1), frags[i]->_level);
        EXPECT_EQ(TextAt(cell, 2), "");
    }
    // Rows of four: 140 apart across, 190 down.
    struct Place
    {
        int p;
        Vector2 at;
    };
    // Cell p goes to column p % 4 and row p / 4, at x = -10 + 140 * column and y = -190 * row.
    // Cell 9 is column 1 of row 2, so (130, -380). Reading it needs at least eight fragments after
    // the two fixed cells.
    for (const Place& c : {Place{0, {-10, 0}}, Place{3, {410, 0}}, Place{4, {-10, -190}}, Place{9, {130, -380}}})
        EXPECT_EQ(static_cast<RectTransform*>(grid->GetChild(c.p))->anchoredPosition(), c.at) << c.p;

    RectTransform* content = fall->enemyScrollView->content();
    const int intros = static_cast<int>(MapModel::GetInstance().GetMapIntros(2).size());
    EXPECT_EQ(content->childCount(), intros) << "the row template goes";
    // Three rows would make the content 3 * 150 + 20 = 470 high.
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 150.0f * intros + 20);
    EXPECT_EQ(TextAt(content->GetChild(0), 1), MapModel::GetInstance().GetMapIntros(2)[0]->name);
    EXPECT_EQ(fall->enemyScrollView->movementType, ScrollRect::MovementType::Elastic);

    // The weak reference is taken before closing, because the plain pointer can't be asked whether
    // its object is gone.
    Ref<MapSelectFallPopCtr> ref(fall);
    fall->Close();
    Run(1.0f);
    EXPECT_FALSE(ref);
    EXPECT_NE(MapSelectPopCtr::Instance(), nullptr) << "the chapters stay open beneath";
}

// Every card's picture lies inside its card and clear of its quality above and its name below, in
// both chapters' grids: at their native sizes a fragment met its quality label (the label read over
// the icon's top) and the diamonds and coins reached into their names.
TEST_F(DropsWorld, EveryCardsPictureKeepsClearOfItsLabels)
{
    for (const char* chapter : {"Desert", "Snowfield"})
    {
        SCOPED_TRACE(chapter);
        MapSelectFallPopCtr* fall = OpenDrops(chapter);
        ASSERT_NE(fall, nullptr);
        Transform* grid = fall->listContainer.get();
        ASSERT_GT(grid->childCount(), 2);
        for (int p = 0; p < grid->childCount(); ++p)
        {
            SCOPED_TRACE("card " + std::to_string(p));
            auto* card = static_cast<RectTransform*>(grid->GetChild(p));
            // Corners run from bottom left through top left and top right to bottom right, so [0]
            // gives the left and bottom edges, [1] the top and [2] the right.
            Vector3 c[4], pic[4], quality[4], name[4];
            card->GetWorldCorners(c);
            static_cast<RectTransform*>(card->GetChild(0))->GetWorldCorners(pic);
            static_cast<RectTransform*>(card->GetChild(1))->GetWorldCorners(quality);
            static_cast<RectTransform*>(card->GetChild(3))->GetWorldCorners(name);
            // Four of the card's 180 units apart.
            const float gap = 4 * (c[1].y - c[0].y) / 180;
            EXPECT_GE(pic[0].x, c[0].x);
            EXPECT_LE(pic[2].x, c[2].x);
            EXPECT_GE(pic[0].y, name[1].y + gap) << "the picture reaches into the name";
            // An empty quality label still has a rectangle but shows nothing, so the picture may
            // use that room up to the card's top edge. The diamonds card is such a case.
            if (!TextAt(card, 1).empty())
                EXPECT_LE(pic[1].y, quality[0].y - gap) << "the picture reaches into the quality";
            else
                EXPECT_LE(pic[1].y, c[1].y);
        }
        fall->Close();
        Run(1.0f);
    }
}

// A card's quality and name read on it: white on the light grey of a common card did not.
TEST_F(DropsWorld, EveryLabelReadsOnItsCard)
{
    for (const char* chapter : {"Desert", "Snowfield"})
    {
        SCOPED_TRACE(chapter);
        MapSelectFallPopCtr* fall = OpenDrops(chapter);
        ASSERT_NE(fall, nullptr);
        Transform* grid = fall->listContainer.get();
        int checked = 0;
        for (int p = 0; p < grid->childCount(); ++p)
        {
            Transform* card = grid->GetChild(p);
            // The image's colour stands for the background behind both labels. White text has a
            // contrast of 1.05 / (L + 0.05), so on a card of luminance L above 0.30 it falls under
            // 3:1 and needs an outline that stands out.
            const Color tint = card->gameObject()->GetComponent<Image>()->color();
            for (int label : {1, 3}) // the quality above, the name below
            {
                const Text* text = card->GetChild(label)->gameObject()->GetComponent<Text>();
                if (text->text().empty())
                    continue;
                EXPECT_EQ(legibility::WhyUnreadable(*text, tint), "") << "card " << p;
                ++checked;
            }
        }
        // Empty labels are skipped, so without this count a grid of blank cards would pass.
        EXPECT_GT(checked, 0);
        fall->Close();
        Run(1.0f);
    }
}

// The Chinese sentence has 11 characters of three UTF-8 bytes each; counting bytes would give 33.
TEST(DropsText, ShortIntroductionsAreCountedInCharacters)
{
    EXPECT_EQ(MapSelectFallPopCtr::CharacterCount("冲锋迅猛，小心被包围。"), 11);
    EXPECT_EQ(MapSelectFallPopCtr::CharacterCount("Fast and sneaky"), 15);
    EXPECT_EQ(MapSelectFallPopCtr::CharacterCount(""), 0);
}

// Outer spaces and a leading minus are accepted; a plus sign, a fraction, an inner space, a
// full-width digit and a number too large for an int all give -1. As "-3" parses to -3, a caller
// has to ask for a level above zero, not merely for something other than -1.
TEST(LevelPrompt, OnlyAWholeNumberIsALevel)
{
    struct Case
    {
        const char* text;
        int level;
    };
    const Case cases[] = {
        {"7", 7},     {" 12 ", 12}, {"0", 0},         {"-3", -3},       {"abc", -1},
        {"", -1},     {"7a", -1},   {"3.5", -1},      {"+4", -1},       {"99999999999", -1},
        {"1 2", -1},  {"２", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JumpLevelPopCtr::ParseLevel(c.text), c.level) << "'" << c.text << "'";
}

TEST_F(ChapterWorld, TheDebugPromptSetsTheLevelOnlyForANumberAboveZeroAndStartsTheBattleAnyway)
{
    struct Case
    {
        const char* name;
        const char* typed; // null: closed without OK
        int level;
    };
    const Case cases[] = {
        {"a number", "7", 7}, {"letters", "abc", 3}, {"zero", "0", 3}, {"closed", nullptr, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would carry the previous case's battle over.
        battles = 0;
        TankLevelModel::SetCurrLv(3);
        // Play takes fuel, so it is filled up again for each case.
        GameData::SetEnergy(20);
        PluginManager::Instance()->SetNativeDebug(true);
        MapSelectPopCtr* pop = Open();
        ASSERT_NE(pop, nullptr);
        // Opening logs an event of its own; clearing here leaves the log to the press on Play.
        host::HostActivity::ClearLoggedEvents();
        pop->OnClickPlay();
        Run(0.8f);
        GameObject* go = GameObject::Find("/Canvas/HomeUI/TempJumpLevelPop(Clone)");
        ASSERT_NE(go, nullptr);
        auto* prompt = go->GetComponent<JumpLevelPopCtr>();
        EXPECT_EQ(battles, 0) << "the battle waits for the answer";
        EXPECT_EQ(host::HostActivity::loggedEvents().back().params->at("map_id_lv"), "Desert_3")
            << "the event names the level before the answer";
        if (c.typed)
        {
            prompt->txtInput->SetText(c.typed);
            prompt->OnClickOK();
        }
        else
            prompt->Close();
        Run(1.5f);
        EXPECT_EQ(TankLevelModel::CurrLv(), c.level);
        EXPECT_EQ(battles, 1);
        // The battle has replaced the home scene, which the next case needs for opening chapter
        // selection.
        SceneManager::LoadScene("HomeScene");
        Frames(2);
    }
}

TEST_F(ChapterWorld, ThePromptTakesTypedDigitsAndAnswersOnce)
{
    PluginManager::Instance()->SetNativeDebug(true);
    MapSelectPopCtr* pop = Open();
    ASSERT_NE(pop, nullptr);
    std::vector<int> answers;
    pop->ShowJumpLevelPop(nullptr);
    Run(0.8f);
    auto* prompt = GameObject::Find("/Canvas/HomeUI/TempJumpLevelPop(Clone)")->GetComponent<JumpLevelPopCtr>();
    // The callback is set once the popup stands and before anything answers, so the answers land
    // in the vector.
    prompt->OnCall = [&answers](int lv) { answers.push_back(lv); };
    prompt->txtInput->ActivateInputField();
    // Simulated text goes to the active field and is taken in during a frame, hence the activation
    // before it and the frame after it.
    Input::SimulateText("1x2");
    Frame();
    EXPECT_EQ(prompt->txtInput->text(), "12") << "the field takes digits only";
    prompt->OnClickOK();
    // Closing without OK answers -1, but here OK has already answered, so a second entry in the
    // vector would be an error.
    prompt->Close();
    Frames(2);
    EXPECT_EQ(answers, std::vector<int>{12});
    EXPECT_EQ(GameObject::Find("/Canvas/HomeUI/TempJumpLevelPop(Clone)"), nullptr);

    // Closed by its own button without OK: no level.
    pop->ShowJumpLevelPop(nullptr);
    Run(0.8f);
    GameObject* second = GameObject::Find("/Canvas/HomeUI/TempJumpLevelPop(Clone)");
    ASSERT_NE(second, nullptr);
    second->GetComponent<JumpLevelPopCtr>()->OnCall = [&answers](int lv) { answers.push_back(lv); };
    second->transform()->Find("Container/BtnClose")->gameObject()->GetComponent<ButtonEffect>()->onClick.Invoke();
    Frames(2);
    // The 12 is left from the first prompt; the close button adds -1, the value the parser also
    // gives for text that is no number.
    EXPECT_EQ(answers, (std::vector<int>{12, -1}));
}
} // namespace
