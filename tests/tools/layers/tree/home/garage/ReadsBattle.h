#pragma once
#include "battle/manager/Waves.h"
