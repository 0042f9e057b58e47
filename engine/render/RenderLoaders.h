#pragma once
// Textures, sprites, atlases and fonts by resource path ("sprite": "UI/Icons/coin" in templates).
namespace engine
{
// Idempotent; Graphics::Init and the game's start-up call it.
void RegisterRenderLoaders();
} // namespace engine
