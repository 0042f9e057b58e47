#pragma once
#include "core/data/GameData.h"
