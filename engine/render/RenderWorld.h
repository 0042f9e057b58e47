#pragma once
// Engine-internal: what the renderer draws. Components add themselves while enabled and active.
#include <vector>

namespace engine
{
class Camera;
class DrawLayer2D;
class Light;
class ParticleSystem;
class Renderer;
class TrailRenderer;

struct RenderWorld
{
    std::vector<Camera*> cameras; // in the order they were enabled
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
    std::vector<DrawLayer2D*> layers2d;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<TrailRenderer*> trails;
    int renderedFrames = 0;

    static RenderWorld& Get();
    // Particles and trails step after LateUpdate, with or without a GPU.
    static void EnsureSimulationHook();

    template <class T> static void Add(std::vector<T*>& list, T* item)
    {
        for (T* p : list)
            if (p == item)
                return;
        list.push_back(item);
    }
    template <class T> static void Remove(std::vector<T*>& list, T* item)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item)
            {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
};
} // namespace engine
