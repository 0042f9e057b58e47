#pragma once
#include "engine/core/Object.h"
#include "core/data/Keys.h"
#include "platform/ads/Bridge.h"
#include <string>
#include "Local.h"
