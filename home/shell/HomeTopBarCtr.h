#pragma once
// HomeTopBarCtr: the strip at the top of the home screen: coins, diamonds, the military rank with
// its experience bar, the red dots of tasks and of a rank not yet looked at, and the buttons of the
// settings, the rank list, the daily rewards and the tasks. Whoever changes a balance asks it to
// redraw; it does not watch the saved values. Reward popups fly icons into it (FlyToTopBar).
#include <memory>
#include <string>

#include "core/services/MonoSingleton.h"
#include "core/widgets/common/MyProgressBar.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine
{
class Camera;
}

class HomeTopBarCtr : public MonoSingleton<HomeTopBarCtr>
{
public:
    enum class FlyIconType
    {
        EXP = 0,
        DIAMOND = 1,
    };

    static constexpr const char* kLevelDotKey = "userLevelDot";
    static constexpr const char* kFlyParticle = "Effect/FlyParticle";
    static constexpr const char* kFlySound = "Audio/diamond_fly";
    static constexpr float kCounterDelay = 1.2f;

    // Editor-set.
    std::shared_ptr<engine::SpriteAtlas> rankIcons;
    engine::Ref<MyProgressBar> userLvBar;
    engine::Ref<engine::Image> taskDot;
    engine::Ref<engine::Text> txtCoin;
    engine::Ref<engine::Text> txtDiamond;
    std::shared_ptr<engine::Sprite> expSprite;
    std::shared_ptr<engine::Sprite> diamondSprite;

    void UpdateShow();
    void UpdateShowCoin();
    void UpdateShowExp();
    void UpdateTaskDot();
    void ShowLevelupDot();
    void HideDotLevel();
    // Up to five icons fly from worldPos to the counter, which follows when they arrive; the
    // caller has already changed the balance.
    void FlyToTopBar(FlyIconType iconType, const engine::Vector3& worldPos, int count);

    void OnClickSetting();
    void OnClickMilitaryRank();
    void OnClickDailyRewards();
    void OnClickTask();

    // One flying icon: a holder starting at localPos (scattered when randomPos), its trail and its
    // picture (iconSprite, else a copy of the target icon). The holder removes itself on arrival.
    engine::GameObject* InstantiateIcon(engine::RectTransform* icon, const engine::Vector2& localPos, bool randomPos,
                                        std::shared_ptr<engine::Sprite> iconSprite);

    engine::Image* rankIcon() const { return _rankIcon.get(); }
    engine::Text* txtExp() const { return _txtExp.get(); }

    void Start() override;
    void FixedUpdate() override;

    template <class A> void Fields(A& a)
    {
        a("rankIcons", rankIcons);
        a("userLvBar", userLvBar);
        a("taskDot", taskDot);
        a("txtCoin", txtCoin);
        a("txtDiamond", txtDiamond);
        a("expSprite", expSprite);
        a("diamondSprite", diamondSprite);
    }

private:
    void BindButtons();
    engine::Image* LevelDot() const;

    engine::Ref<engine::Image> _rankIcon;
    engine::Ref<engine::Text> _txtExp;
    engine::Ref<engine::Camera> _uiCamera;
};
