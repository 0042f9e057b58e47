/*
 * Colours the material of each live listed renderer once, in Awake, and skips empty refs.
 */
#include "home/garage/ModelTint.h"

#include "engine/core/RegisterComponent.h"

REGISTER_COMPONENT(ModelTint);

void ModelTint::Awake()
{
    for (const engine::Ref<engine::Renderer>& r : renderers)
        if (engine::Renderer* renderer = r.get())
            renderer->material()->SetColor(color);
}
