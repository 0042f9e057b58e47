// The rank list: one group per rank, reward views only inside the visible band, borrowed from the
// shared pool and all given back on close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/data/GameConst.h"
#include "core/data/GameData.h"
#include "core/data/models/FragmentModel.h"
#include "core/data/models/PlayerModel.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/GameUtil.h"
#include "core/services/pool/VexelPoolManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/App.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/host/Host.h"
#include "engine/host/HostActivity.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderLoaders.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/store/Prefs.h"
#include "legibility.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "home/progression/MilitaryRankGroup.h"
#include "home/progression/MilitaryRankItem.h"
#include "home/progression/MilitaryRankPopCtr.h"
#include "tests/support/support.h"

namespace
{
using namespace engine;

// Ids of "military_rewards": 1 = 30 diamonds, 2 = 2000 coins, 4 = 5 of fragment 1.
constexpr int kDiamond = 1;
constexpr int kCoin = 2;
constexpr int kFrag = 4;
// Has to stay out of the reward table, since the layout test needs an id whose lookup finds
// nothing.
constexpr int kMissing = 999;
// The name under which the shared pool files the reward views; Waiting asks for the pool's idle
// count by this name.
const char* kItemName = "Item";

// One rank of a test list. UseRanks derives the level, experience and name from its position, so a
// test states only the reward ids.
struct RankSpec
{
    std::vector<int> rewards;
};

// Builds a store, a camera, a canvas and the shared view pool, and lets a test replace the shipped
// ranks with its own. The pool belongs to the scene and not to the popup, so the tests can watch
// views go out and come back over several openings.
class RankListTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 750;
    static constexpr int kHeight = 1334;

    void SetUp() override
    {
        Prefs::Open(testsupport::MakeTempDir("rank-list"));
        host::Host::Reset();
        // The event log is static, and the tutorial test expects exactly one entry, so older ones
        // have to go.
        host::HostActivity::ClearLoggedEvents();
        Application::SetPlatform(RuntimePlatform::Android);
        Application::SetSystemLanguage(SystemLanguage::English);
        LocalizationModel::ResetInstance();
        // UseRanks changes the instance in place, so each test starts from a new one with the
        // shipped reward table.
        PlayerModel::ResetInstance();
        FragmentModel::ResetInstance();
        Time::SetTimeScale(1);
        Input::Install();
        Screen::SetResolution(kWidth, kHeight, false);
        RegisterRenderLoaders();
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
        // Made here so that it outlives any popup. The closing and reopening test depends on that.
        pool = GameObject::Create("VexelPoolManager")->AddComponent<VexelPoolManager>();
        // One step lets the new scene objects start before a test adds a popup to them.
        app.Step(1.0f / 60.0f);
    }

    void TearDown() override
    {
        // Drops the test's rank list, which would otherwise stay in the singleton for later tests.
        PlayerModel::ResetInstance();
        FragmentModel::ResetInstance();
        Application::SetSystemLanguage(SystemLanguage::Chinese);
        LocalizationModel::ResetInstance();
        host::Host::Reset();
        Prefs::Close();
    }

    // Ranks of 100 experience each after the first (rank k starts at 100 (k - 1)).
    static void UseRanks(const std::vector<RankSpec>& specs)
    {
        PlayerModel& model = PlayerModel::GetInstance();
        // Replaces the ranks only. The reward rows stay as shipped, so the ids in the specs are
        // looked up in the real table.
        model.AllPlayers.clear();
        int total = 0;
        for (size_t i = 0; i < specs.size(); ++i)
        {
            PlayerVO row;
            row.level = static_cast<int>(i) + 1;
            // This is the step needed to reach the rank from the one before, while _totalExp below
            // is the running sum. Rank 4 therefore has a step of 100 and a total of 300.
            row.exp = i == 0 ? 0 : 100;
            row.military_rank = "rank " + std::to_string(row.level);
            row.rewards = specs[i].rewards;
            total += row.exp;
            row._totalExp = total;
            model.AllPlayers.push_back(row);
        }
    }
    // Twelve ranks of three rewards: groups of 263, more than a screen.
    static void UseLongList() { UseRanks(std::vector<RankSpec>(12, RankSpec{{kCoin, kDiamond, kFrag}})); }

    // Returns before any frame has run, so a test can still set an atlas or watch the popup slide
    // in. It hides the engine function of the same name, which is why the call below is qualified.
    MilitaryRankPopCtr* Instantiate()
    {
        GameObject* prefab = Resources::Load<GameObject>(MilitaryRankPopCtr::kTemplatePath);
        if (!prefab)
            return nullptr;
        GameObject* go = engine::Instantiate(prefab, canvas, false);
        return go->GetComponent<MilitaryRankPopCtr>();
    }
    // One second is enough for the slide to finish and the visible slots to receive their views. A
    // null result is passed on for the caller to assert.
    MilitaryRankPopCtr* Open()
    {
        MilitaryRankPopCtr* pop = Instantiate();
        app.StepSeconds(1.0f);
        return pop;
    }

    // Counts the slots that currently hold a view. A slot keeps its position and reward while its
    // view is away, so the list has one number per group even far off screen.
    static std::vector<int> ViewsPerGroup(const MilitaryRankPopCtr& pop)
    {
        std::vector<int> out;
        for (const auto& g : pop.groups())
        {
            int n = 0;
            for (const auto& item : g->Items())
                n += item.itemCtr ? 1 : 0;
            out.push_back(n);
        }
        return out;
    }
    // Collects the views by address, which makes it possible to tell a reused view from a new one.
    // A view held by two slots would count once.
    static std::set<const MilitaryRankItem*> Views(const MilitaryRankPopCtr& pop)
    {
        std::set<const MilitaryRankItem*> out;
        for (const auto& g : pop.groups())
            for (const auto& item : g->Items())
                if (item.itemCtr)
                    out.insert(item.itemCtr.get());
        return out;
    }
    // Moves the content as a drag would; the scroll view reports it in its late update.
    void ScrollTo(MilitaryRankPopCtr& pop, float y)
    {
        // A larger y moves the content up and so scrolls further down the list; x is left as it
        // was.
        RectTransform* content = pop.rankContainer->content();
        content->SetAnchoredPosition({content->anchoredPosition().x, y});
        app.StepFrames(2);
    }
    // The views lying idle in the pool. Added to those in the slots, this gives all the views
    // made.
    int Waiting() const { return pool->WaitingCount(kItemName); }

    // Packs white images of 2 by 2 pixels, hence four colours each, because the tests compare
    // sprites by name and not by picture.
    static std::shared_ptr<SpriteAtlas> Atlas(const std::vector<std::string>& names)
    {
        std::vector<SpriteAtlas::Image> images;
        for (const std::string& n : names)
            images.push_back({n, 2, 2, std::vector<Color32>(4, Color32(255, 255, 255, 255))});
        return SpriteAtlas::Pack("test", images);
    }

    // Declared first, so it exists before SetUp creates any object. The pointers below do not own
    // what they refer to.
    App app;
    Transform* canvas = nullptr;
    VexelPoolManager* pool = nullptr;
};

TEST_F(RankListTest, GroupsStackByTheirRewardRowsAndItemsSitInColumns)
{
    // Heights: no rewards or one row 263, two rows 463. A reward id the table lacks still counts
    // toward the layout but gets no slot.
    UseRanks({{{}}, {{kCoin}}, {{kCoin, kDiamond}}, {{kCoin, kDiamond, kFrag}}, {{kCoin, kDiamond, kFrag, kCoin, kDiamond}},
              {{kCoin, kMissing}}});
    MilitaryRankPopCtr* pop = Open();
    ASSERT_TRUE(pop);
    // Checked before the loop, which indexes the groups by the position of each case.
    ASSERT_EQ(pop->groups().size(), 6u);

    struct Case
    {
        float height; // group rect, gap excluded
        float y;
        std::vector<Vector2> slots;
    };
    const float a = MilitaryRankGroup::kColumnStep;
    // Each y is minus the heights above it, a gap of 3 included. Four groups of 263 put the fifth
    // at -1052, and its own 463 puts the sixth at -1515. Rows of three start at 0, a pair is
    // centred at half and one and a half steps, and a single reward sits at one step. The last
    // rank is laid out as a pair, but its missing id leaves only the first of the two places.
    const Case cases[] = {
        {260, 0, {}},
        {260, -263, {{a, -87}}},
        {260, -526, {{a / 2, -87}, {3 * a / 2, -87}}},
        {260, -789, {{0, -87}, {a, -87}, {2 * a, -87}}},
        {460, -1052, {{0, -87}, {a, -87}, {2 * a, -87}, {0, -287}, {a, -287}}},
        {260, -1515, {{a / 2, -87}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE("rank " + std::to_string(i + 1));
        const MilitaryRankGroup* g = pop->groups()[i].get();
        auto* rt = dynamic_cast<RectTransform*>(g->transform());
        EXPECT_FLOAT_EQ(rt->sizeDelta().y, cases[i].height);
        EXPECT_FLOAT_EQ(rt->sizeDelta().x, kWidth);
        EXPECT_FLOAT_EQ(rt->anchoredPosition().y, cases[i].y);
        // Checked before the slots are indexed. For the last rank it also shows that an id without
        // a row gets no slot.
        ASSERT_EQ(g->Items().size(), cases[i].slots.size());
        for (size_t k = 0; k < cases[i].slots.size(); ++k)
        {
            EXPECT_FLOAT_EQ(g->Items()[k].pos.x, cases[i].slots[k].x) << "slot " << k;
            EXPECT_FLOAT_EQ(g->Items()[k].pos.y, cases[i].slots[k].y) << "slot " << k;
        }
        EXPECT_EQ(g->txtRank->text(), "rank " + std::to_string(i + 1));
    }
    // Content: every group plus the tail.
    EXPECT_FLOAT_EQ(pop->rankContainer->content()->sizeDelta().y, 263 * 5 + 463 + 200);
}

TEST_F(RankListTest, ReachedRanksShowNoLockAndTheHeaderShowsTheCurrentRank)
{
    struct Case
    {
        const char* name;
        int exp;
        int level;
        const char* text;
        float fill; // of the 500 wide bar
    };
    // At 250 the player is in rank 3, which starts at 200, so 50 of 100 are done and the bar fills
    // 250 of 500. At 1350 rank 12, which starts at 1100, shows 250/100 while the bar stays at 500.
    const Case cases[] = {
        {"start", 0, 1, "0/100", 0},
        {"half way to rank 4", 250, 3, "50/100", 250},
        // The top rank's need is its own step: the text runs past it, the bar stops full.
        {"past the top rank", 1350, 12, "250/100", 500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The model is reset and filled before the popup exists, because the popup builds its
        // groups from the list.
        PlayerModel::ResetInstance();
        UseLongList();
        GameData::SetPlayerExp(c.exp);
        // Instantiate and not Open, because the atlas has to be in place before the popup draws
        // its header.
        MilitaryRankPopCtr* pop = Instantiate();
        ASSERT_TRUE(pop);
        std::vector<std::string> names;
        for (int i = 1; i <= 12; ++i)
            names.push_back("rank" + std::to_string(i));
        pop->rankAtlas = Atlas(names);
        app.StepSeconds(1.0f);

        auto* badge = pop->topBar->Find(MilitaryRankPopCtr::kBadgePath)->gameObject()->GetComponent<Image>();
        ASSERT_TRUE(badge->sprite());
        EXPECT_EQ(badge->sprite()->name, "rank" + std::to_string(c.level));
        EXPECT_EQ(pop->currRank->text->text(), c.text);
        EXPECT_FLOAT_EQ(pop->currRank->target->sizeDelta().x, c.fill);
        // A rank is locked when its level is above the player's. With 250 experience ranks 1 to 3
        // are open and 4 to 12 locked.
        for (const auto& g : pop->groups())
            EXPECT_EQ(g->lockGroup->gameObject()->activeSelf(), g->Data->level > c.level) << "rank " << g->Data->level;

        // Removed at once, so the old popup is gone before the next round replaces the ranks it
        // shows.
        DestroyImmediate(pop->gameObject());
    }
}

TEST_F(RankListTest, OnlySlotsInTheVisibleBandHoldPooledViews)
{
    UseLongList();
    MilitaryRankPopCtr* pop = Open();
    ASSERT_TRUE(pop);
    ASSERT_TRUE(pop->isOpen());
    // The band is the canvas less 100; slot k of group g sits at -263 g - 117 in the content.
    // At the top: groups 0 to 4 (down to -1169, inside -1264).
    EXPECT_EQ(ViewsPerGroup(*pop), (std::vector<int>{3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0}));
    // Five groups of three views are out. The rest of the pool has to lie idle, so views are made
    // up to the pool size and not per slot.
    EXPECT_EQ(Waiting(), MilitaryRankPopCtr::kPoolSize - 15);
    const std::set<const MilitaryRankItem*> first = Views(*pop);
    for (const auto& g : pop->groups())
        for (const auto& item : g->Items())
            if (item.itemCtr)
            {
                EXPECT_TRUE(item.itemCtr->gameObject()->activeInHierarchy());
                // A view taken from the pool has to be moved under its new group and set to the
                // slot's position, or it would stay where it was last used.
                EXPECT_EQ(item.itemCtr->transform()->parent(), g->itemContainer.get());
                EXPECT_EQ(dynamic_cast<RectTransform*>(item.itemCtr->transform())->anchoredPosition(), item.pos);
            }

    // 1500 down: groups 5 to 10; the first five gave theirs back.
    ScrollTo(*pop, 1500);
    EXPECT_EQ(ViewsPerGroup(*pop), (std::vector<int>{0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 0}));
    // Six groups now need 18 views, three more than at the top, and the pool still covers them.
    EXPECT_EQ(Waiting(), MilitaryRankPopCtr::kPoolSize - 18);

    // Back to the top: the same pooled views serve again, nothing new was made.
    ScrollTo(*pop, 0);
    EXPECT_EQ(ViewsPerGroup(*pop), (std::vector<int>{3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0}));
    std::set<const MilitaryRankItem*> again = Views(*pop);
    std::set<const MilitaryRankItem*> all = first;
    ScrollTo(*pop, 1500);
    for (const MilitaryRankItem* v : Views(*pop))
        all.insert(v);
    // The union of the views seen at both scroll positions can be no larger than the pool, which
    // would fail if scrolling made new ones.
    EXPECT_LE(all.size(), static_cast<size_t>(MilitaryRankPopCtr::kPoolSize));
    // Views in use and views waiting have to add up to the pool size; a lost view or one shared by
    // two slots would make the sum too small.
    EXPECT_EQ(Waiting() + static_cast<int>(Views(*pop).size()), MilitaryRankPopCtr::kPoolSize);
}

TEST_F(RankListTest, ClosingGivesEveryViewBackAndAReopeningAddsNone)
{
    UseLongList();
    GameData::SetPlayerExp(0);
    // A reference and not a plain pointer, because it turns false when the popup is destroyed and
    // the test asks exactly that.
    Ref<MilitaryRankPopCtr> pop(Open());
    ASSERT_TRUE(pop);
    // Closes from the middle of the list, so the views to return are not simply those handed out
    // at the opening.
    ScrollTo(*pop, 700);
    ASSERT_GT(Views(*pop).size(), 0u);

    pop->OnClickBack();
    // The block is up as soon as closing starts, while the popup itself still exists.
    EXPECT_TRUE(pop->block->activeSelf());
    app.StepSeconds(1.0f);
    EXPECT_FALSE(pop);
    // The slots' views have to go back before the popup is destroyed, since they would be
    // destroyed with it as its children.
    EXPECT_EQ(Waiting(), MilitaryRankPopCtr::kPoolSize);

    // The pool outlives the popup: a second opening finds its 20 views and makes no more.
    Ref<MilitaryRankPopCtr> second(Open());
    ASSERT_TRUE(second);
    EXPECT_EQ(Waiting() + static_cast<int>(Views(*second).size()), MilitaryRankPopCtr::kPoolSize);
}

TEST_F(RankListTest, EachViewShowsTheRewardOfItsSlot)
{
    UseRanks({{{kCoin, kDiamond, kFrag}}, {{kFrag}}});
    MilitaryRankPopCtr* pop = Open();
    ASSERT_TRUE(pop);
    LocalizationModel& texts = LocalizationModel::GetInstance();
    // Fragment 1 is the one that reward row 4 pays.
    const FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(1);
    ASSERT_TRUE(frag);
    int checked = 0;
    for (const auto& g : pop->groups())
        for (const auto& item : g->Items())
        {
            // Both groups fit inside the visible band, so no slot may be without a view.
            ASSERT_TRUE(item.itemCtr);
            const MilitaryRankItem* view = item.itemCtr.get();
            // Compares pointers: the view has to show the very row its slot refers to.
            EXPECT_EQ(view->Data(), item.rewardVO);
            EXPECT_EQ(view->txtCount->text(), "x" + GameUtil::ToShort(item.rewardVO->count));
            if (item.rewardVO->type == GameConst::REWARD_TYPE_FRAG)
            {
                EXPECT_EQ(view->txtTitle->text(), texts.GetValue("comm_frag_name", {frag->name}));
                EXPECT_EQ(view->txtLevel->text(), frag->_level);
            }
            ++checked;
        }
    // Three slots and one make four. Without this count, empty groups would let the loops pass
    // without checking anything.
    EXPECT_EQ(checked, 4);
}

// Every reward's picture lies inside its card and below a fragment's quality: at its native size a
// fragment's picture reached into its quality label, which read over the picture's top.
TEST_F(RankListTest, EveryPictureKeepsBelowItsQualityInsideItsCard)
{
    UseRanks({{{kCoin, kDiamond, kFrag}}, {{kFrag}}});
    MilitaryRankPopCtr* pop = Open();
    ASSERT_TRUE(pop);
    int checked = 0;
    for (const auto& g : pop->groups())
        for (const auto& item : g->Items())
        {
            ASSERT_TRUE(item.itemCtr);
            const MilitaryRankItem* view = item.itemCtr.get();
            SCOPED_TRACE(item.rewardVO->type);
            auto* card = static_cast<RectTransform*>(view->transform());
            auto* icon = static_cast<RectTransform*>(view->icon->transform());
            auto* quality = static_cast<RectTransform*>(view->txtLevel->transform());
            ASSERT_TRUE(view->icon->sprite());
            // Positions are compared as offsets from the card's centre, so half a size added to a
            // position gives an edge.
            const Vector2 half = icon->sizeDelta() / 2, room = card->sizeDelta() / 2;
            // The absolute value covers the left and right edges at once.
            EXPECT_LE(std::abs(icon->anchoredPosition().x) + half.x, room.x);
            EXPECT_LE(icon->anchoredPosition().y + half.y, room.y);
            if (item.rewardVO->type == GameConst::REWARD_TYPE_FRAG)
            {
                // The picture's top edge may touch the bottom edge of the quality label but not
                // pass it.
                EXPECT_LE(icon->anchoredPosition().y + half.y,
                          quality->anchoredPosition().y - quality->sizeDelta().y / 2);
                // The label has to stay inside the card as well, so pushing it up out of the
                // picture's way cannot satisfy the check above.
                EXPECT_LE(quality->anchoredPosition().y + quality->sizeDelta().y / 2, room.y);
            }
            ++checked;
        }
    EXPECT_EQ(checked, 4);
}

// A fragment's quality reads on its card, whichever quality tints it: white on the light grey of a
// common card did not.
TEST_F(RankListTest, EveryQualityReadsOnItsCard)
{
    UseRanks({{{kCoin, kDiamond, kFrag}}, {{kFrag}}});
    MilitaryRankPopCtr* pop = Open();
    ASSERT_TRUE(pop);
    int checked = 0;
    for (const auto& g : pop->groups())
        for (const auto& item : g->Items())
        {
            ASSERT_TRUE(item.itemCtr);
            const MilitaryRankItem* view = item.itemCtr.get();
            // Coin and diamond cards carry no quality text, so there is nothing to read on them.
            if (item.rewardVO->type != GameConst::REWARD_TYPE_FRAG)
                continue;
            // The tint of the card's own image is the background that the label is read against.
            const Color card = view->gameObject()->GetComponent<Image>()->color();
            EXPECT_EQ(legibility::WhyUnreadable(*view->txtLevel, card), "");
            // Every other quality's tint too, on the same pooled view.
            for (const FragmentVO& f : FragmentModel::GetInstance().AllFragments)
                EXPECT_EQ(legibility::WhyUnreadable(*view->txtLevel, Color(f._color)), "") << f._level;
            ++checked;
        }
    // Two of the four slots hold fragments, one in each group, so this shows the check did run.
    EXPECT_EQ(checked, 2);
}

TEST_F(RankListTest, APooledViewIsRestyledForEachRewardType)
{
    // A single rank without rewards keeps the popup from taking any views, so the test handles the
    // one it asks for itself.
    UseRanks({{{}}});
    MilitaryRankPopCtr* pop = Open();
    ASSERT_TRUE(pop);
    // Taken straight from the pool with the popup's own template, so it is the same kind of view
    // the list uses.
    Transform* t = pool->Get(pop->itemTemplate(), 5);
    ASSERT_TRUE(t);
    auto* view = t->gameObject()->GetComponent<MilitaryRankItem>();
    ASSERT_TRUE(view);
    // Set before the first SetData, which picks the icon from it. The three names are the sprites
    // the cases expect.
    view->fragAtlas = Atlas({"coinbig", "diamondbig", "frag1"});
    const FragmentVO* frag = FragmentModel::GetInstance().GetFragmentById(1);
    LocalizationModel& texts = LocalizationModel::GetInstance();

    // The fields are id, count, type and parameter, the parameter being the fragment id here. The
    // view is given the address of these rows, so they live until the end of the test.
    MapRewardVO fragment{0, 5, GameConst::REWARD_TYPE_FRAG, 1};
    MapRewardVO coin{0, 2000, GameConst::REWARD_TYPE_COIN, 0};
    MapRewardVO diamond{0, 30, GameConst::REWARD_TYPE_DIAMOND, 0};
    // A type without an icon of its own: the view clears the picture and falls back to the diamond
    // title.
    MapRewardVO other{0, 1, GameConst::REWARD_TYPE_TANK, 3};
    struct Case
    {
        const MapRewardVO* reward;
        const char* sprite; // expected icon; none for other types
        std::string title;
        std::string level;
        Color bg;
    };
    // In this order a frag's colour and quality must not leak into the coin shown after it.
    const Case cases[] = {
        {&fragment, "frag1", texts.GetValue("comm_frag_name", {frag->name}), frag->_level, Color(frag->_color)},
        {&coin, "coinbig", texts.GetValue(GameConst::REWARD_TYPE_COIN), "", Color::white()},
        {&diamond, "diamondbig", texts.GetValue(GameConst::REWARD_TYPE_DIAMOND), "", Color::white()},
        {&other, nullptr, texts.GetValue(GameConst::REWARD_TYPE_DIAMOND), "", Color::white()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reward->type);
        // The same view is used for all the cases, so whatever one SetData leaves unset would
        // still show in the next.
        view->SetData(c.reward);
        if (c.sprite)
        {
            ASSERT_TRUE(view->icon->sprite());
            EXPECT_EQ(view->icon->sprite()->name, c.sprite);
        }
        else
        {
            // Comes right after the diamond, so the old sprite must have been removed and not just
            // left unchanged.
            EXPECT_FALSE(view->icon->sprite());
        }
        EXPECT_EQ(view->txtTitle->text(), c.title);
        EXPECT_EQ(view->txtLevel->text(), c.level);
        EXPECT_EQ(view->bg()->color(), c.bg);
        EXPECT_EQ(view->txtCount->text(), "x" + GameUtil::ToShort(c.reward->count));
    }
    // English texts are set smaller for fragments.
    EXPECT_EQ(view->txtTitle->fontSize(), 18);
    // Goes back through the pool like any borrowed view, so the pool's count stays right.
    pool->BackToPool(t);
}

TEST_F(RankListTest, TheFirstOpeningEndsTheMilitaryTutorialAndEveryOpeningIsLogged)
{
    UseLongList();
    // The store is new, so the flag has to start unset; otherwise the later check would pass
    // without the popup doing anything.
    ASSERT_FALSE(GameData::Guide_Military_IsCompleted());
    // Open would step past the slide, and the state during the slide is what is checked first.
    MilitaryRankPopCtr* pop = Instantiate();
    ASSERT_TRUE(pop);
    // Two frames are about 0.03 s, enough to start the slide but not to finish it.
    app.StepFrames(2);
    // Still sliding: the flag waits for the slide to end, and the block covers the list.
    EXPECT_FALSE(GameData::Guide_Military_IsCompleted());
    EXPECT_TRUE(pop->block->activeSelf());
    app.StepSeconds(1.0f);
    EXPECT_TRUE(GameData::Guide_Military_IsCompleted());
    EXPECT_FALSE(pop->block->activeSelf());
    // Zero is the resting place of the container, so the slide has arrived and not merely
    // unblocked the list.
    EXPECT_FLOAT_EQ(pop->container->anchoredPosition().y, 0);

    const auto& events = host::HostActivity::loggedEvents();
    // Counts by name and requires that no parameters are attached, so an event logged twice or
    // with extra data fails.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const host::AnalyticsEvent& e) { return e.name == MilitaryRankPopCtr::kShowEvent && !e.params; }),
              1);
}
} // namespace

namespace
{
// The column step and the badge place depend on the ratio of width to height: 750 / 1334 is about
// 0.56 and keeps the normal layout, while the wide case is about 0.75.
TEST_F(RankListTest, WideScreensSpreadTheColumnsAndShiftTheBadge)
{
    struct Case
    {
        const char* name;
        int width;
        float step;
        float shift;
    };
    // 1000 / 1334 is just above 0.72.
    for (const Case& c : {Case{"phone", 750, 150, 0}, Case{"wide", 1000, 170, 30}})
    {
        SCOPED_TRACE(c.name);
        // Set before the popup is opened, so the layout is worked out for this width.
        Screen::SetResolution(c.width, kHeight, false);
        PlayerModel::ResetInstance();
        UseRanks({{{kCoin, kDiamond, kFrag}}});
        GameObject* prefab = Resources::Load<GameObject>(MilitaryRankPopCtr::kTemplatePath);
        ASSERT_TRUE(prefab);
        // The argument includes inactive objects in the search, so the group template is found
        // even when it is switched off.
        auto* templIcon = prefab->GetComponentInChildren<MilitaryRankGroup>(true)->icon.get();
        // Read from the template and not from the opened popup, where the badge may already have
        // been moved.
        const float iconX = templIcon->anchoredPosition().x;
        MilitaryRankPopCtr* pop = Open();
        ASSERT_TRUE(pop);
        const MilitaryRankGroup* g = pop->groups()[0].get();
        ASSERT_EQ(g->Items().size(), 3u);
        // Three rewards fill the columns at 0, one step and two steps, which gives 170 and 340 on
        // the wide screen. The first column is at 0 for both widths and would show no difference.
        EXPECT_FLOAT_EQ(g->Items()[1].pos.x, c.step);
        EXPECT_FLOAT_EQ(g->Items()[2].pos.x, 2 * c.step);
        // The badge moves left by the shift: 30 on the wide screen and nothing on the phone.
        EXPECT_FLOAT_EQ(g->icon->anchoredPosition().x, iconX - c.shift);
        // Removed at once, so the next width does not start with two popups on the canvas.
        DestroyImmediate(pop->gameObject());
    }
}
} // namespace
