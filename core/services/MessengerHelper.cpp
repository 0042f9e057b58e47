/*
 * Marks its object to outlive scene loads on waking and has Messenger clean up on disable.
 */
#include "core/services/MessengerHelper.h"

#include "core/services/Messenger.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"

REGISTER_COMPONENT(MessengerHelper);

void MessengerHelper::Awake()
{
    engine::DontDestroyOnLoad(gameObject());
}

void MessengerHelper::OnDisable()
{
    Messenger::Cleanup();
}
