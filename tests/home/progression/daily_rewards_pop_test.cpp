/*
 * Drives the daily rewards popup over a small home screen built by hand, and reads back what it
 * pays, saves, logs and lays out. Each test first writes its progress with SaveProgress, which
 * also drops the model, then opens the popup, which is handed today's row from the freshly read
 * model. OpenAndWait runs long enough for the late buttons to take touches. Tests hold the popup
 * in a Ref, which turns false once the popup is destroyed, so closing can be checked without
 * touching a dead object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/popups/UnlockNewTankPopCtr.h"
#include "core/data/GameData.h"
#include "core/data/models/TankModel.h"
#include "core/data/models/DailyRewardsModel.h"
#include "core/data/models/FragmentModel.h"
#include "core/services/MyGameTimer.h"
#include "core/widgets/common/GameTipCtr.h"
#include "engine/host/HostActivity.h"
#include "engine/host/Network.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "home/progression/DailyRewardsPopCtr.h"
#include "home/shell/HomeTopBarCtr.h"
#include "platform/ads/PluginManager.h"
#include "tests/home/shell/home_fixture.h"

namespace
{
using namespace engine;
using host::HostActivity;
using host::Network;
using host::NetworkReachability;

// One day is enough to move the model on by a day.
constexpr int64_t kDay = 86400;

class DailyPopWorld : public hometest::HomeWorld
{
protected:
    // The language is set before the localization model is dropped, so the next read loads Chinese
    // texts, which some tests compare literally. The objects below stand in for the parts of the
    // home screen the popup reaches.
    void SetUp() override
    {
        HomeWorld::SetUp();
        Application::SetSystemLanguage(SystemLanguage::Chinese);
        LocalizationModel::ResetInstance();
        Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        // A debug host grants every video at once; offline refuses it at once.
        PluginManager::Instance()->SetNativeDebug(true);

        // The canvas and the HomeUICtr go on one object. Tests open popups through
        // HomeUICtr::Instance() and later look for the showcase among this object's children.
        GameObject* homeGo = GameObject::CreateWith<RectTransform>("HomeUI");
        homeGo->AddComponent<Canvas>();
        homeGo->AddComponent<HomeUICtr>();
        home = homeGo->transform();
        GameObject* barGo = GameObject::CreateWith<RectTransform>("TopBar", home);
        topBar = barGo->AddComponent<HomeTopBarCtr>();
        // The diamonds of a video reward fly to the top bar, so it gets a DiamondBar with an Icon.
        GameObject* diamondBar = GameObject::CreateWith<RectTransform>("DiamondBar", barGo->transform());
        GameObject::CreateWith<RectTransform>("Icon", diamondBar->transform());
        // Tips are hung under an object of this name, as the refused-video test checks.
        GameObject::CreateWith<RectTransform>("TopCanvas")->AddComponent<Canvas>();
        // Two frames let the new components start. What they hand over or log while starting is
        // then cleared, so the counts in the tests begin at zero.
        Frames(2);
        HomeUICtr::handOvers.clear();
        HostActivity::ClearLoggedEvents();
    }

    void TearDown() override
    {
        // The hook is static and would otherwise outlive the home screen it opens popups on. The
        // network is put back because one test goes offline.
        TankModel::OpenShowcaseHook = nullptr;
        Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        HomeWorld::TearDown();
    }

    // Puts the save on day index `day` of week group `group`, today not yet collected.
    static void SaveProgress(int group, int day)
    {
        // The group counts from 1 but the day from 0, so SaveProgress(1, 2) is the third day of
        // the first group. Deleting the time key makes today uncollected. The model is reset last,
        // because it must be read again from the new values.
        Prefs::SetInt(DailyRewardsModel::KEY_R_INDEX, group);
        Prefs::SetInt(DailyRewardsModel::KEY_DAILY_DAY, day);
        Prefs::DeleteKey(DailyRewardsModel::KEY_DAILRY_TIME);
        Prefs::DeleteKey(DailyRewardsModel::KEY_DAILY_ADVANCED);
        DailyRewardsModel::ResetInstance();
    }

    // Opened as the home screen opens it: a copy under the home screen, today's row handed over.
    DailyRewardsPopCtr* Open()
    {
        GameObject* pop = HomeUICtr::Instance()->OpenPopup(DailyRewardsPopCtr::kTemplatePath,
                                                           HomeUICtr::Placement::Local, 0);
        if (!pop)
            return nullptr;
        auto* ctr = pop->GetComponent<DailyRewardsPopCtr>();
        // Set right after the popup is made and before any frame runs, so that its opening already
        // finds today's row.
        ctr->TodayRewards = DailyRewardsModel::GetInstance().GetRewards();
        return ctr;
    }

    // Three seconds pass the point, about 2 s in, where the single-reward button starts to take
    // touches. A failed opening comes back as null and is caught by the caller's ASSERT_TRUE.
    DailyRewardsPopCtr* OpenAndWait()
    {
        DailyRewardsPopCtr* pop = Open();
        Run(3.0f);
        return pop;
    }

    // Keeps the order of logging, so tests can compare positions as well as count names.
    static std::vector<std::string> EventNames()
    {
        std::vector<std::string> out;
        for (const auto& e : HostActivity::loggedEvents())
            out.push_back(e.name);
        return out;
    }

    static int Count(const std::vector<std::string>& v, const std::string& s)
    {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }

    // Reads a card's text by child index: 1 is the grade and 2 the count.
    static std::string TextAt(Transform* card, int child)
    {
        return card->GetChild(child)->gameObject()->GetComponent<Text>()->text();
    }
    static std::string NameOf(Transform* card) { return card->Find("TextName")->gameObject()->GetComponent<Text>()->text(); }
    // The received mark is a card's last child, so this depends on nothing being added behind it.
    static bool MarkShown(Transform* card) { return card->GetChild(card->childCount() - 1)->gameObject()->activeSelf(); }

    Transform* home = nullptr;
    HomeTopBarCtr* topBar = nullptr;
};

TEST_F(DailyPopWorld, TodaysRewardIsPaidOncePerMultiplier)
{
    // Group 3 day 1: 5000 coins; day 3 of group 1: 30 diamonds; group 3 day 3: 4 of fragment 16.
    struct Case
    {
        // One row per reward kind and multiplier. coin, diamond and frag are the balances expected
        // afterwards, not the amounts paid. A null fragKey skips the fragment check.
        const char* name;
        int group, day;
        bool video;
        bool granted;
        int64_t coin;
        int diamond;
        const char* fragKey;
        int frag;
    };
    const int64_t coin0 = GameData::Coin();
    for (const Case& c : {
             Case{"coins x1", 3, 0, false, false, coin0 + 5000, 0, nullptr, 0},
             Case{"coins x2", 3, 0, true, true, coin0 + 10000, 0, nullptr, 0},
             Case{"diamonds x1", 1, 2, false, false, coin0, 30, nullptr, 0},
             Case{"diamonds x2", 1, 2, true, true, coin0, 60, nullptr, 0},
             Case{"fragments x2", 3, 2, true, true, coin0, 0, "frag16", 8},
         })
    {
        SCOPED_TRACE(c.name);
        // Balances are put back for every case, since the payout of the case before is still in
        // the save.
        GameData::SetCoin(coin0);
        GameData::SetDiamond(0);
        Prefs::DeleteKey("frag16");
        SaveProgress(c.group, c.day);
        const int ads = GameData::WatchAd();
        // A raw pointer would dangle after the close. The Ref makes both the guard before the
        // extra taps and the EXPECT_FALSE further down valid.
        Ref<DailyRewardsPopCtr> pop = OpenAndWait();
        ASSERT_TRUE(pop);
        if (c.video)
            pop->OnClickVideo();
        else
            pop->OnClickCollect();
        // Every further tap while closing is refused.
        if (pop)
        {
            // Both buttons are tried again. A second payout would show in the balances, and a
            // second granted video in the WatchAd count, which may rise by one at most.
            pop->OnClickCollect();
            pop->OnClickVideo();
        }
        Run(1.0f);
        EXPECT_FALSE(pop);
        EXPECT_EQ(GameData::Coin(), c.coin);
        EXPECT_EQ(GameData::Diamond(), c.diamond);
        if (c.fragKey)
        {
            // Four of fragment 16 doubled by the video: 4 * 2 = 8.
            EXPECT_EQ(Prefs::GetInt(c.fragKey, 0), c.frag);
        }
        EXPECT_EQ(GameData::WatchAd(), ads + (c.granted ? 1 : 0));
        // Today's date under this key is what marks the day as taken, which is why SaveProgress
        // deletes it.
        EXPECT_EQ(Prefs::GetString(DailyRewardsModel::KEY_DAILRY_TIME, ""), MyGameTimer::GetTodayDateString());
        EXPECT_TRUE(DailyRewardsModel::GetInstance().GetRewards()->Received);
    }
}

TEST_F(DailyPopWorld, RefusedVideoTipsAndPaysSingleAfterwards)
{
    SaveProgress(1, 2); // 30 diamonds
    GameData::SetDiamond(0);
    Ref<DailyRewardsPopCtr> pop = OpenAndWait();
    ASSERT_TRUE(pop);
    // Switched off only after the popup is open, so the video is the one thing refused.
    Network::SetInternetReachability(NetworkReachability::NotReachable);
    pop->OnClickVideo();
    Run(1.0f);
    ASSERT_TRUE(pop);
    EXPECT_FALSE(pop->isClosing());
    // The multiplier must still be 1 after the refusal, or the collect below would pay 60 instead
    // of 30.
    EXPECT_EQ(pop->bet, 1);
    EXPECT_EQ(GameData::Diamond(), 0);
    EXPECT_EQ(GameData::WatchAd(), 0);
    // The card keeps the doubled preview although x1 is what collect then pays.
    EXPECT_EQ(TextAt(pop->TodayCard(), 2), "x60");
    EXPECT_EQ(Count(EventNames(), "video_dailyrewards_success"), 0);
    ASSERT_NE(GameTipCtr::instance(), nullptr);
    EXPECT_EQ(GameTipCtr::instance()->gameObject()->transform()->parent()->gameObject()->name, "TopCanvas");

    pop->OnClickCollect();
    Run(1.0f);
    EXPECT_FALSE(pop);
    EXPECT_EQ(GameData::Diamond(), 30);
}

TEST_F(DailyPopWorld, DiamondsByVideoFlyToTheTopBarAndLogBeforePlayerInfo)
{
    SaveProgress(1, 2);
    GameData::SetDiamond(0);
    Ref<DailyRewardsPopCtr> pop = OpenAndWait();
    ASSERT_TRUE(pop);
    // Counted just before the tap. The three flying icons must be there straight after it, before
    // any frame runs.
    const int before = topBar->transform()->childCount();
    pop->OnClickVideo();
    EXPECT_EQ(topBar->transform()->childCount(), before + 3);
    Run(1.0f);
    EXPECT_FALSE(pop);
    EXPECT_EQ(GameData::Diamond(), 60);
    std::vector<std::string> names = EventNames();
    auto video = std::find(names.begin(), names.end(), "video_dailyrewards_success");
    auto info = std::find(names.begin(), names.end(), "player_info");
    ASSERT_NE(video, names.end());
    ASSERT_NE(info, names.end());
    // Both iterators point into the one names vector, so comparing them compares the order of
    // logging.
    EXPECT_LT(video, info);
    EXPECT_EQ(Count(names, "player_info"), 1);
    EXPECT_EQ(Count(HomeUICtr::handOvers, "GuideDrone"), 1);
}

TEST_F(DailyPopWorld, ClosingWithoutCollectingRecordsNothingButEndsTheChain)
{
    SaveProgress(1, 0);
    const int64_t coin = GameData::Coin();
    Ref<DailyRewardsPopCtr> pop = OpenAndWait();
    ASSERT_TRUE(pop);
    // The static instance is set while the popup is open and must be null after the close, so that
    // nobody reaches a destroyed popup.
    EXPECT_EQ(DailyRewardsPopCtr::Instance(), pop.get());
    pop->OnClickClose();
    // The blocker goes up in the same call, so no tap gets through while the popup fades out.
    EXPECT_TRUE(pop->block->activeSelf());
    Run(1.0f);
    EXPECT_FALSE(pop);
    EXPECT_EQ(DailyRewardsPopCtr::Instance(), nullptr);
    EXPECT_EQ(GameData::Coin(), coin);
    EXPECT_FALSE(Prefs::HasKey(DailyRewardsModel::KEY_DAILRY_TIME));
    EXPECT_EQ(Count(EventNames(), "player_info"), 1);
    EXPECT_EQ(Count(HomeUICtr::handOvers, "GuideDrone"), 1);
    // player_info is the last event of the close, so back() finds it. Its params are optional and
    // have to be asserted before they are read.
    const auto& info = HostActivity::loggedEvents().back();
    ASSERT_TRUE(info.params.has_value());
    EXPECT_EQ(info.params->at("coin"), std::to_string(coin));
    EXPECT_EQ(info.params->at("curr_tankid_lv"), "1_1");
    EXPECT_EQ(info.params->size(), 8u);
    // Not collected: the next opening offers the same day.
    EXPECT_FALSE(DailyRewardsModel::GetInstance().GetRewards()->Received);
    EXPECT_EQ(DailyRewardsModel::GetInstance().GetDay(), 0);
}

TEST_F(DailyPopWorld, GroupOneDayThreeMarksPastDaysAndPulsesToday)
{
    SaveProgress(1, 2);
    Ref<DailyRewardsPopCtr> pop = OpenAndWait();
    ASSERT_TRUE(pop);
    Transform* items = pop->itemsContainer.get();
    ASSERT_EQ(items->childCount(), 7);
    EXPECT_TRUE(MarkShown(items->GetChild(0)));
    EXPECT_TRUE(MarkShown(items->GetChild(1)));
    // Day index 2 is the third card: the cards before it carry the mark, while today's and the
    // later ones do not.
    Transform* today = items->GetChild(2);
    EXPECT_FALSE(MarkShown(today));
    EXPECT_EQ(NameOf(today), LocalizationModel::GetInstance().GetValue("dailypop_today"));
    EXPECT_GT(today->localScale().x, 1.0f); // pulsing above its resting scale
    for (int i = 3; i < 7; ++i)
        EXPECT_FALSE(MarkShown(items->GetChild(i))) << i;
    EXPECT_EQ(NameOf(items->GetChild(1)), "第2天");
    EXPECT_EQ(NameOf(items->GetChild(3)), "第4天");
    EXPECT_EQ(TextAt(items->GetChild(3), 2), "x3");
    // The tank of day 2 is already taken: its light is off.
    EXPECT_FALSE(items->GetChild(1)->Find("light")->gameObject()->activeSelf());
    // The first group has three columns, so card index 4 is in the middle of the second row and
    // index 6 alone in the third. The last card has its own x, 245, instead of the middle column's
    // 240.
    EXPECT_EQ(dynamic_cast<RectTransform*>(items->GetChild(6))->anchoredPosition(), Vector2(245, -444));
    EXPECT_EQ(dynamic_cast<RectTransform*>(items->GetChild(4))->anchoredPosition(), Vector2(240, -240));
    // The x2 button came up; the x1 action takes touches, half transparent.
    EXPECT_EQ(pop->btnVideo->transform()->localScale().x > 0.9f, true);
    EXPECT_TRUE(pop->btnCollect->Interactive());
    EXPECT_EQ(Count(EventNames(), "view_showpop_dailyrewards"), 1);
}

// A tank's or drone's picture is wider than its card: drawn at its native size its level badge and
// chevrons hung over the card's edges (the day-2 tank, the day-7 drone). Taken or today, every
// picture lies inside its card.
TEST_F(DailyPopWorld, EveryPictureLiesInsideItsCard)
{
    // These days show the day-2 tank as upcoming, today's and taken, and the day-7 drone as
    // upcoming and today's.
    for (int day : {0, 1, 6})
    {
        SaveProgress(1, day);
        Ref<DailyRewardsPopCtr> pop = OpenAndWait();
        ASSERT_TRUE(pop);
        Transform* items = pop->itemsContainer.get();
        ASSERT_EQ(items->childCount(), 7);
        for (int i = 0; i < 7; ++i)
        {
            auto* card = dynamic_cast<RectTransform*>(items->GetChild(i));
            auto* icon = dynamic_cast<RectTransform*>(card->Find("Icon"));
            ASSERT_NE(icon, nullptr) << i;
            ASSERT_NE(icon->gameObject()->GetComponent<Image>()->sprite(), nullptr) << i;
            // The drawn half size. The scale is taken from x for both axes, so it counts on the
            // picture being scaled evenly.
            const Vector2 half = icon->sizeDelta() * (icon->localScale().x / 2);
            const Vector2 at = icon->anchoredPosition();
            const Vector2 room = card->sizeDelta() / 2;
            // Offset from the card's centre plus half the picture must stay within half the card.
            // A picture 100 wide at scale 0.8 and 5 off centre reaches 45, so the card must be at
            // least 90 wide.
            EXPECT_LE(std::abs(at.x) + half.x, room.x) << "day " << day + 1 << ", card " << i + 1;
            EXPECT_LE(std::abs(at.y) + half.y, room.y) << "day " << day + 1 << ", card " << i + 1;
        }
        // Closed and run out before the next day opens, so each round measures its own popup.
        pop->OnClickClose();
        Run(1.0f);
    }
}

// A fragment's picture keeps clear of its grade above and its count below, in the first group's
// three columns and a later group's four: at its native size the grade read over the picture's top
// and the count over its quality dots.
TEST_F(DailyPopWorld, AFragmentsPictureKeepsClearOfItsGradeAndCount)
{
    for (int group : {1, 3})
    {
        SCOPED_TRACE("group " + std::to_string(group));
        SaveProgress(group, 0);
        Ref<DailyRewardsPopCtr> pop = OpenAndWait();
        ASSERT_TRUE(pop);
        Transform* items = pop->itemsContainer.get();
        int fragments = 0;
        for (int i = 0; i < items->childCount(); ++i)
        {
            Transform* card = items->GetChild(i);
            auto* grade = dynamic_cast<RectTransform*>(card->Find("TextLevel"));
            auto* count = dynamic_cast<RectTransform*>(card->Find("TextCount"));
            auto* icon = dynamic_cast<RectTransform*>(card->Find("Icon"));
            // Only fragment cards have an active grade, so the others are skipped. The counter
            // below makes sure that some card was really measured and the test cannot pass on
            // none.
            if (!grade || !grade->gameObject()->activeSelf() || !count || !icon)
                continue;
            ++fragments;
            // y grows upwards, so the picture's top edge must stay at or below the grade's lower
            // edge, and its bottom edge at or above the count's upper edge.
            const float half = icon->sizeDelta().y * icon->localScale().y / 2;
            const float top = icon->anchoredPosition().y + half, bottom = icon->anchoredPosition().y - half;
            EXPECT_LE(top, grade->anchoredPosition().y - grade->sizeDelta().y / 2) << "card " << i + 1;
            EXPECT_GE(bottom, count->anchoredPosition().y + count->sizeDelta().y / 2) << "card " << i + 1;
            EXPECT_LE(grade->anchoredPosition().y + grade->sizeDelta().y / 2,
                      dynamic_cast<RectTransform*>(card)->sizeDelta().y / 2)
                << "card " << i + 1 << ": the grade left its card";
        }
        EXPECT_GT(fragments, 0);
        pop->OnClickClose();
        Run(1.0f);
    }
}

// A card's day, count and grade each fit on one line of their card in both languages, today's
// taken or not: an English "Claimed today" wrapped onto the count below and out of the card.
TEST_F(DailyPopWorld, CardTextsFitOnOneLineInBothLanguages)
{
    for (SystemLanguage language : {SystemLanguage::Chinese, SystemLanguage::English})
        for (bool taken : {false, true})
        {
            // The new language takes effect only once both models are dropped, because they hold
            // texts already read in the old one.
            Application::SetSystemLanguage(language);
            LocalizationModel::ResetInstance();
            FragmentModel::ResetInstance();
            SaveProgress(1, 3);
            // Collected through the model before the popup opens, so it comes up with today
            // already taken.
            if (taken)
                DailyRewardsModel::GetInstance().Collect(*DailyRewardsModel::GetInstance().GetRewards(), 1);
            Ref<DailyRewardsPopCtr> pop = OpenAndWait();
            ASSERT_TRUE(pop);
            Transform* items = pop->itemsContainer.get();
            ASSERT_EQ(items->childCount(), 7);
            // Covers the first six cards. The seventh, the last of the week, is left out.
            for (int i = 0; i < 6; ++i)
                for (const char* name : {"TextName", "TextCount", "TextLevel"})
                {
                    Transform* t = items->GetChild(i)->Find(name);
                    Text* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
                    if (!text || !t->gameObject()->activeInHierarchy())
                        continue;
                    // The preferred width is what the text needs on a single line, so a text no
                    // wider than its box does not wrap.
                    const float room = dynamic_cast<RectTransform*>(t)->rect().width;
                    EXPECT_LE(text->preferredWidth(), room)
                        << (language == SystemLanguage::English ? "en" : "zh") << (taken ? ", taken" : "") << ": card "
                        << i + 1 << " " << name << " reads \"" << text->text() << "\"";
                }
            // Destroyed outright instead of closed, which skips the closing animation. One frame
            // then passes before the next round.
            DestroyImmediate(pop->gameObject());
            Frames(1);
        }
}

TEST_F(DailyPopWorld, ButtonsComeInLateAfterTheMaskAndTheTitleSettles)
{
    SaveProgress(1, 0);
    Ref<DailyRewardsPopCtr> pop = Open();
    ASSERT_TRUE(pop);
    Frames(2); // the opening's first frame, then the grid
    // Read once the grid is laid out and before the title moves, as the base for the 80 it comes
    // down.
    const Vector2 titleAt = dynamic_cast<RectTransform*>(pop->titleBar->transform())->anchoredPosition();
    Run(0.15f);
    ASSERT_NEAR(pop->mask->color().a, 0.7f, 1e-3f);
    EXPECT_FALSE(pop->block->activeSelf());
    EXPECT_EQ(pop->titleBar->alpha(), 0.0f);
    // One second after the first two frames: the x2 button has reached full size and the title is
    // in place, while the x1 action is still dead.
    Run(0.85f);
    EXPECT_NEAR(pop->btnVideo->transform()->localScale().x, 1.0f, 0.02f);
    EXPECT_FALSE(pop->btnCollect->Interactive());
    EXPECT_EQ(pop->titleBar->alpha(), 1.0f);
    EXPECT_EQ(dynamic_cast<RectTransform*>(pop->titleBar->transform())->anchoredPosition(),
              Vector2(titleAt.x, titleAt.y - 80));
    // Now 2.05 s in. The x1 action takes touches although its text stays at half opacity.
    Run(1.05f);
    EXPECT_TRUE(pop->btnCollect->Interactive());
    EXPECT_NEAR(pop->btnCollect->gameObject()->GetComponent<Text>()->color().a, 0.5f, 1e-3f);
}

TEST_F(DailyPopWorld, LaterGroupsLayFourColumnsAndShowFragmentGrades)
{
    SaveProgress(3, 2);
    Ref<DailyRewardsPopCtr> pop = OpenAndWait();
    ASSERT_TRUE(pop);
    Transform* items = pop->itemsContainer.get();
    ASSERT_EQ(items->childCount(), 7);
    // Four columns 130 apart starting at 50, so the fourth is at 50 + 3 * 130 = 440 and the fifth
    // card wraps back to 50. The second row lies 180 below the first.
    const float xs[] = {50, 180, 310, 440, 50, 180, 310};
    for (int i = 0; i < 7; ++i)
    {
        auto* card = dynamic_cast<RectTransform*>(items->GetChild(i));
        EXPECT_EQ(card->anchoredPosition(), Vector2(xs[i], i < 4 ? -60.0f : -240.0f)) << i;
    }
    EXPECT_EQ(pop->container->sizeDelta().y, 800);
    // Day 3: four of fragment 16, with its grade name.
    Transform* frag = items->GetChild(2);
    EXPECT_TRUE(frag->GetChild(1)->gameObject()->activeSelf());
    EXPECT_FALSE(TextAt(frag, 1).empty());
    EXPECT_EQ(TextAt(frag, 2), "x4");
    // A coin day shows no grade.
    EXPECT_FALSE(items->GetChild(0)->GetChild(1)->gameObject()->activeSelf());
}

TEST_F(DailyPopWorld, TankDayOffersOnlyReceiveAndHandsOverToTheShowcase)
{
    SaveProgress(1, 1); // day 2: tank 2
    Ref<DailyRewardsPopCtr> pop = OpenAndWait();
    ASSERT_TRUE(pop);
    // A tank cannot be doubled, so the x1 action is hidden, and the video button loses its icon
    // and serves as a plain receive button.
    EXPECT_FALSE(pop->btnCollect->gameObject()->activeSelf());
    EXPECT_FALSE(pop->btnVideo->transform()->Find("Icon")->gameObject()->activeSelf());
    EXPECT_EQ(dynamic_cast<RectTransform*>(pop->btnVideo->transform())->anchoredPosition().y, 114);

    // The tank is celebrated by the showcase over the home screen; the drone step follows its close.
    pop->OnClickVideo();
    // The popup is gone and the tank unlocked, yet no ad is counted: on such a day the video
    // button's handler pays without a video.
    Run(1.0f);
    EXPECT_FALSE(pop);
    EXPECT_TRUE(GameData::IsTankUnlocked(2));
    EXPECT_EQ(GameData::WatchAd(), 0);
    Ref<UnlockNewTankPopCtr> showcase(home->gameObject()->GetComponentInChildren<UnlockNewTankPopCtr>());
    ASSERT_TRUE(showcase);
    EXPECT_EQ(showcase->NewTankId, 2);
    EXPECT_FALSE(showcase->IsDrone);
    // The drone step must wait while the showcase is up. It is counted once only after the
    // showcase has closed, or the two would overlap.
    EXPECT_EQ(Count(HomeUICtr::handOvers, "GuideDrone"), 0);
    Run(1.0f);
    showcase->OnClickClose();
    Run(0.3f);
    EXPECT_FALSE(showcase);
    EXPECT_EQ(Count(HomeUICtr::handOvers, "GuideDrone"), 1);
}

TEST_F(DailyPopWorld, ATankUnlockedByVideosAtHomeIsCelebratedOverTheHomeScreen)
{
    // Calls the hook directly instead of unlocking through videos. It was installed while the home
    // screen started in SetUp, and calling it without that would fail.
    TankModel::OpenShowcaseHook({4, false});
    auto* showcase = home->gameObject()->GetComponentInChildren<UnlockNewTankPopCtr>();
    ASSERT_NE(showcase, nullptr);
    EXPECT_EQ(showcase->NewTankId, 4);
    EXPECT_EQ(showcase->transform()->localPosition().z, UnlockNewTankPopCtr::kPopZ);
}

TEST_F(DailyPopWorld, AlreadyTakenTodayShowsTheMarkAndNoButtons)
{
    SaveProgress(1, 2);
    DailyRewardsModel::GetInstance().Collect(*DailyRewardsModel::GetInstance().GetRewards(), 1);
    // Read after the collect, so it already holds the day's 30 diamonds and any second payout
    // would show as a difference.
    const int diamonds = GameData::Diamond();
    Ref<DailyRewardsPopCtr> pop = OpenAndWait();
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->receivedFlag->gameObject()->activeSelf());
    EXPECT_FALSE(pop->btnVideo->gameObject()->activeSelf());
    EXPECT_FALSE(pop->btnCollect->gameObject()->activeSelf());
    Transform* today = pop->itemsContainer->GetChild(2);
    EXPECT_TRUE(MarkShown(today));
    EXPECT_EQ(NameOf(today), LocalizationModel::GetInstance().GetValue("dailypop_today_received"));
    // The handlers are called straight past the hidden buttons, so the popup itself has to refuse
    // a day already taken.
    pop->OnClickCollect();
    pop->OnClickVideo();
    Run(1.0f);
    EXPECT_EQ(GameData::Diamond(), diamonds);
}

TEST_F(DailyPopWorld, WeekRollsOverToTheNextGroupAfterDaySeven)
{
    SaveProgress(1, 6);
    Ref<DailyRewardsPopCtr> pop = OpenAndWait();
    ASSERT_TRUE(pop);
    // Row ids count from 1, so day index 6 is row 7.
    EXPECT_EQ(pop->TodayRewards->id, 7);
    pop->OnClickVideo(); // drone 4: taken single
    Run(1.0f);
    EXPECT_TRUE(GameData::IsDroneUnlocked(4));

    // The day is taken first and the clock moved on afterwards, since the next day comes up only
    // after a collected one. GetRewards is then asked before the group index is read, and it
    // returns row 1 of group 2.
    Clock::Advance(kDay);
    DailyRewardsVO* next = DailyRewardsModel::GetInstance().GetRewards();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(DailyRewardsModel::GetInstance().RewardGroupIndex(), 2);
    EXPECT_EQ(next->id, 1);
    EXPECT_FALSE(next->Received);
    Ref<DailyRewardsPopCtr> again = OpenAndWait();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->itemsContainer->childCount(), 7);
    // The second group already uses four columns: card index 3 is still in the first row at x =
    // 440, where three columns would have wrapped it to the second.
    EXPECT_EQ(dynamic_cast<RectTransform*>(again->itemsContainer->GetChild(3))->anchoredPosition(), Vector2(440, -60));
}
} // namespace
