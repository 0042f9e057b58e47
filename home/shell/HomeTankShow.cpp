/*
 * Only registers HomeTankShow, whose members all live in the header.
 */
#include "home/shell/HomeTankShow.h"

#include "engine/core/RegisterComponent.h"

REGISTER_COMPONENT(HomeTankShow);
