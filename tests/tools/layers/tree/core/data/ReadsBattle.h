#pragma once
#include "battle/units/Tank.h"
