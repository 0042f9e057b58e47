/*
 * Runs the opening story's skip button and the hand-over to the battle. The animation's end event
 * and the button's click both lead to OnAnimCompleted, where _skip lets one call through. From
 * there tween callbacks carry the work on: the scenes change under the black cover, then Finish
 * opens the guide and saves the key. The cover outlives the story scene, so these callbacks hold
 * Refs to the cover and its icon and do not use the component.
 */
#include "core/startup/OpenStoryCtr.h"

#include "core/services/Messenger.h"
#include "core/services/audio/AudioManager.h"
#include "core/startup/LaunchCtr.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Scene.h"
#include "engine/store/Prefs.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"

REGISTER_COMPONENT(OpenStoryCtr);

using namespace engine;

namespace
{
constexpr float kSkipPop = 0.3f;
// In seconds. After the scene change the cover clears in 0.1 + 0.25 = 0.35 s, so the icon's 0.2 s
// shrink ends while the cover is still visible.
constexpr float kCoverIn = 0.35f;
constexpr float kIconOut = 0.2f;
constexpr float kCoverOutDelay = 0.1f;
constexpr float kCoverOut = 0.25f;

// The story is over: the battle opens its guide and the story is never shown again.
void Finish(Ref<GameObject> cover)
{
    if (GameObject* go = cover.get())
        Destroy(go);
    if (const auto& guide = LaunchCtr::ShowGuideHook())
        guide();
    // Written last on this path: a game closed before this point still has no key, and the story
    // can play again.
    Prefs::SetInt(OpenStoryCtr::kShowedKey, 1);
    Prefs::Save();
}
} // namespace

void OpenStoryCtr::Start()
{
    // The story animation's last key calls back by this name.
    AnimationEvents::Register(kEndEvent, [](Animator&, const AnimationEvent&) {
        // The live instance is looked up when the event fires; a captured pointer could outlast
        // the component.
        if (OpenStoryCtr* story = OpenStoryCtr::Instance())
            story->OnAnimCompleted();
    });
    BindClick(btn.get(), this, &OpenStoryCtr::OnAnimCompleted);
    StartCoroutine(FirstFrame(Ref<OpenStoryCtr>(this)));
}

Routine OpenStoryCtr::FirstFrame(Ref<OpenStoryCtr> self)
{
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayBgMusic(kMusic, true, true, true);
    if (ButtonEffect* b = self->btn.get())
    {
        // Inert as well as scaled to zero, until the delay has passed.
        b->SetInteractive(false);
        b->transform()->SetLocalScale({0, 0, 0});
    }
    co_await Seconds(kSkipDelay);
    // The component or its button may have gone during the wait; either one ends the routine.
    ButtonEffect* b = self ? self->btn.get() : nullptr;
    if (!b)
        co_return;
    b->SetInteractive(true);
    Tween pop = TweenScale(b->transform(), 1.0f, kSkipPop).Ease(Ease::OutBack);
    co_await WaitTween(pop);
}

void OpenStoryCtr::OnAnimCompleted()
{
    if (_skip)
        return;
    // Set before any other work and not reset, since a second pass would make another cover and
    // change scenes twice.
    _skip = true;
    GameObject* prefab = Resources::Load<GameObject>(kBlackCanvas);
    GameObject* cover = prefab ? Instantiate(prefab) : nullptr;
    CanvasGroup* group = cover ? cover->GetComponent<CanvasGroup>() : nullptr;
    // Captures nothing, so it can run whatever has become of the component. TempScene comes first
    // so that the story's objects can go before unused assets are unloaded, and the Messenger is
    // cleaned before GameScene is asked for, so the battle's own registrations come after it.
    auto change = []
    {
        SceneManager::LoadScene("TempScene");
        Resources::UnloadUnusedAssets();
        Messenger::Cleanup();
        SceneManager::LoadScene("GameScene");
    };
    // A missing prefab, a failed copy and a cover without a CanvasGroup all end here; in the last
    // case the copy exists and must be removed.
    if (!group)
    {
        Debug::LogError(std::string("OpenStoryCtr: no black cover ") + kBlackCanvas + "; changing scene at once");
        if (cover)
            Destroy(cover);
        // The battle opens without its guide this time; the next launch shows it.
        change();
        Prefs::SetInt(kShowedKey, 1);
        Prefs::Save();
        return;
    }
    // The cover has to last through both scene loads below.
    DontDestroyOnLoad(cover);
    cover->transform()->SetLocalScale({1, 1, 1});
    cover->transform()->SetLocalPosition({0, 0, 0});
    group->SetAlpha(0);
    Transform* icon = cover->transform()->Find("Icon");
    if (icon)
        icon->SetLocalScale({1, 1, 1});
    Ref<GameObject> coverRef(cover);
    Ref<Transform> iconRef(icon);
    TweenAlpha(group, 1.0f, kCoverIn).OnComplete([change, coverRef, iconRef] {
        change();
        GameObject* c = coverRef.get();
        if (!c)
            return;
        if (Transform* i = iconRef.get())
            TweenScale(i, 0.0f, kIconOut).Ease(Ease::InBack);
        TweenAlpha(c->GetComponent<CanvasGroup>(), 0.0f, kCoverOut).Delay(kCoverOutDelay).OnComplete([coverRef] {
            Finish(coverRef);
        });
    });
}
