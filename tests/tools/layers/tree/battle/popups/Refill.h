#pragma once
#include "home/shell/EnergyBar.h"
