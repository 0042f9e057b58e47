// treadline: the game's entry point (core/startup/GameMain.h).
#include "core/startup/GameMain.h"

int main(int argc, char** argv) { return treadline::RunGame(argc, argv, {}); }
