#pragma once
// Registered tag and layer names (32 layers) and the layer collision matrix.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine
{
class Tags
{
public:
    static void Add(const std::string& tag);
    static bool Exists(const std::string& tag);
    static const std::vector<std::string>& All();
    static void ResetToDefaults();
};

class LayerMask
{
public:
    static int NameToLayer(const std::string& name); // -1 when unknown
    static std::string LayerToName(int layer);
    static uint32_t GetMask(std::initializer_list<std::string> names);
    static void SetLayerName(int layer, const std::string& name);
    // Changes whenever the layer names may have: a mask made from names stays right while it stands.
    static uint64_t NamesRevision();
    // Collision matrix: every pair collides unless switched off.
    static void SetCollision(int a, int b, bool collide);
    static bool Collides(int a, int b);
    static uint32_t CollisionMask(int layer);
    static void ResetToDefaults();
};
} // namespace engine
