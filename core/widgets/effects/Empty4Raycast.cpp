/*
 * Clears the mesh at each rebuild, so the graphic puts no vertices on screen.
 */
#include "core/widgets/effects/Empty4Raycast.h"

#include "engine/core/RegisterComponent.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

REGISTER_COMPONENT(Empty4Raycast);

void Empty4Raycast::OnPopulateMesh(engine::VertexHelper& vh)
{
    vh.Clear();
}
