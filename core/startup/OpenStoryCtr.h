#pragma once
// OpenStoryCtr: the opening story of a first launch ("StoryScene"). It plays the home music,
// shows its skip button after kSkipDelay, and hands over to the first battle when the story's
// animation ends (its end event "OnAnimCompleted") or when skip is tapped, whichever comes first:
// a black cover fades in, the scenes change through "TempScene" to "GameScene", the cover fades
// out, the first-battle guide opens and kShowedKey is saved (and flushed), so the story is never
// shown again.
#include "core/widgets/common/ButtonEffect.h"
#include "core/services/MonoSingleton.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class OpenStoryCtr : public MonoSingleton<OpenStoryCtr>
{
public:
    static constexpr const char* kShowedKey = "showed_openstory";
    static constexpr const char* kMusic = "Audio/bg_merge";
    static constexpr const char* kBlackCanvas = "UI/Loading/BlackCanvas";
    static constexpr const char* kEndEvent = "OnAnimCompleted";
    static constexpr float kSkipDelay = 3;

    engine::Ref<ButtonEffect> btn;

    // The hand-over to the battle; a second call does nothing.
    void OnAnimCompleted();
    bool handingOver() const { return _skip; }

    template <class A> void Fields(A& a) { a("btn", btn); }

protected:
    void Start() override;

private:
    static engine::Routine FirstFrame(engine::Ref<OpenStoryCtr> self);

    bool _skip = false;
};
