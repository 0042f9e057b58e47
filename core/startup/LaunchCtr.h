#pragma once
// LaunchCtr: the start-up scene's component, on its root canvas. As the scene is created it sets
// up the call-back notification texts (and their delay, shorter on a debug host), the empty
// ".nomedia" file in the persistent data folder and the display quality; on its first frame the
// frame rate, single touch, the "Launch" event and the ads; then it fades its canvas in, picks the
// first real scene, fades out over it and destroys itself:
//
//   first-battle tutorial done   -> "HomeScene" (the saved run stays for chapter selection)
//   else the run is cleared, and -> "GameScene" with the first-battle guide when the opening story
//                                   was seen, else "StoryScene" (which ends in the battle)
//
// The core never names the battle: the battle installs the two calls the start-up makes on it
// (ClearRunHook, ShowGuideHook) as the process starts.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"

class LaunchCtr : public engine::Behaviour
{
public:
    static constexpr const char* kNoMediaFile = ".nomedia";
    static constexpr const char* kChineseOnlyChild = "Text";
    static constexpr int kNotificationCount = 6;
    static constexpr int kFrameRate = 60;

    // Display rules, first match only: narrow screens lose anti-aliasing; otherwise wide screens
    // of small-memory devices draw at half resolution.
    static constexpr int kNarrowMaxWidth = 729;
    static constexpr int kSmallMemoryMaxMb = 5119;
    static constexpr int kWideMinWidth = 1001;
    struct DisplayRule
    {
        bool antiAliasingOff = false;
        bool halfResolution = false;
        bool operator==(const DisplayRule&) const = default;
    };
    static DisplayRule ChooseDisplayRule(int screenWidth, int memoryMb);

    // Set by the battle: clears the run (TankGameManager::ClearTankLevelData), and opens the
    // first-battle guide over the battle HUD.
    static std::function<void()>& ClearRunHook();
    static std::function<void()>& ShowGuideHook();

    // The first scene a launch goes to, by the saved progress.
    static std::string ChooseFirstScene();

    engine::Ref<engine::CanvasGroup> cg;

    template <class A> void Fields(A& /*a*/) {}

protected:
    void Awake() override;
    void Start() override;

private:
    static engine::Routine FirstFrame(engine::Ref<LaunchCtr> self);
};
