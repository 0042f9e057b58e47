#pragma once
// Textures, sprites, atlases, fonts and materials by resource path ("sprite": "UI/Icons/coin",
// "materials": ["Materials/RectWarning"] in templates); a sprite of an atlas by "atlas#sprite"
// ("sprite": "UI/Atlas/Common#coin").
//
// A material file (".mat") is a JSON object: "shader" (a built-in name, default "Lit"), "color"
// ([r, g, b, a], the "_Color"), "colors" ({"_Tint": [r, g, b, a], ...}), "texture" (a texture's resource path, the "_MainTex"), "floats" ({"_RadiusIn": 0.1,
// ...}) and "renderQueue". The material is named after its file ("RectWarning"), so code may tell
// materials apart by name. A file that does not parse, or a value of the wrong kind, is an error and
// loads nothing.
namespace engine
{
// Idempotent; Graphics::Init and the game's start-up call it.
void RegisterRenderLoaders();
} // namespace engine
