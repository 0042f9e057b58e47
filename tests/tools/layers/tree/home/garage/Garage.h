#pragma once
#include "battle/units/TankSkin.h"
#include "home/shell/Shell.h"
