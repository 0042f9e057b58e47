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

// Without a GPU the frame's pass over the systems packs their list, its order kept, also behind a
// system it leaves to the rest of the pass (an end that disables); each keeps its new place, so
// switching one off afterwards takes out that one alone.
TEST(RenderWorldLists, TheFramePassPacksTheSystemsListInOrder)
{
    App app;
    auto& world = RenderWorld::Get();
    const bool drawing = world.drawing;
    world.drawing = false;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 10; ++i)
    {
        GameObject* go = GameObject::Create("P" + std::to_string(i));
        auto* ps = go->AddComponent<ParticleSystem>();
        if (i == 4)
            ps->main.stopAction = ParticleSystemStopAction::Disable;
        objects.push_back(go);
    }
    for (int i : {1, 2, 6})
        objects[i]->SetActive(false);
    ASSERT_GT(world.particleSystems.items().size(), world.particleSystems.size()); // holes left
    app.StepFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(world.particleSystems.items().size(), world.particleSystems.size());
    EXPECT_EQ(Listed(world.particleSystems, "P"),
              (std::vector<std::string>{"P0", "P3", "P4", "P5", "P7", "P8", "P9"}));
    // Each listed system stepped once, those behind the one left to the rest of the pass too.
    for (int i : {0, 3, 4, 5, 7, 8, 9})
        EXPECT_EQ(objects[i]->GetComponent<ParticleSystem>()->time(), 1.0f / 60.0f) << "P" << i;
    objects[5]->SetActive(false);
    objects[9]->SetActive(false);
    objects[2]->SetActive(true);
    EXPECT_EQ(Listed(world.particleSystems, "P"), (std::vector<std::string>{"P0", "P3", "P4", "P7", "P8", "P2"}));
    world.drawing = drawing;
}
} // namespace
