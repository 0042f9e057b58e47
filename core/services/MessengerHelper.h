#pragma once
// The messenger's scene anchor: keeps its object across scene loads and clears the event table
// when it goes (destroyed, or the application ends).
#include "engine/core/Component.h"

class MessengerHelper : public engine::Behaviour
{
public:
    void Awake() override;
    void OnDisable() override;
};
