#include "home/shell/HomeTankShow.h"

#include "engine/core/Serialize.h"

REGISTER_COMPONENT(HomeTankShow);
