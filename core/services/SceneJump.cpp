/*
 * Changes scenes behind a cover object that outlives the load. Jump checks the target and builds
 * the cover, a tween darkens it, and its completion runs ChangeScene and then FadeOut. The cover
 * is held by a Ref throughout, as it may be destroyed between these steps.
 */
#include "core/services/SceneJump.h"

#include <utility>

#include "core/services/Messenger.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"

using namespace engine;

namespace
{
void FadeOut(Ref<GameObject> cover, std::function<void()> onIconShrunk)
{
    GameObject* go = cover.get();
    if (!go)
        return;
    // A cover without an icon reports at once, so a caller waiting for onIconShrunk is not left
    // hanging.
    if (Transform* icon = go->transform()->Find("Icon"))
        TweenScale(icon, Vector3::zero(), 0.2f).Ease(Ease::InBack).OnComplete([onIconShrunk] {
            if (onIconShrunk)
                onIconShrunk();
        });
    else if (onIconShrunk)
        onIconShrunk();
    // Runs beside the icon tween: the icon takes 0 to 0.2 s and the fade 0.1 to 0.35 s, so the
    // icon is done before the cover is destroyed.
    TweenAlpha(go->GetComponent<CanvasGroup>(), 0, 0.25f).Delay(0.1f).OnComplete([cover] {
        if (GameObject* g = cover.get())
            Destroy(g);
    });
}
} // namespace

void SceneJump::ChangeScene(const std::string& sceneName)
{
    SceneManager::LoadScene(kTempScene);
    Resources::UnloadUnusedAssets();
    // Listeners are dropped before the target scene is requested; doing it afterwards could wipe
    // those the new scene registers.
    Messenger::Cleanup();
    SceneManager::LoadScene(sceneName);
}

GameObject* SceneJump::Jump(const std::string& sceneName, float fadeDelay, std::function<void()> onIconShrunk)
{
    // Leaving for a scene the game does not have would end in the empty scene between the two.
    if (!SceneManager::CanLoadScene(sceneName))
    {
        Debug::LogError("SceneJump: no scene " + sceneName + " to change to; staying");
        return nullptr;
    }
    GameObject* prefab = Resources::Load<GameObject>(kBlackCanvas);
    GameObject* cover = prefab ? Instantiate(prefab) : nullptr;
    CanvasGroup* group = cover ? cover->GetComponent<CanvasGroup>() : nullptr;
    if (!group)
    {
        Debug::LogError(std::string("SceneJump: no black cover ") + kBlackCanvas + "; changing scene at once");
        if (cover)
            Destroy(cover);
        // On this path onIconShrunk is not called, since there is no icon to shrink.
        ChangeScene(sceneName);
        return nullptr;
    }
    // Without this the scene load would take the cover along and FadeOut would find an empty Ref.
    DontDestroyOnLoad(cover);
    cover->transform()->SetLocalScale(Vector3::one());
    cover->transform()->SetLocalPosition(Vector3::zero());
    group->SetAlpha(0);
    if (Transform* icon = cover->transform()->Find("Icon"); icon && sceneName == kBattleScene)
        icon->SetLocalScale(Vector3::one());

    Ref<GameObject> coverRef(cover);
    // The lambda holds copies, because Jump has returned long before the tween completes.
    TweenAlpha(group, 1, 0.25f).Delay(fadeDelay).OnComplete([sceneName, coverRef, onIconShrunk] {
        ChangeScene(sceneName);
        FadeOut(coverRef, onIconShrunk);
    });
    return cover;
}
