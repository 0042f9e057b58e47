#pragma once
// Templates and scene files: one JSON object-tree format (docs/engine.md, "Templates and scenes").
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine
{
class GameObject;
class Scene;
class Transform;

class Templates
{
public:
    // Builds a template (an asset object tree outside every scene) from a node. Null on bad input,
    // with the problems logged; field problems are logged as warnings and the tree is kept.
    static GameObject* BuildAsset(const nlohmann::ordered_json& node, const std::string& sourceName);
    static GameObject* BuildAssetFromText(const std::string& text, const std::string& sourceName);

    // Builds scene roots ({"roots": [node, ...]}) into the active scene and wakes them.
    static bool BuildScene(const nlohmann::ordered_json& file, const std::string& sourceName);

    // Scene files under assets/scenes/ become loadable by name (SceneManager::LoadScene).
    static void InstallSceneLoader();
};

// assets/project.json: tags, layers, the collision matrix and the build scene list.
class Project
{
public:
    static bool Load(const std::string& path);
    static bool LoadDefault(); // Application::assetsPath() / "project.json"
};
} // namespace engine
