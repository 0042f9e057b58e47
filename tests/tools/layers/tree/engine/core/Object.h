#pragma once
#include "engine/math/Vector.h"
