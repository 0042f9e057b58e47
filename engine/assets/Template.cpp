/*
 * Builds templates and scenes from JSON and reads the project's tags, layers and scene list. A
 * Builder first creates objects and components node by node and queues each component's JSON;
 * ReadFields then fills in the fields, so a reference may name an object that comes later in the
 * file. Scene roots stay inactive until all fields are read, then take their stated flag in file
 * order. The queue points into the parsed document, which must stay alive and unchanged until the
 * fields are read.
 */
#include "engine/assets/Template.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Serialize.h"
#include "engine/core/Tags.h"

namespace engine
{
namespace
{
// fields is a borrowed pointer into the parsed JSON. The component is held by Ref, so one
// destroyed before its turn is skipped instead of read.
struct PendingFields
{
    Ref<Component> component;
    const OrderedJson* fields;
};

// Answers the lookups that component fields make while they are read. A path with a leading slash
// searches the scene's roots, "." is the root being read, and other paths are looked up below that
// root.
class BuildContext : public SerializeContext
{
public:
    GameObject* root = nullptr;
    // The scene's roots, for "/Root/Child" paths; empty for a template.
    std::vector<GameObject*> sceneRoots;
    GameObject* ResolvePath(const std::string& path) override
    {
        if (!path.empty() && path[0] == '/')
            return ResolveInScene(path.substr(1));
        if (!root)
            return nullptr;
        if (path == ".")
            return root;
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // Takes the path without its leading slash: "Main/Panel/Title" picks the root "Main", then
    // finds "Panel/Title" below it. The first root with a matching name decides, even when the
    // rest of the path is not found there.
    GameObject* ResolveInScene(const std::string& path) const
    {
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (GameObject* r : sceneRoots)
            if (r && r->name == first)
            {
                if (slash == std::string::npos)
                    return r;
                Transform* t = r->transform()->Find(path.substr(slash + 1));
                return t ? t->gameObject() : nullptr;
            }
        return nullptr;
    }
    GameObject* ResolveTemplate(const std::string& resourcePath) override
    {
        return Resources::LoadTemplate(resourcePath);
    }
    std::shared_ptr<void> LoadAsset(const std::string& resourcePath, const std::type_info& type) override
    {
        return Resources::LoadUntyped(resourcePath, type);
    }
};

// Holds the state of one build. Every BuildAsset or BuildScene call makes its own, so a template
// loaded in the middle of another build does not mix its queue or problems with the outer one.
class Builder
{
public:
    std::string source;
    std::vector<PendingFields> pending;
    std::vector<std::string> problems;

    // A member of the wrong JSON kind is reported and read as its default: files come from outside
    // the code, and one bad field must not stop the game.
    std::string Text(const OrderedJson& node, const char* key, const std::string& def, const std::string& who)
    {
        auto it = node.find(key);
        if (it == node.end())
            return def;
        if (it->is_string())
            return it->get<std::string>();
        problems.push_back(who + ": \"" + key + "\" must be a string");
        return def;
    }
    bool Flag(const OrderedJson& node, const char* key, bool def, const std::string& who)
    {
        auto it = node.find(key);
        if (it == node.end())
            return def;
        if (it->is_boolean())
            return it->get<bool>();
        problems.push_back(who + ": \"" + key + "\" must be true or false");
        return def;
    }

    // where: 0 = asset root, 1 = scene root, 2 = child of parent
    GameObject* Node(const OrderedJson& node, Transform* parent, int where, bool& activeOut)
    {
        // Creates the object for one node, then its children by recursion. Null means the node was
        // rejected, with the reason in problems; this happens before anything is queued for it. A
        // rejected child is left out and its siblings are still built.
        if (!node.is_object())
        {
            problems.push_back("a node is not an object");
            return nullptr;
        }
        std::string name = Text(node, "name", "GameObject", "a node");
        GameObject* go = nullptr;
        if (auto tpl = node.find("template"); tpl != node.end())
        {
            if (!tpl->is_string())
            {
                problems.push_back(name + ": \"template\" must be a resource path");
                return nullptr;
            }
            // May build the other template first, through Resources, if it is not loaded yet.
            GameObject* base = Resources::LoadTemplate(tpl->get<std::string>());
            if (!base)
            {
                problems.push_back(name + ": template '" + tpl->get<std::string>() + "' not found");
                return nullptr;
            }
            if (where == 0)
            {
                problems.push_back(name + ": a file's root cannot be a template instance");
                return nullptr;
            }
            // The rest of the node applies on top of the instance: tag, layer and transform
            // replace the template's values, while components and children are added to it. A
            // "rectTransform" member is read only for nodes without a template.
            go = Instantiate(base, parent, false);
            // Kept inactive like the other scene roots, until BuildScene has read all fields.
            if (where == 1)
                go->SetActive(false);
            go->name = Text(node, "name", base->name, name);
        }
        else
        {
            const ComponentType* ttype = &ComponentType::Of<Transform>();
            auto rect = node.find("rectTransform");
            if (rect != node.end())
            {
                // Looked up by name, so this file does not depend on the module that registers the
                // type. Without it the node still gets a plain Transform.
                ttype = ComponentType::Find("RectTransform");
                if (!ttype)
                {
                    problems.push_back(name + ": RectTransform is not available");
                    ttype = &ComponentType::Of<Transform>();
                }
            }
            if (where == 0)
                go = GameObject::CreateAssetWith(name, *ttype);
            else
            {
                // A type without a create function falls back to a plain Transform.
                Transform* t = ttype->create ? static_cast<Transform*>(ttype->create()) : new Transform();
                // Scene roots start inactive so nothing wakes before the whole file is read.
                go = CreateGameObjectWithTransform(name, parent, t, *ttype);
                if (where == 1)
                    go->SetActive(false);
            }
            // Queued ahead of the node's components and children, so its fields are read before
            // theirs.
            if (rect != node.end() && ttype->readFields)
                pending.push_back({go->transform(), &*rect});
        }

        if (auto tag = node.find("tag"); tag != node.end())
        {
            if (tag->is_string())
                go->SetTag(tag->get<std::string>());
            else
                problems.push_back(name + ": \"tag\" must be a string");
        }
        if (auto layer = node.find("layer"); layer != node.end())
        {
            if (layer->is_number_integer())
            {
                // Layers index 32-bit masks.
                std::int64_t l = layer->get<std::int64_t>();
                if (l < 0 || l > 31)
                    problems.push_back(name + ": layer " + std::to_string(l) + " is outside 0..31");
                else
                    go->SetLayer(static_cast<int>(l));
            }
            else if (layer->is_string())
            {
                int l = LayerMask::NameToLayer(layer->get<std::string>());
                if (l < 0)
                    problems.push_back(name + ": unknown layer '" + layer->get<std::string>() + "'");
                else
                    go->SetLayer(l);
            }
            else
                problems.push_back(name + ": \"layer\" must be a number or a layer name");
        }
        if (auto tr = node.find("transform"); tr != node.end() && tr->is_object())
        {
            Vector3 v;
            Quaternion q;
            Transform* t = go->transform();
            // The keys of each group mean the same local value. They are applied in list order, so
            // when a node has both, "localPosition" overrides "position".
            for (const char* key : {"position", "localPosition"})
                if (auto p = tr->find(key); p != tr->end())
                {
                    v = t->localPosition();
                    if (JsonTraits<Vector3>::Read(*p, v))
                        t->SetLocalPosition(v);
                    else
                        problems.push_back(name + ": bad " + key);
                }
            for (const char* key : {"rotation", "localRotation", "euler"})
                if (auto p = tr->find(key); p != tr->end())
                {
                    q = t->localRotation();
                    if (JsonTraits<Quaternion>::Read(*p, q))
                        t->SetLocalRotation(q);
                    else
                        problems.push_back(name + ": bad " + key);
                }
            for (const char* key : {"scale", "localScale"})
                if (auto p = tr->find(key); p != tr->end())
                {
                    v = t->localScale();
                    // A single number scales evenly: 2 gives 2 on each axis.
                    if (p->is_number())
                        t->SetLocalScale(Vector3::one() * p->get<float>());
                    else if (JsonTraits<Vector3>::Read(*p, v))
                        t->SetLocalScale(v);
                    else
                        problems.push_back(name + ": bad " + key);
                }
        }
        // A root's flag is handed back, not applied, because the caller knows when activation may
        // happen: BuildAsset before the fields are read, BuildScene after them.
        bool active = Flag(node, "active", true, name);
        activeOut = active;

        if (auto comps = node.find("components"); comps != node.end())
        {
            if (!comps->is_array())
                problems.push_back(name + ": \"components\" must be an array");
            else
                for (auto& c : *comps)
                {
                    if (!c.is_object())
                    {
                        problems.push_back(name + ": a component is not an object");
                        continue;
                    }
                    std::string type = Text(c, "type", std::string(), name + " component");
                    const ComponentType* ct = ComponentType::Find(type);
                    if (!ct)
                    {
                        problems.push_back(name + ": unknown component type '" + type + "'");
                        continue;
                    }
                    Component* comp = go->AddComponentOfType(*ct, false);
                    if (!comp)
                        continue;
                    // The flag is set before any field is read, and only a Behaviour has one; for
                    // other components "enabled" is ignored.
                    if (auto* b = dynamic_cast<Behaviour*>(comp))
                        b->SetEnabled(Flag(c, "enabled", true, name + " " + type));
                    // Keeps the address of this JSON object, so the document must not be copied
                    // away or changed before ReadFields.
                    if (ct->readFields)
                        pending.push_back({comp, &c});
                }
        }
        auto children = node.find("children");
        if (children != node.end() && !children->is_array())
            problems.push_back(name + ": \"children\" must be an array");
        else if (children != node.end())
            for (auto& child : *children)
            {
                // A child gets its own flag only after its whole subtree has been built.
                bool childActive = true;
                if (GameObject* cg = Node(child, go->transform(), 2, childActive))
                    cg->SetActive(childActive);
            }
        return go;
    }

    // Second phase: reads the queued fields in the order they were queued. root anchors relative
    // paths, and sceneRoots serves the paths with a leading slash; for a template it is empty, so
    // those give null.
    void ReadFields(GameObject* root, const std::vector<GameObject*>& sceneRoots = {})
    {
        BuildContext ctx;
        ctx.root = root;
        ctx.sceneRoots = sceneRoots;
        for (auto& p : pending)
            if (Component* c = p.component.get())
                c->type().readFields(*c, *p.fields, ctx);
        // Problems found by the field readers join the Builder's own, so Report prints them
        // together.
        for (auto& pr : ctx.problems)
            problems.push_back(pr);
        pending.clear();
    }

    void Report()
    {
        for (auto& p : problems)
            Debug::LogWarning(source + ": " + p);
        problems.clear();
    }
};

bool ParseText(const std::string& text, const std::string& source, OrderedJson& out)
{
    // With exceptions turned off, the parser marks bad input as discarded instead of throwing.
    out = OrderedJson::parse(text, nullptr, false);
    if (out.is_discarded())
    {
        Debug::LogError(source + ": not valid JSON");
        return false;
    }
    return true;
}

std::filesystem::path SceneFile(const std::string& name)
{
    return Application::assetsPath() / "scenes" / (name + ".json");
}
} // namespace

GameObject* Templates::BuildAsset(const OrderedJson& node, const std::string& sourceName)
{
    Builder b;
    b.source = sourceName;
    bool active = true;
    GameObject* root = b.Node(node, nullptr, 0, active);
    if (root)
    {
        // A template takes its flag before its fields are read, unlike a scene root.
        root->SetActive(active);
        b.ReadFields(root);
    }
    else
        b.problems.push_back("not a template");
    // Without a root the problems explain a failure, so they are logged as errors; otherwise
    // Report logs them as warnings.
    if (!root)
    {
        for (auto& p : b.problems)
            Debug::LogError(sourceName + ": " + p);
        return nullptr;
    }
    b.Report();
    return root;
}

GameObject* Templates::BuildAssetFromText(const std::string& text, const std::string& sourceName)
{
    OrderedJson node;
    if (!ParseText(text, sourceName, node))
        return nullptr;
    return BuildAsset(node, sourceName);
}

// Returns false only when the "roots" array is missing. A rejected root is reported and skipped,
// and the other roots still load.
bool Templates::BuildScene(const OrderedJson& file, const std::string& sourceName)
{
    auto roots = file.find("roots");
    if (!file.is_object() || roots == file.end() || !roots->is_array())
    {
        Debug::LogError(sourceName + ": a scene file needs a \"roots\" array");
        return false;
    }
    // Held by Ref because waking one root may destroy a later one; the last loop checks each again
    // before activating it.
    std::vector<std::pair<Ref<GameObject>, bool>> made;
    std::vector<std::vector<PendingFields>> fields;
    std::vector<GameObject*> sceneRoots;
    Builder b;
    b.source = sourceName;
    for (auto& node : *roots)
    {
        bool active = true;
        GameObject* go = b.Node(node, nullptr, 1, active);
        if (!go)
            continue;
        made.push_back({go, active});
        // Each root keeps its own queue, since its relative paths must resolve against that root.
        // The clear leaves the Builder's list certainly empty after the move.
        fields.push_back(std::move(b.pending));
        b.pending.clear();
        sceneRoots.push_back(go);
    }
    // Fields are read once every root exists, so "/Root/Child" may name a later root.
    for (size_t i = 0; i < made.size(); ++i)
    {
        b.pending = std::move(fields[i]);
        b.ReadFields(made[i].first.get(), sceneRoots);
    }
    b.Report();
    // Wake the roots in file order once everything is read.
    for (auto& [ref, active] : made)
        if (GameObject* go = ref.get())
            go->SetActive(active);
    return true;
}

namespace
{
// Every string value of a scene file that could be a resource path, once each.
void PrefetchNamed(const OrderedJson& file)
{
    std::set<std::string> seen;
    // An explicit stack walks the document, so deep nesting does not use up the call stack.
    std::vector<const OrderedJson*> todo{&file};
    while (!todo.empty())
    {
        const OrderedJson* node = todo.back();
        todo.pop_back();
        if (node->is_string())
        {
            const std::string& s = node->get_ref<const std::string&>();
            // Parts of one container count once: "UI/Atlas/Common#coin" and "UI/Atlas/Common#gem"
            // lead to a single Prefetch. A string without a slash is passed over, and such a
            // resource simply loads when it is needed.
            if (s.find('/') != std::string::npos && seen.insert(s.substr(0, s.find('#'))).second)
                Resources::Prefetch(s);
        }
        else if (node->is_structured())
            for (const auto& child : *node)
                todo.push_back(&child);
    }
}
} // namespace

// Gives SceneManager two callbacks: one tells whether a scene exists, the other reads and builds
// it.
void Templates::InstallSceneLoader()
{
    SceneManager::SetSceneLoader(
        [](const std::string& name) {
            std::error_code ec;
            // The name is checked as a path first, so "../x" is refused before the disk is asked.
            return Resources::IsValidPath(name) && std::filesystem::is_regular_file(SceneFile(name), ec);
        },
        [](const std::string& name, Scene&) {
            std::ifstream in(SceneFile(name), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            OrderedJson file;
            if (!in || !ParseText(ss.str(), "scenes/" + name, file))
                return false;
            // What the scene names starts loading at once (its atlases' images decode side by side
            // while the objects are built); the build takes it over.
            PrefetchNamed(file);
            // The result is kept until prefetched work that no load took has been dropped, which
            // happens whether or not the build succeeded.
            const bool built = BuildScene(file, "scenes/" + name);
            Resources::DropPrefetched();
            return built;
        });
}

// Replaces the project settings from one file. Bad entries are skipped, some with a warning, and
// do not make the load fail.
bool Project::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        Debug::LogError("Project: cannot read " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    OrderedJson p;
    if (!ParseText(ss.str(), path, p) || !p.is_object())
        return false;
    // Reset only after the file has parsed, so an unreadable or broken file leaves the present
    // tags and layers in place.
    Tags::ResetToDefaults();
    LayerMask::ResetToDefaults();
    if (auto tags = p.find("tags"); tags != p.end() && tags->is_array())
        for (auto& t : *tags)
            if (t.is_string())
                Tags::Add(t.get<std::string>());
    // Layers must be named before the collision pairs below, which look them up by name.
    if (auto layers = p.find("layers"); layers != p.end() && layers->is_object())
        for (auto& [k, v] : layers->items())
        {
            int index = std::atoi(k.c_str());
            if (index < 0 || index > 31 || !v.is_string())
            {
                Debug::LogWarning("Project: bad layer entry '" + k + "'");
                continue;
            }
            LayerMask::SetLayerName(index, v.get<std::string>());
        }
    if (auto ignore = p.find("ignoreCollisions"); ignore != p.end() && ignore->is_array())
        for (auto& pair : *ignore)
        {
            // A malformed pair is skipped silently; a well-formed pair with an unknown name gets a
            // warning.
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                continue;
            int a = LayerMask::NameToLayer(pair[0].get<std::string>());
            int b = LayerMask::NameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0)
            {
                Debug::LogWarning("Project: unknown layer in ignoreCollisions " + pair.dump());
                continue;
            }
            LayerMask::SetCollision(a, b, false);
        }
    if (auto scenes = p.find("scenes"); scenes != p.end() && scenes->is_array())
    {
        std::vector<std::string> names;
        for (auto& s : *scenes)
            if (s.is_string())
                names.push_back(s.get<std::string>());
        // File order matters: RunPlayer starts in the first build scene when the options name
        // none. Without a "scenes" array the present list is left alone.
        SceneManager::SetBuildScenes(names);
    }
    return true;
}

bool Project::LoadDefault() { return Load((Application::assetsPath() / "project.json").string()); }
} // namespace engine
