/*
 * Registers TankPausePopCtr as a component; it adds no logic here.
 */
#include "battle/ui/TankPausePopCtr.h"

#include "engine/core/Serialize.h"

REGISTER_COMPONENT(TankPausePopCtr);
