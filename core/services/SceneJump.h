#pragma once
// SceneJump: leaving a scene behind the black cover, the one way both the home screen and the
// battle change scenes. The cover ("UI/Loading/BlackCanvas", a canvas group with a child "Icon")
// survives the change: it darkens after the caller's delay, the change goes through the empty
// "TempScene" (so the old scene's assets are no longer held), drops the unused assets and every
// message listener, loads the new scene, and then the icon shrinks and the cover fades out and goes.
// The icon shows only on the way into the battle ("GameScene").
#include <functional>
#include <string>

namespace engine
{
class GameObject;
} // namespace engine

class SceneJump
{
public:
    static constexpr const char* kBlackCanvas = "UI/Loading/BlackCanvas";
    static constexpr const char* kTempScene = "TempScene";
    static constexpr const char* kBattleScene = "GameScene";

    // Starts the change: the cover darkens over 0.25 s after fadeDelay seconds, then the change.
    // onIconShrunk runs in the new scene once the icon has shrunk. Returns the cover; null when
    // sceneName cannot be loaded (logged, nothing changes) or when the cover template is missing
    // (logged, the scene changes at once).
    static engine::GameObject* Jump(const std::string& sceneName, float fadeDelay,
                                    std::function<void()> onIconShrunk = {});
    // The change itself, once the screen is black.
    static void ChangeScene(const std::string& sceneName);
};
