/*
 * Keeps tag names, the 32 layer names and the layer collision matrix in one process-wide Registry,
 * which R() builds on first use. Tags and LayerMask are static fronts over it. Layer masks and
 * matrix rows share one layout, bit n standing for layer n. There is no locking, so changes must
 * not overlap other use from another thread.
 */
#include "engine/core/Tags.h"

#include <algorithm>
#include <array>

namespace engine
{
namespace
{
const std::vector<std::string> kDefaultTags = {"Untagged", "Respawn",     "Finish", "EditorOnly",
                                               "MainCamera", "Player", "GameController"};

struct Registry
{
    std::vector<std::string> tags = kDefaultTags;
    std::array<std::string, 32> layers{};
    std::array<uint32_t, 32> matrix{};
    uint64_t namesRevision = 0;
    Registry() { Reset(); }
    void Reset()
    {
        // Counts up and is never set back, so a mask cached before a reset is seen as stale.
        ++namesRevision;
        tags = kDefaultTags;
        layers.fill("");
        layers[0] = "Default";
        layers[1] = "TransparentFX";
        layers[2] = "Ignore Raycast";
        layers[4] = "Water";
        layers[5] = "UI";
        // All bits set: each layer starts out colliding with all 32, itself included.
        matrix.fill(0xffffffffu);
    }
};

Registry& R()
{
    static Registry r;
    return r;
}
} // namespace

void Tags::Add(const std::string& tag)
{
    if (!Exists(tag))
        R().tags.push_back(tag);
}
bool Tags::Exists(const std::string& tag)
{
    return std::find(R().tags.begin(), R().tags.end(), tag) != R().tags.end();
}
const std::vector<std::string>& Tags::All() { return R().tags; }
void Tags::ResetToDefaults() { R().tags = kDefaultTags; }

int LayerMask::NameToLayer(const std::string& name)
{
    // SetLayerName accepts an empty name, so without this check an empty lookup could match such a
    // slot.
    if (name.empty())
        return -1;
    for (int i = 0; i < 32; ++i)
        if (R().layers[i] == name)
            return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? R().layers[layer] : ""; }

uint32_t LayerMask::GetMask(std::initializer_list<std::string> names)
{
    uint32_t m = 0;
    // Unknown names add no bit. With the default layers, {"Water", "UI"} gives 1<<4 | 1<<5 = 48.
    for (auto& n : names)
        if (int l = NameToLayer(n); l >= 0)
            m |= 1u << l;
    return m;
}

void LayerMask::SetLayerName(int layer, const std::string& name)
{
    if (layer >= 0 && layer < 32)
    {
        R().layers[layer] = name;
        ++R().namesRevision;
    }
}

uint64_t LayerMask::NamesRevision() { return R().namesRevision; }

void LayerMask::SetCollision(int a, int b, bool collide)
{
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return;
    auto& m = R().matrix;
    if (collide)
    {
        // Both rows are written to keep the matrix symmetric, so Collides gives the same answer in
        // either order and one row is a layer's full mask.
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    else
    {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

bool LayerMask::Collides(int a, int b)
{
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return false;
    return (R().matrix[a] >> b) & 1u;
}

uint32_t LayerMask::CollisionMask(int layer) { return layer >= 0 && layer < 32 ? R().matrix[layer] : 0; }

void LayerMask::ResetToDefaults()
{
    auto tags = R().tags;
    R().Reset();
}
} // namespace engine
