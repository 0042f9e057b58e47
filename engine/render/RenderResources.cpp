#include "engine/render/RenderResources.h"

namespace engine::detail
{
namespace
{
// Leaked on purpose: assets held in statics are destroyed after ordinary statics at exit.
std::vector<uint64_t>& Textures()
{
    static auto* v = new std::vector<uint64_t>();
    return *v;
}
std::vector<uint64_t>& Meshes()
{
    static auto* v = new std::vector<uint64_t>();
    return *v;
}
} // namespace

void ReleaseTexture(uint64_t uid)
{
    Textures().push_back(uid);
}
void ReleaseMesh(uint64_t uid)
{
    Meshes().push_back(uid);
}
std::vector<uint64_t> TakeReleasedTextures()
{
    std::vector<uint64_t> out;
    out.swap(Textures());
    return out;
}
std::vector<uint64_t> TakeReleasedMeshes()
{
    std::vector<uint64_t> out;
    out.swap(Meshes());
    return out;
}
} // namespace engine::detail
