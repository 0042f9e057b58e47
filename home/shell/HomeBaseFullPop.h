#pragma once
// HomeBaseFullPop: base of the full-screen home popups (drone garage, offers store, rank list, task
// list). While such a popup covers the screen nothing beneath it needs drawing, so it switches off
// the home screen's canvas and those of the popups opened before it, and switches them back on as it
// closes.
#include "engine/core/Component.h"

namespace engine
{
class GameObject;
}

class HomeBaseFullPop : public engine::Behaviour
{
public:
    // Names a popup beneath may carry to end the walk of WillHide: the garage, which stays
    // open under the popups it opens.
    static constexpr const char* kGarageType = "PartLevelPopCtr";

protected:
    // Once opened: off go the home canvas and every earlier sibling's canvas. Nothing when this
    // popup has no canvas of its own.
    void Showedid();
    // As it starts to close: earlier siblings' canvases come back on, nearest first, down to one
    // that is itself a full-screen popup tagged "Pop", or the garage; when no such sibling stops
    // the walk, the home canvas comes back on too.
    void WillHide();

    // Whether a sibling ends the walk of WillHide.
    static bool StopsWalk(const engine::GameObject& sibling);
};
