#include "home/shell/HomeUICtr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialize.h"

REGISTER_COMPONENT(HomeUICtr);
