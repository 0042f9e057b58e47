#pragma once
// The localisation keys the game's code looks up, with the number of arguments each is filled with
// ("{0}" ...; 0 for a text used as it is, or with something appended to it).
#include <span>
#include <string_view>

struct GameTextKey
{
    std::string_view key;
    int args;
};

std::span<const GameTextKey> GameTextKeys();
