// The merge board's own timers, run at the end of its frame after the 5-second save, in this order:
// the box drops (a box into the first empty cell every 15 to 35 s, 5 s under the blue buff), the
// bull (an offer of a short production buff, 15 s after the scene opens and then after each
// cool-down) and auto-merge (equal tanks merge by themselves while bought time lasts).
//
// Saved: "SpecialBOXCDTime" and "RedBOXCDTime" (when such a box was last opened), "BuffCDTime"
// (the earliest next bull) and "AutoMergeTime" (the end of the auto-merge time, deleted when it
// runs out). The running buff itself is not saved: leaving the home scene ends it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/data/GameData.h"
#include "core/data/tables/LocalizationModel.h"
#include "core/services/MyGameTimer.h"
#include "core/services/audio/AudioManager.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/store/Prefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UITweens.h"
#include "home/merge/MergeBuffPopCtr.h"
#include "home/merge/MergeViewCtr.h"
#include "home/shell/HomeUICtr.h"
#include "platform/host/InternalSDK.h"

using namespace engine;

namespace
{
constexpr const char* kPopTag = "Pop";
constexpr const char* kBullMusic = "Audio/bg_bull";
constexpr const char* kBoardMusic = "Audio/bg_merge";
// While a countdown shows, the auto-merge button moves up to make room for it.
constexpr float kAutoMergeRaise = 18;

// Seconds since 1970 in 64 bits. Sums and comparisons stay in this width, and a stamp is narrowed
// to int only when it goes into Prefs.
int64_t Now() { return MyGameTimer::From1970Timestamp(); }

// The fallback decides what a missing key means: the callers that pass now get no remaining time,
// while DropBox passes 0, so a box never opened counts as opened long ago.
int SavedStamp(const char* key, int64_t fallback)
{
    return Prefs::HasKey(key) ? Prefs::GetInt(key, 0) : static_cast<int>(fallback);
}

// The board's draws come from a stream of their own: the home screen runs before a seeded battle
// is loaded from it, and its timers must not change how that battle plays.
RandomStream& BoardRandom()
{
    // Built at the first draw and kept for the life of the process, so a reopened home scene
    // continues the sequence instead of repeating it from the seed.
    static RandomStream stream(0x6d657267u);
    return stream;
}

float RandomBoxTime() { return BoardRandom().Range(MergeViewCtr::kBoxTimeMin, MergeViewCtr::kBoxTimeMax); }

// Alpha is 0 in each tint because StartBuff sets the colour first and then fades the glow in from
// nothing.
Color Tint(MergeBuffType t)
{
    switch (t)
    {
    case MergeBuffType::BLUE:
        return Color(66 / 255.0f, 195 / 255.0f, 1, 0);
    case MergeBuffType::YELLOW:
        return Color(1, 228 / 255.0f, 0, 0);
    default:
        return Color(42 / 255.0f, 1, 0, 0);
    }
}
} // namespace

std::string MergeViewCtr::FormatTime(int dur)
{
    if (dur <= 0)
        return "00 : 00";
    char buf[32];
    // For example 3725 gives 3725 % 3600 = 125, shown as "02 : 05". Auto-merge time is capped at
    // 600 s, so its countdown starts at "10 : 00" at most and loses no hours.
    std::snprintf(buf, sizeof buf, "%02d : %02d", dur % 3600 / 60, dur % 3600 % 60);
    return buf;
}

// Runs before the first UpdateTimers: it sets the clocks that the updates count down and reads the
// button's resting height before any countdown can raise it.
void MergeViewCtr::StartTimers()
{
    _boxTime = RandomBoxTime();
    const int64_t now = Now();
    // A stamp further ahead than the longest cool-down comes from a clock set back.
    const int64_t cd = std::min<int64_t>(SavedStamp(BUFF_CDTIME, now), now + kBuffCdMax);
    // A stamp 120 s ahead gives 135 s until the bull, a missing or past one gives 15 s, and one
    // 1000 s ahead is first cut to 300 and gives 315 s.
    _buffTime = cd - now < 0 ? kBullWait : static_cast<float>(cd - now) + kBullWait;
    _buffType = MergeBuffType::NONE;
    // The rates are static and outlive the board, so a buff cut off by leaving the scene would
    // still speed up production here without this reset.
    SetBuffRates();
    if (RectTransform* autoMerge = btnAutoMerge.get())
    {
        _autoMergeBaseY = autoMerge->anchoredPosition().y;
        if (auto* be = autoMerge->gameObject()->GetComponent<ButtonEffect>())
            be->onClick.Add([] {
                if (HomeUICtr* home = HomeUICtr::Instance())
                    home->ShowAutoMergePop();
            });
    }
    AddAutoMergeTime(0);
}

// The box timer runs before the bull, so a box that falls due in the very frame the blue buff ends
// still gets the short blue interval after it.
void MergeViewCtr::UpdateTimers()
{
    UpdateBoxTimer();
    UpdateBull();
    UpdateAutoMerge();
}

void MergeViewCtr::SetBuffRates()
{
    // Yellow shortens the period, so 10 s becomes 2.22 s, about 4.5 times the income. Green leaves
    // the period alone and pays 5 times the coins. Blue changes neither and acts only on the box
    // timer.
    Buff_Time_Rate = _buffType == MergeBuffType::YELLOW ? 0.222f : 1.0f;
    Buff_Product_Rate = _buffType == MergeBuffType::GREEN ? 5 : 1;
}

// ---------------------------------------------------------------------------------------------
// Box drops

void MergeViewCtr::UpdateBoxTimer()
{
    _boxTime -= Time::deltaTime();
    if (_boxTime > 0)
        return;
    // The clock restarts before the conditions are checked, so a drop that falls due before the
    // board is built or the tutorial step is done is skipped, not saved up.
    _boxTime = _buffType == MergeBuffType::BLUE ? kBlueBoxTime : RandomBoxTime();
    if (_built && GameData::Guide_TankUse_IsCompleted())
        DropBox();
}

void MergeViewCtr::DropBox()
{
    MergeModel& model = MergeModel::GetInstance();
    // On a full board the drop is lost, and the next try comes only after another whole interval.
    MergeCellVO* empty = model.GetEmptyCell();
    if (!empty)
        return;
    const int64_t now = Now();
    // The special box is tried first and the red box has its own draw after it. With both allowed,
    // the chances are about 30% special, 0.7 x 10% = 7% red and 63% normal.
    MergeCellType type = MergeCellType::BOX_NORMAL;
    // The random value is drawn only when the box's other conditions hold.
    if (now - SavedStamp(SPECIAL_BOX_CDTIME, 0) > 180 && !model.HaveSpecialBox() && BoardRandom().value() <= 0.3f)
        type = MergeCellType::BOX_SPECIAL;
    else if (now - SavedStamp(RED_BOX_CDTIME, 0) > 300 && !model.HaveRedBox() && BoardRandom().value() < 0.1f)
        type = MergeCellType::BOX_OPENBOX;
    empty->productTime = 0;
    empty->cellType = type;
    // The record is already changed here, so a cell without a view misses only the animation; the
    // box itself exists and is saved below.
    if (MergeCellCtr* cell = GetCellItemByMergeCellVO(empty))
    {
        cell->ShowIcon(true, 0.15f);
        cell->ShowPlane();
    }
    model.SaveMergeCells();
}

// Restarts the 180 s during which DropBox offers no special box. The stamp is clock time, so the
// wait also passes while the game is closed.
void MergeViewCtr::SaveSpecialBoxCdTime()
{
    Prefs::SetInt(SPECIAL_BOX_CDTIME, static_cast<int>(Now()));
    Prefs::Save();
}

// The same for the red box, whose wait in DropBox is 300 s.
void MergeViewCtr::SaveRedBoxCdTime()
{
    Prefs::SetInt(RED_BOX_CDTIME, static_cast<int>(Now()));
    Prefs::Save();
}

// ---------------------------------------------------------------------------------------------
// The bull

bool MergeViewCtr::BullShown() const
{
    // There is no separate flag: the bull counts as shown while the parent of its image, the
    // button, is active. Code that hides or shows that button therefore also steers UpdateBull.
    Image* bull = mergeBuff.get();
    Transform* button = bull ? bull->transform()->parent() : nullptr;
    return button && button->gameObject()->activeSelf();
}

// Two independent clocks: _buffTime leads to the next bull and _buffContiousTime to the end of the
// running buff. _buffTime goes on below zero while a bull waits for its click, and BullShown keeps
// it from being offered again each frame.
void MergeViewCtr::UpdateBull()
{
    _buffTime -= Time::deltaTime();
    if (_buffTime <= 0 && !BullShown())
        ShowBull();
    else if (_buffType != MergeBuffType::NONE && _buffContiousTime > 0)
    {
        _buffContiousTime -= Time::deltaTime();
        if (_buffContiousTime < 0)
            EndBuff();
    }
}

void MergeViewCtr::ShowBull()
{
    Image* bull = mergeBuff.get();
    Transform* button = bull ? bull->transform()->parent() : nullptr;
    if (!button)
        return;
    button->gameObject()->SetActive(true);
    // A scale tween left on the button would fight the new one, so it is killed before the button
    // grows from zero.
    KillTweensOf(button);
    button->SetLocalScale(Vector3::zero());
    TweenScale(button, 1.0f, 0.3f).Ease(Ease::OutCubic);
    // One draw picks both the picture and the label, so they agree: 0.5 gives the yellow bull and
    // its text. Each kind has about a third of the range.
    const float v = BoardRandom().value();
    const char* sprite = v < 0.333f ? "green bull" : v < 0.67f ? "yellow bull" : "blue bull";
    const char* key = v < 0.333f ? "home_greenbull" : v < 0.67f ? "home_yellowbull" : "home_bluebull";
    if (std::shared_ptr<Sprite> s = uiAtlas ? uiAtlas->GetSprite(sprite) : nullptr)
    {
        bull->SetSprite(s);
        bull->SetNativeSize();
    }
    else
    {
        // Without the picture the kind still travels in the sprite's name.
        auto named = std::make_shared<Sprite>();
        named->name = sprite;
        bull->SetSprite(named);
    }
    if (Transform* label = button->Find("Text"))
        if (auto* text = label->gameObject()->GetComponent<Text>())
        {
            LocalizationModel& loc = LocalizationModel::GetInstance();
            text->SetText(loc.GetValue(key));
            if (!loc.IsChinese())
                text->SetFontSize(17);
        }
}

// Opens the offer only. The bull stays up and no buff runs until the popup calls back into
// StartBuff, so closing it without a choice costs nothing here.
void MergeViewCtr::OnClickMergeBuff()
{
    HomeUICtr* home = HomeUICtr::Instance();
    GameObject* prefab = Resources::Load<GameObject>(kBuffPopPath);
    if (!home || !prefab)
    {
        Debug::LogError(std::string("MergeViewCtr: no bull offer ") + kBuffPopPath);
        return;
    }
    GameObject* pop = Instantiate(prefab, home->transform(), false);
    pop->transform()->SetLocalScale(Vector3::one());
    pop->transform()->SetLocalPosition(Vector3(0, 0, pop->transform()->localPosition().z));
    if (auto* offer = pop->GetComponent<MergeBuffPopCtr>())
    {
        offer->IconSprite = mergeBuff ? mergeBuff->sprite() : nullptr;
        // The callback runs later, when the board may be gone, so it holds a Ref and checks it
        // instead of using this.
        Ref<MergeViewCtr> self(this);
        offer->OnCallback = [self](MergeBuffType kind, int buffTime, int cdTime) {
            if (MergeViewCtr* board = self.get())
                board->StartBuff(kind, buffTime, cdTime);
        };
    }
}

// Both clocks start at the same moment: with buffTime 60 and cdTime 120, the buff ends after 60 s
// and the next bull comes 60 s after that.
void MergeViewCtr::StartBuff(MergeBuffType kind, int buffTime, int cdTime)
{
    _buffContiousTime = static_cast<float>(buffTime);
    _buffType = kind;
    _buffTime = static_cast<float>(cdTime);
    SetBuffRates();
    Prefs::SetInt(BUFF_CDTIME, static_cast<int>(Now() + cdTime));
    Prefs::Save();
    // Hiding the button also rearms the offer, because UpdateBull shows a new bull only while this
    // one is hidden.
    if (Image* bull = mergeBuff.get())
        if (Transform* button = bull->transform()->parent())
            button->gameObject()->SetActive(false);
    // Only ever brings the next box closer: 22 s left becomes 5, while 3 s left stays 3.
    if (kind == MergeBuffType::BLUE)
        _boxTime = std::min(_boxTime, kBlueBoxTime);
    if (Image* fx = buffEffect.get())
    {
        fx->SetColor(Tint(kind));
        fx->gameObject()->SetActive(true);
        // The pulse of an earlier buff loops without end and would go on driving the alpha against
        // the new fade, so both are stopped first.
        KillTweensOf(fx);
        _buffPulse.Kill();
        Ref<Image> fxRef(fx);
        Ref<MergeViewCtr> self(this);
        // Fades in to full alpha, then swings between 1 and 0.4 until _buffPulse is killed by
        // EndBuff or the next StartBuff.
        TweenAlpha(fx, 1.0f, 0.35f).SetTarget(fx).OnComplete([fxRef, self] {
            Image* img = fxRef.get();
            MergeViewCtr* board = self.get();
            if (img && board)
                board->_buffPulse = TweenAlpha(img, 0.4f, 0.25f).Ease(Ease::InOutSine).Loops(-1, LoopType::Yoyo)
                                        .SetTarget(img);
        });
    }
    AudioManager::Instance()->PlayBgMusic(kBullMusic, true, true, true);
    const std::string name = MergeBuffTypeName(kind);
    InternalSDK::LogEventWithName("merge_buff", {{"type_time", name + "_" + std::to_string(buffTime)},
                                                 {"type", name},
                                                 {"time", std::to_string(buffTime)}});
}

// The rates drop back at once while the glow takes another 0.35 s to fade. The clock to the next
// bull and the box wait already running are left as they are.
void MergeViewCtr::EndBuff()
{
    if (Image* fx = buffEffect.get())
    {
        KillTweensOf(fx);
        _buffPulse.Kill();
        Ref<Image> fxRef(fx);
        TweenAlpha(fx, 0.0f, 0.35f).SetTarget(fx).OnComplete([fxRef] {
            if (Image* img = fxRef.get())
                img->gameObject()->SetActive(false);
        });
    }
    _buffType = MergeBuffType::NONE;
    SetBuffRates();
    AudioManager::Instance()->PlayBgMusic(kBoardMusic, true, true, true);
}

// ---------------------------------------------------------------------------------------------
// Auto-merge

GameObject* MergeViewCtr::AutoMergeVideo() const
{
    RectTransform* button = btnAutoMerge.get();
    Transform* badge = button ? button->Find("Image") : nullptr;
    return badge ? badge->gameObject() : nullptr;
}

void MergeViewCtr::AddAutoMergeTime(int seconds)
{
    const int64_t now = Now();
    // A saved end further ahead than the longest grant comes from a clock set back.
    const int64_t saved = std::min<int64_t>(SavedStamp(KEY_AUTO_MERGE_TIME, now), now + kAutoMergeMax);
    // Time adds up from the saved end: 200 s left plus 300 gives 500, while 400 s left plus 300
    // would give 700 and is cut to 600 below.
    int64_t end = std::max(saved, now) + seconds;
    // A call with 0 skips this block, so restoring the countdown neither rewrites the saved end
    // nor cancels hints.
    if (seconds > 0)
    {
        end = std::min(end, now + kAutoMergeMax);
        Prefs::SetInt(KEY_AUTO_MERGE_TIME, static_cast<int>(end));
        Prefs::Save();
        CancelAllMergeTip();
    }
    if (end > now)
    {
        _autoMergeTimer = std::make_unique<MyGameTimer>(static_cast<int>(end - now), [] {
            Prefs::DeleteKey(KEY_AUTO_MERGE_TIME);
            Prefs::Save();
        });
        _autoMergeRunning = true;
    }
}

void MergeViewCtr::UpdateAutoMerge()
{
    RectTransform* button = btnAutoMerge.get();
    if (MyGameTimer* timer = _autoMergeTimer.get())
    {
        timer->Update();
        if (Text* t = _txtAutoMerge.get())
            t->SetText(FormatTime(timer->Duration()));
        // The timer is destroyed here, after its Update has returned, and not in its own callback,
        // which would free the object while it is still running.
        if (timer->IsCompleted())
        {
            _autoMergeTimer.reset();
            _autoMergeRunning = false;
        }
        else if (_built && Time::frameCount() % 3 == 0 && !_autoMergeTween.IsActive())
            StartAutoMergeTween();
        // Set from the stored base height and not from the current one, so repeating it every
        // frame doesn't move the button further up.
        if (button)
            button->SetAnchoredPosition(Vector2(button->anchoredPosition().x, _autoMergeBaseY + kAutoMergeRaise));
    }
    // Tests the member again because the block above may just have reset it. In that frame the
    // raised button is put back and the text cleared at once.
    if (!_autoMergeTimer)
    {
        if (Text* t = _txtAutoMerge.get())
            t->SetText("");
        if (button)
            button->SetAnchoredPosition(Vector2(button->anchoredPosition().x, _autoMergeBaseY));
    }
    // Independent of the timer, so a pair already on its way when the time runs out still finishes
    // its merge.
    if (_autoMergeTween.IsActive())
    {
        // A popup on screen holds the merge where it is.
        if (GameObject::FindWithTag(kPopTag))
            _autoMergeTween.Pause();
        else if (!_autoMergeTween.IsPlaying())
            _autoMergeTween.Play();
    }
}

// Picks one pair, flies the first cell onto the second and lets ChangeCell do the merge.
// ChangeCell doesn't save, so the result is stored by the board's periodic save.
void MergeViewCtr::StartAutoMergeTween()
{
    std::vector<MergeCellCtr*> pair = GetMergeTanks();
    if (pair.size() != 2)
        return;
    // Both cells are locked against dragging until the sequence completes, and any hint animation
    // is stopped so that it can't fight the tweens below.
    for (MergeCellCtr* c : pair)
    {
        c->SetIsMergeTip(false);
        c->LockDrag = true;
        KillTweensOf(c->transform());
        c->transform()->SetLocalScale(Vector3::one());
    }
    MergeCellCtr* item1 = pair[0];
    MergeCellCtr* item2 = pair[1];
    auto* rt1 = static_cast<RectTransform*>(item1->transform());
    auto* rt2 = static_cast<RectTransform*>(item2->transform());
    // Taken before the cell is moved to the front and flown away, since the end of the sequence
    // needs them to put it back in its slot.
    const int sibling = rt1->GetSiblingIndex();
    const Vector2 home = rt1->anchoredPosition();
    const Vector2 target = rt2->anchoredPosition();
    const float distance = (target - home).magnitude();
    rt1->SetAsLastSibling();

    Ref<MergeViewCtr> self(this);
    Ref<MergeCellCtr> a(item1), b(item2);
    Sequence seq = Sequence::Create();
    seq.AppendInterval(0.3f);
    seq.Append(TweenScale(rt1, 1.5f, 0.12f));
    seq.AppendCallback([a] {
        if (MergeCellCtr* c = a.get(); c && c->TextLV)
            c->TextLV->SetText("");
    });
    // Constant speed of 1500 units per second: neighbours 146 apart take about 0.1 s, opposite
    // corners (584 across, 438 down, 730 in all) about 0.49 s.
    seq.Append(TweenAnchorPos(rt1, target, distance / 1500).Ease(Ease::InOutSine));
    seq.OnComplete([self, a, b, sibling, home] {
        MergeCellCtr* c1 = a.get();
        MergeCellCtr* c2 = b.get();
        if (c1)
            c1->LockDrag = false;
        if (c2)
            c2->LockDrag = false;
        MergeViewCtr* board = self.get();
        if (board && c1 && c2)
            board->ChangeCell(c1, c2);
        // The view belongs to its slot, not to the tank, so after the merge it returns to its old
        // place, drawing order and size.
        if (c1)
        {
            auto* rt = static_cast<RectTransform*>(c1->transform());
            rt->SetSiblingIndex(sibling);
            rt->SetAnchoredPosition(home);
            rt->SetLocalScale(Vector3::one());
        }
        if (board)
            board->_autoMergeTween = Sequence();
    });
    // Bound to the board: a cell's own tweens may be killed by its redraws, this one must finish.
    seq.SetTarget(transform());
    // UpdateAutoMerge pauses and resumes the flight through this handle, and while it is active no
    // second pair is started.
    _autoMergeTween = seq;
}
