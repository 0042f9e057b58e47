#pragma once
// The animation state names every unit's animation controller provides.
struct ActorAnimType
{
    static constexpr const char* IDLE = "idle";
    static constexpr const char* STAND = "stand";
    static constexpr const char* FIRE = "fire";
    static constexpr const char* MOVE = "move";
    static constexpr const char* DEAD = "dead";
};
