#pragma once
#include "home/shell/Shell.h"
