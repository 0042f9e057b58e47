#pragma once
// TankPausePopCtr: the battle's pause popup. While it exists everything that moves on physics steps
// in the battle (projectiles, burns) stands still, also when the game clock runs on; the popup's
// own content is not in the game yet.
#include "core/services/MonoSingleton.h"

class TankPausePopCtr : public MonoSingleton<TankPausePopCtr>
{
public:
    template <class A> void Fields(A& /*a*/) {}
};
