#pragma once
#include "engine/ui/Canvas.h"
