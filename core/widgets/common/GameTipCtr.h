#pragma once
// GameTipCtr: a short floating message that pops in, rises, holds, fades and removes itself. Its
// tweens run on game time, so a tip raised while the battle is paused waits at scale 0.
// A new tip with the same text as the latest one replaces it at once; a different text is drawn
// over whatever tips are still on screen.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class GameTipCtr : public engine::Behaviour
{
public:
    static constexpr const char* kTipPath = "UI/Comm/Tip";
    static constexpr const char* kParentPath = "/TopCanvas";

    engine::Ref<engine::Text> txtInfo;
    int fontSize = 0;
    float delayFade = 0;

    // Null (logged) when "/TopCanvas" or the template is missing.
    static GameTipCtr* Show(const std::string& info, float delayFade = 0, float y = 0);
    // The shared "video not ready" message, by network state and device language.
    static GameTipCtr* VideoNotReadyTip();
    // The text VideoNotReadyTip shows.
    static std::string VideoNotReadyText(bool netAvailable, bool chinese);

    // The latest tip created; null once it is gone.
    static GameTipCtr* instance() { return s_instance.get(); }

    template <class A> void Fields(A& a)
    {
        a("txtInfo", txtInfo);
        a("fontSize", fontSize);
        a("delayFade", delayFade);
    }

protected:
    void Start() override;

private:
    static engine::Routine Play(engine::Ref<GameTipCtr> self);
    static inline engine::Ref<GameTipCtr> s_instance;
};
