#pragma once
// "RenderTest": a fixed scene that shows what the renderer draws (lit ground, boxes and cylinders
// with planar shadows, a rim flash, a line, particles from a fixed seed, a sprite, an inset
// perspective camera, Chinese and Latin text). The golden-image test and `treadline_demo --scene RenderTest` use it;
// nothing in it moves with time except the particles.
#include <string>

namespace engine
{
class Scene;

inline constexpr const char* kRenderTestScene = "RenderTest";
inline constexpr const char* kRenderTestText = "中文 English 123";

// Registers the builder with SceneManager under kRenderTestScene.
void RegisterRenderTestScene();
void BuildRenderTestScene(Scene& scene);
} // namespace engine
