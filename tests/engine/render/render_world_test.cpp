// The frame's lists of renderers and particle systems: enable order kept through many disables.
// Ties in the draw order and the order systems step in follow it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"

namespace
{
using namespace engine;

// Names of the listed objects made by the test (the lists are the process's), in list order.
template <class T> std::vector<std::string> Listed(const OrderedSet<T>& set, const std::string& prefix)
{
    std::vector<std::string> names;
    for (T* item : set.items())
        if (item && item->gameObject()->name.rfind(prefix, 0) == 0)
            names.push_back(item->gameObject()->name);
    return names;
}

TEST(RenderWorldLists, AnObjectEnabledAgainGoesLastAndTheOthersKeepTheirOrder)
{
    App app;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 10; ++i)
    {
        GameObject* go = GameObject::Create("R" + std::to_string(i));
        go->AddComponent<MeshRenderer>();
        objects.push_back(go);
    }
    // Most of them off packs the list; what stays keeps its order.
    for (int i = 0; i < 10; ++i)
        if (i != 3 && i != 7)
            objects[i]->SetActive(false);
    auto& renderers = RenderWorld::Get().renderers;
    EXPECT_EQ(Listed(renderers, "R"), (std::vector<std::string>{"R3", "R7"}));
    objects[1]->SetActive(true);
    objects[0]->SetActive(true);
    objects[3]->SetActive(false);
    objects[3]->SetActive(true);
    EXPECT_EQ(Listed(renderers, "R"), (std::vector<std::string>{"R7", "R1", "R0", "R3"}));
    // Enabled twice, listed once; a destroyed one leaves.
    objects[7]->GetComponent<MeshRenderer>()->SetEnabled(true);
    DestroyImmediate(objects[1]);
    EXPECT_EQ(Listed(renderers, "R"), (std::vector<std::string>{"R7", "R0", "R3"}));
    EXPECT_FALSE(renderers.Contains(objects[5]->GetComponent<MeshRenderer>()));
}

TEST(RenderWorldLists, ParticleSystemsAreListedAsRenderersAndAsSystems)
{
    App app;
    GameObject* a = GameObject::Create("Pa");
    auto* pa = a->AddComponent<ParticleSystem>();
    GameObject* b = GameObject::Create("Pb");
    auto* pb = b->AddComponent<ParticleSystem>();
    auto& world = RenderWorld::Get();
    EXPECT_EQ(Listed(world.particleSystems, "P"), (std::vector<std::string>{"Pa", "Pb"}));
    a->SetActive(false);
    EXPECT_FALSE(world.particleSystems.Contains(pa));
    EXPECT_FALSE(world.renderers.Contains(pa));
    a->SetActive(true);
    EXPECT_EQ(Listed(world.particleSystems, "P"), (std::vector<std::string>{"Pb", "Pa"}));
    EXPECT_TRUE(world.renderers.Contains(pb));
}
} // namespace
