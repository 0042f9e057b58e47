/*
 * Builds a message from its template and plays it through to its own removal. Show places and
 * fills the copy and returns it at once; Start then hands over to the coroutine Play, which runs
 * the animation step by step. The static s_instance remembers only the newest tip, so only that
 * one is compared when the next message arrives.
 */
#include "core/widgets/common/GameTipCtr.h"

#include "core/services/GameUtil.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "platform/ads/PluginManager.h"

REGISTER_COMPONENT(GameTipCtr);

using namespace engine;

namespace
{
constexpr float kTipZ = -1000;
constexpr float kRise = 100;
} // namespace

std::string GameTipCtr::VideoNotReadyText(bool netAvailable, bool chinese)
{
    if (netAvailable)
        return chinese ? "激励广告没有准备好，请稍后再试！" : "Sorry! The video is not ready.";
    return chinese ? "请检查你的网络设置！" : "Please check your network setting.";
}

GameTipCtr* GameTipCtr::VideoNotReadyTip()
{
    // The device language, not the game's table language, picks the text.
    return Show(VideoNotReadyText(PluginManager::Instance()->netAvailable(), GameUtil::IsChinese()), 0, 300);
}

GameTipCtr* GameTipCtr::Show(const std::string& info, float delayFade, float y)
{
    // The label itself is compared, not a stored message. Showing "A", "B", "A" quickly leaves the
    // first "A" in place, because by then the latest tip is "B".
    if (GameTipCtr* last = s_instance.get())
    {
        Text* shown = last->txtInfo.get();
        if (shown && shown->text() == info)
            DestroyImmediate(last->gameObject());
    }
    GameObject* parent = GameObject::Find(kParentPath);
    if (!parent)
    {
        Debug::LogError(std::string("GameTipCtr: no scene object ") + kParentPath);
        return nullptr;
    }
    GameObject* prefab = Resources::Load<GameObject>(kTipPath);
    if (!prefab)
    {
        Debug::LogError(std::string("GameTipCtr: missing template ") + kTipPath);
        return nullptr;
    }
    GameObject* go = Instantiate(prefab, parent->transform(), false);
    auto* tip = go ? go->GetComponent<GameTipCtr>() : nullptr;
    if (!tip)
    {
        Debug::LogError(std::string("GameTipCtr: template without GameTipCtr ") + kTipPath);
        if (go)
            Destroy(go);
        return nullptr;
    }
    s_instance = tip;
    Transform* t = go->transform();
    t->SetLocalScale({1, 1, 1});
    t->SetLocalPosition({0, y, kTipZ});
    if (Text* txt = tip->txtInfo.get())
        txt->SetText(info);
    // Play reads this only after the pop and the rise, so a caller may still change it on the
    // returned tip.
    tip->delayFade = delayFade;
    return tip;
}

void GameTipCtr::Start()
{
    transform()->SetLocalScale({0, 0, 0});
    StartCoroutine(Play(Ref<GameTipCtr>(this)));
}

// Static and given a Ref, because the tip can be destroyed during a wait; self is tested after
// each one before it is used again.
Routine GameTipCtr::Play(Ref<GameTipCtr> self)
{
    co_await NextFrame();
    if (!self)
        co_return;
    if (self->fontSize > 0)
        if (Text* txt = self->txtInfo.get())
            txt->SetFontSize(self->fontSize);
    {
        Tween pop = TweenScale(self->transform(), 1.0f, 0.3f).Ease(engine::Ease::OutBack);
        co_await WaitTween(pop);
    }
    if (!self)
        co_return;
    if (auto* rt = dynamic_cast<RectTransform*>(self->transform()))
    {
        // Relative adds 100 to the anchored y the tip already has, so the climb is the same from
        // any starting height.
        Tween rise = TweenAnchorPosY(rt, kRise, 1.5f).Relative();
        co_await WaitTween(rise);
    }
    if (!self)
        co_return;
    // With delayFade 0 the whole show lasts about 2.14 s: 0.3 pop, 1.5 rise, 0.34 fade.
    co_await Seconds(self->delayFade);
    if (!self)
        co_return;
    if (auto* group = self->GetComponent<CanvasGroup>())
    {
        Tween fade = TweenAlpha(group, 0.0f, 0.34f);
        co_await WaitTween(fade);
    }
    else
    {
        Debug::LogWarning("GameTipCtr: the tip has no CanvasGroup to fade");
    }
    if (GameTipCtr* me = self.get())
        Destroy(me->gameObject());
}
