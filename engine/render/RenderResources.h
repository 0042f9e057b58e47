#pragma once
// Engine-internal: GPU copies of meshes and textures are keyed by the asset's uid; a destroyed asset
// queues its uid here and the device frees the copy at its next frame.
#include <cstdint>
#include <vector>

namespace engine::detail
{
void ReleaseTexture(uint64_t uid);
void ReleaseMesh(uint64_t uid);
std::vector<uint64_t> TakeReleasedTextures();
std::vector<uint64_t> TakeReleasedMeshes();
} // namespace engine::detail
