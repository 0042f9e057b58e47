#pragma once
// The side and role of a battle unit. The enumeration is shared with the tables and layouts
// (core/data/Types.h, values fixed): Hero 0, HeroFollower 1, Emeny 2, Neutral 3, MapObj 100.
#include "core/data/Types.h"
