/*
 * Checks the shipped battle content against the rules the battle relies on and returns each breach
 * as one line of text naming the file and the object. CheckShippedBattleContent runs the whole
 * set: the level tables become a list of layout uses, these are checked for existence and then for
 * content, and projectiles, references between files, the battle's set-up and the coverage of
 * kinds follow. The checks read templates and JSON and play no battle. They collect problems
 * instead of stopping at the first, so one run reports as much as it can.
 */
#include "tools/content/BattleContentCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battle/hud/MultiLifeProgressBar.h"
#include "battle/manager/TankGameManager.h"
#include "battle/map/BaseTrap.h"
#include "battle/map/GameMapCtr.h"
#include "battle/map/Grass.h"
#include "battle/map/SupplyStation.h"
#include "battle/units/BaseActor.h"
#include "battle/units/Drone.h"
#include "battle/units/FlyActor.h"
#include "battle/units/FlyBoss.h"
#include "battle/units/Paratroops.h"
#include "battle/units/ProductorActor.h"
#include "battle/units/Soldier.h"
#include "battle/units/SoldierFactory.h"
#include "battle/units/Tank.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/BaseGun.h"
#include "battle/weapons/BounceBullet.h"
#include "battle/weapons/ContinousHurt.h"
#include "battle/weapons/FollowBullet.h"
#include "battle/weapons/FrozenBullet.h"
#include "battle/weapons/JumpBullet.h"
#include "battle/weapons/Laser.h"
#include "battle/weapons/Missile.h"
#include "battle/weapons/RocketBomb.h"
#include "battle/weapons/RocketMine.h"
#include "battle/weapons/SonMotherBomb.h"
#include "battle/weapons/Tank2JumpBullet.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tags.h"
#include "engine/path/PathFinding.h"
#include "engine/path/Seeker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace
{
// A later wave's unit this close to the hero is destroyed as it appears.
constexpr float kStartClearance = 0.5f;
// Levels 1 to 3 of this chapter have an extra layout, variant 0, besides the variants their rows
// count.
const char* const kFirstChapter = "Desert";
constexpr int kTutorialLevels = 3;
// The size mapBoxPrefabs must have. The message in CheckBattleSetup spells the 4 out, so the two
// have to change together.
constexpr size_t kBoxKinds = 4;

std::string Num(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// The object's path below the layout's root ("Wave1/RifleTank2"), "." for the root.
std::string PathIn(const GameObject* root, const GameObject* go)
{
    std::string path;
    // Walks up from the object and puts each name in front of the path so far, leaving out the
    // root's own name. For an object outside the root the walk runs to the top of its hierarchy.
    for (Transform* t = go->transform(); t && t != root->transform(); t = t->parent())
        path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
    return path.empty() ? "." : path;
}

// Looks from above and ignores height. The box is shrunk by the edge on all four sides: a wall
// from x = 0 to x = 2 holds a point between 0.05 and 1.95, and a wall 0.1 thick or less holds
// none.
bool InsideXZ(const Bounds& b, const Vector3& p)
{
    // A unit standing on a wall's edge is not inside it.
    constexpr float kEdge = 0.05f;
    return p.x > b.min().x + kEdge && p.x < b.max().x - kEdge && p.z > b.min().z + kEdge && p.z < b.max().z - kEdge;
}

// Keeps a unit's own colliders out of the list of walls; otherwise a unit with a solid body on a
// wall layer would be reported as standing inside itself.
bool UnderUnit(const GameObject* go)
{
    return go->GetComponentInParent<BaseActor>(true) != nullptr;
}

// Looks through the whole tree below the object, so a trigger on a nested child counts as much as
// one on the root.
bool HasTriggerCollider(const GameObject* go)
{
    for (Collider* c : go->GetComponentsInChildren<Collider>(true))
        if (c->isTrigger())
            return true;
    return false;
}

// The rules every gun's values must keep (the gun divides by its rate, loops its bursts and fans).
void CheckGun(const std::string& file, const GameObject* root, const BaseGun* g, std::vector<std::string>& out)
{
    // Adds a line for each rule broken, so one gun can give several. The tests are written as !(x
    // > 0) rather than x <= 0 because a NaN fails every comparison and is then reported too.
    const std::string at = file + ": " + PathIn(root, g->gameObject()) + ": ";
    if (!(g->fireRate > 0))
        out.push_back(at + "fireRate " + Num(g->fireRate) + " must be above 0");
    if (g->continuousFire < 1)
        out.push_back(at + "continuousFire " + Num(g->continuousFire) + " must be at least 1");
    if (g->bulletCount < 1)
        out.push_back(at + "bulletCount " + Num(g->bulletCount) + " must be at least 1");
    if (!(g->bulletSpeed > 0))
        out.push_back(at + "bulletSpeed " + Num(g->bulletSpeed) + " must be above 0");
    // A mine gun is the one type allowed to have no bulletPrefab.
    if (g->gunType != GunType::Mine && !g->bulletPrefab)
        out.push_back(at + "a gun of type " + Num(static_cast<int>(g->gunType)) + " needs a bulletPrefab");
    if (g->gunType == GunType::Laser && !(g->laserOnceTime > 0))
        out.push_back(at + "laserOnceTime " + Num(g->laserOnceTime) + " must be above 0");
}

// By the registered name, for kinds the battle may not have yet.
std::string Kind(const BaseActor* a)
{
    return a->type().name;
}
} // namespace

// Turns table rows into layout paths. Level 2 of "Desert" with a count of 3 gives
// Desert/Level2/2_0 to 2_3, where 2_0 is there because of the tutorial rule; level 4 with the same
// count starts at 4_1. Variant 0 is added whatever the row's count is, and as a Normal level
// whatever the row's type is.
std::vector<LayoutUse> LayoutsInUse(const GameTables& tables)
{
    std::vector<LayoutUse> uses;
    for (const ChapterLevels& chapter : tables.chapterLevels)
    {
        const std::string& map = chapter.chapterId;
        const int levels = static_cast<int>(chapter.levels.size());
        bool hasSupply = false;
        for (int i = 0; i < levels; ++i)
        {
            const TankLevelVO& row = chapter.levels[i];
            const int n = i + 1;
            const std::string folder = map + "/Level" + std::to_string(n) + "/" + std::to_string(n) + "_";
            const bool last = n == levels;
            if (map == kFirstChapter && n <= kTutorialLevels)
                uses.push_back({folder + "0", map, n, 0, LevelType::Normal, last, false});
            for (int k = 1; k <= row.count; ++k)
                uses.push_back({folder + std::to_string(k), map, n, k, row.type, last, false});
            hasSupply = hasSupply || row.type == LevelType::Supply;
        }
        // However many supply rows a chapter has, they share one layout, so it is added once after
        // the loop. Level and variant are 0 because it belongs to no single row.
        if (hasSupply)
            uses.push_back({map + "/SupplyLevel", map, 0, 0, LevelType::Supply, false, true});
    }
    return uses;
}

std::vector<std::string> CheckLayoutsExist(const std::vector<LayoutUse>& uses,
                                           const std::function<bool(const std::string&)>& exists)
{
    // The lookup comes in as a function, so this rule does not depend on where the layouts are
    // stored.
    std::vector<std::string> out;
    for (const LayoutUse& u : uses)
        if (!exists(u.path))
            out.push_back(u.File() + ": missing (" +
                          (u.supply ? std::string("the chapter has a supply row")
                                    : "level " + std::to_string(u.level) + " variant " + std::to_string(u.variant)) +
                          ")");
    return out;
}

std::vector<std::string> CheckLayout(const LayoutUse& use, GameObject* layout, const Vector3& start)
{
    std::vector<std::string> out;
    const std::string file = use.File();
    auto at = [&](const GameObject* go) { return file + ": " + PathIn(layout, go) + ": "; };

    // A missing GameMapCtr is reported but does not end the check, so ctr can be null from here on
    // and later uses test it first.
    auto* ctr = layout->GetComponent<GameMapCtr>();
    if (!ctr)
        out.push_back(at(layout) + "no GameMapCtr on the root");
    auto* path = layout->GetComponent<PathFinding>();
    if (!path || path->graphs.empty())
        out.push_back(at(layout) + "the first path graph must be a grid (no PathFinding with a graph on the root)");

    // The door: the battle takes the one object tagged "Door" and lifts its first child.
    std::vector<GameObject*> doors;
    // Searches the whole tree, so a door nested inside another object counts, and a second one
    // breaks the rule as much as a missing one.
    for (Transform* t : layout->GetComponentsInChildren<Transform>(true))
        if (t->gameObject()->CompareTag("Door"))
            doors.push_back(t->gameObject());
    // A level that is not the chapter's last needs exactly one door; the last needs none. The
    // supply layout is never marked as last, so it needs a door too.
    const size_t wantDoors = use.lastLevel ? 0 : 1;
    if (doors.size() != wantDoors)
        out.push_back(at(layout) + Num(static_cast<double>(doors.size())) + " objects tagged \"Door\", expected " +
                      Num(static_cast<double>(wantDoors)) +
                      (use.lastLevel ? " (the chapter's last level ends in the level-over popup)" : ""));
    for (GameObject* door : doors)
    {
        // A collider on the door object itself or deeper than one level does not satisfy this; a
        // collider on any of the direct children does.
        bool direct = false;
        for (int i = 0; i < door->transform()->childCount(); ++i)
            direct = direct || door->transform()->GetChild(i)->gameObject()->GetComponent<BoxCollider>() != nullptr;
        if (!direct)
            out.push_back(at(door) + "the door's box collider must be on a direct child");
        if (door->GetComponentsInChildren<Renderer>(true).empty())
            out.push_back(at(door) + "the door has no renderer");
    }

    // The special fixtures.
    auto drops = layout->GetComponentsInChildren<AirdropBox>(true);
    std::vector<SupplyStation*> stations;
    // AirdropBox derives from SupplyStation, so this search finds both. Without the cast an
    // air-drop box would satisfy the supply level's need for a station.
    for (SupplyStation* s : layout->GetComponentsInChildren<SupplyStation>(true))
        if (!dynamic_cast<AirdropBox*>(s))
            stations.push_back(s);
    if (use.type == LevelType::AirDrop && !use.supply && use.variant > 0)
    {
        if (drops.empty())
            out.push_back(at(layout) + "an air-drop level's variant needs an AirdropBox");
        for (AirdropBox* d : drops)
        {
            if (!d->trigger)
                out.push_back(at(d->gameObject()) + "the AirdropBox has no trigger");
            if (!d->animator || !d->animator->HasState(0, "idle02"))
                out.push_back(at(d->gameObject()) + "the AirdropBox's animator has no state \"idle02\"");
        }
    }
    if (use.supply)
    {
        if (stations.empty())
            out.push_back(at(layout) + "a supply level needs a SupplyStation");
        for (SupplyStation* s : stations)
            if (!s->trigger)
                out.push_back(at(s->gameObject()) + "the SupplyStation has no trigger");
    }

    // Units: waves, walls, tags, agents.
    std::set<const GameObject*> later;
    // Gathers the units of the later waves, since the clearance around the start point applies to
    // these alone. An entry that names no object is reported with its index, and the remaining
    // entries are still read.
    if (ctr)
        for (size_t i = 0; i < ctr->nextEnemyNode.size(); ++i)
        {
            GameObject* group = ctr->nextEnemyNode[i].get();
            if (!group)
            {
                out.push_back(at(layout) + "nextEnemyNode[" + Num(static_cast<double>(i)) + "] names no object");
                continue;
            }
            for (BaseActor* a : group->GetComponentsInChildren<BaseActor>(true))
                later.insert(a->gameObject());
        }
    // Walls are the solid colliders on the layers "Obs" and "Other" that do not belong to a unit.
    // Each is kept as its bounds, so the test further down is against that box and not the exact
    // shape.
    std::vector<Bounds> walls;
    const int obs = LayerMask::NameToLayer("Obs"), other = LayerMask::NameToLayer("Other");
    for (Collider* c : layout->GetComponentsInChildren<Collider>(true))
        if (!c->isTrigger() && (c->gameObject()->layer() == obs || c->gameObject()->layer() == other) &&
            !UnderUnit(c->gameObject()))
            walls.push_back(c->shapeBounds());
    bool boss = false;
    int enemies = 0;
    // Carried units are skipped before any test, so the position rules, the boss flag and the
    // enemy count all come from the outermost units alone.
    for (BaseActor* a : layout->GetComponentsInChildren<BaseActor>(true))
    {
        GameObject* go = a->gameObject();
        // Units a unit carries (a boss's escorts, a spawner's crew) move with it.
        if (go->transform()->parent() && go->transform()->parent()->GetComponentInParent<BaseActor>(true))
            continue;
        const Vector3 p = go->transform()->position();
        if (later.count(go))
        {
            // Distance on the ground, with height left out. From a start at (0, 0), a unit at
            // (0.3, 0.3) is about 0.42 away and is reported, while one at (0.4, 0.4) is about 0.57
            // away and passes.
            const float dx = p.x - start.x, dz = p.z - start.z;
            if (std::sqrt(dx * dx + dz * dz) < kStartClearance)
                out.push_back(at(go) + "within 0.5 of the start point (a later wave loses it)");
        }
        for (const Bounds& w : walls)
            if (InsideXZ(w, p))
            {
                out.push_back(at(go) + "inside a wall");
                // One line per unit is enough, even where several walls overlap at its position.
                break;
            }
        if (a->canMove && !go->GetComponent<Seeker>())
            out.push_back(at(go) + "moves (canMove) but has no path agent (Seeker)");
        // A boss is known by its life bar, not by its class: any outermost unit whose bar prefab
        // carries a MultiLifeProgressBar on its root makes the boss rule below hold.
        if (a->lifeBarPrefab && a->lifeBarPrefab->GetComponent<MultiLifeProgressBar>())
            boss = true;
        // Counts by actorType and not by the "Enemy" tag, so neutral units and map objects may
        // stand in a supply level.
        enemies += a->actorType == ActorType::Emeny ? 1 : 0;
    }
    // A second pass over all transforms, because the tag can sit on an object that has no unit,
    // and because the loop above skipped carried units, whose tag and life must hold too.
    for (Transform* t : layout->GetComponentsInChildren<Transform>(true))
    {
        GameObject* go = t->gameObject();
        if (!go->CompareTag("Enemy"))
            continue;
        auto* a = go->GetComponent<BaseActor>();
        if (!a)
            out.push_back(at(go) + "tagged \"Enemy\" without a unit");
        else if (!(a->_lifeVal > 0))
            out.push_back(at(go) + "tagged \"Enemy\" with _lifeVal " + Num(a->_lifeVal) + " (must be above 0)");
    }
    if (use.supply && enemies > 0)
        out.push_back(at(layout) + "a supply level holds no enemies, found " + Num(enemies));

    for (BaseGun* g : layout->GetComponentsInChildren<BaseGun>(true))
        CheckGun(file, layout, g, out);

    // Without a GameMapCtr this is false, so a last level that lacks one also gets the boss-level
    // line. An earlier level may be a boss level as well, and then it needs a boss unit too.
    const bool bossLevel = ctr && ctr->isBossLevel;
    if (use.lastLevel && !bossLevel)
        out.push_back(at(layout) + "the chapter's last level must be a boss level (isBossLevel)");
    if (bossLevel && !boss)
        out.push_back(at(layout) + "a boss level needs a unit with a MultiLifeProgressBar");
    return out;
}

std::vector<std::string> CheckProjectile(const std::string& path, GameObject* projectile)
{
    std::vector<std::string> out;
    const std::string file = path + ".json";
    auto at = [&](const GameObject* go) { return file + ": " + PathIn(projectile, go) + ": "; };
    auto* b = projectile->GetComponent<BaseBullet>();
    // Everything below reads the component, so this is the one problem that ends the check at
    // once.
    if (!b)
        return {at(projectile) + "no projectile component on the root"};
    // A burn and a beam follow their own rules: they must have no trigger, and they are exempt
    // from the "Bullet" layer that other projectiles must lie on.
    const bool riding = dynamic_cast<ContinousHurt*>(b) != nullptr;
    const bool beam = dynamic_cast<Laser*>(b) != nullptr;
    // A burn or a beam with a trigger would end on its first contact.
    if ((riding || beam) && HasTriggerCollider(projectile))
        out.push_back(at(projectile) + std::string(riding ? "a burn" : "a laser") + " must carry no trigger collider");
    if (!riding && !beam && projectile->layer() != LayerMask::NameToLayer("Bullet"))
        out.push_back(at(projectile) + "a projectile must lie on the layer \"Bullet\", not \"" +
                      LayerMask::LayerToName(projectile->layer()) + "\"");
    const int hp = LayerMask::NameToLayer("Hp");
    // Shared by the bouncing and the jumping shots. "Hp" is tested first because it is a valid
    // layer, the one life pickups lie on, and would pass the second test. The range 0 to 31 is
    // checked before the name is looked up, so an out-of-range number is not passed on.
    auto attackLayer = [&](int layer) {
        if (layer == hp)
            out.push_back(at(projectile) + "attackLayer is \"Hp\" (" + Num(layer) +
                          "): set it to the layer of the units it hits");
        else if (layer < 0 || layer > 31 || LayerMask::LayerToName(layer).empty())
            out.push_back(at(projectile) + "attackLayer " + Num(layer) + " names no layer");
    };
    if (auto* bounce = dynamic_cast<BounceBullet*>(b))
        attackLayer(bounce->attackLayer);
    if (auto* jump = dynamic_cast<JumpBullet*>(b))
    {
        attackLayer(jump->attackLayer);
        if (!(jump->jumpDistance > 0))
            out.push_back(at(projectile) + "jumpDistance " + Num(jump->jumpDistance) + " must be above 0");
    }
    if (auto* mine = dynamic_cast<RocketMine*>(b); mine && !mine->warningZone)
        out.push_back(at(projectile) + "a RocketMine needs a warningZone (without one it never goes off)");
    return out;
}

namespace
{
// Walks any JSON value and records pairs of object path and resource path. Three things count as a
// reference: a string under "template", a string under "res", and any other string that starts
// with "Audio/". Anything else is searched further down, so references inside component fields are
// found at any depth.
void CollectRefs(const nlohmann::json& v, const std::string& node, std::vector<std::pair<std::string, std::string>>& out)
{
    if (v.is_object())
    {
        std::string here = node;
        // A "name" extends the path just when the value looks like a scene object, with
        // components, a template or children. A component field that happens to hold a "name"
        // leaves the path as it is. A child "Tank2" under "Wave1" is recorded as "Wave1/Tank2".
        if (auto n = v.find("name"); n != v.end() && n->is_string() && (v.contains("components") || v.contains("template") ||
                                                                          v.contains("children")))
            here = node.empty() ? n->get<std::string>() : node + "/" + n->get<std::string>();
        for (auto it = v.begin(); it != v.end(); ++it)
        {
            // Taken before the general branch, so a sound given under "res" is recorded here once
            // and not a second time by its "Audio/" prefix.
            if ((it.key() == "template" || it.key() == "res") && it->is_string())
                out.emplace_back(here, it->get<std::string>());
            else if (it.key() == "children" && it->is_array())
                for (const auto& c : *it)
                    CollectRefs(c, here, out);
            else
                CollectRefs(*it, here, out);
        }
    }
    else if (v.is_array())
        for (const auto& e : v)
            CollectRefs(e, node, out);
    else if (v.is_string())
    {
        const std::string& s = v.get_ref<const std::string&>();
        if (s.rfind("Audio/", 0) == 0)
            out.emplace_back(node, s);
    }
}
} // namespace

std::vector<std::string> CheckReferences(const std::filesystem::path& root)
{
    std::vector<std::string> out;
    std::vector<std::filesystem::path> files;
    // With an error code the walk does not throw on a missing or unreadable folder: it ends, and
    // the files found up to then are still checked.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json")
            files.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the report in the same order from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files)
    {
        std::ifstream in(f, std::ios::binary);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        // Tables are arrays of rows; the template loader reports unreadable files.
        if (doc.is_discarded() || !doc.is_object())
            continue;
        std::vector<std::pair<std::string, std::string>> refs;
        // A scene lists its objects under "roots", while a template file is itself the one root
        // object.
        const nlohmann::json& top = doc.contains("roots") ? doc["roots"] : doc;
        if (top.is_array())
            for (const auto& r : top)
                CollectRefs(r, "", refs);
        else
            CollectRefs(top, "", refs);
        const std::string rel = std::filesystem::relative(f, root).generic_string();
        for (const auto& [node, ref] : refs)
        {
            const bool sound = ref.rfind("Audio/", 0) == 0;
            // The path's form is tested first, so an invalid path is never looked up. Both
            // failures give the same message.
            if (!Resources::IsValidPath(ref) || !Resources::Exists(ref))
                out.push_back(rel + ": " + (node.empty() ? std::string(".") : node) + ": " +
                              (sound ? "sound \"" : "template \"") + ref + "\" does not exist");
        }
    }
    return out;
}

std::vector<std::string> CheckBattleSetup(const std::filesystem::path& gameScene)
{
    std::vector<std::string> out;
    // The layers and tags tested here are read from the templates themselves, while the box and
    // pickup prefabs come from the game scene's manager, so a template can be sound and the set-up
    // still be reported.
    const int player = LayerMask::NameToLayer("Player"), bullet = LayerMask::NameToLayer("Bullet");
    for (const std::string& path : Resources::ListFolder("HeroTank"))
    {
        GameObject* t = Resources::LoadTemplate(path);
        if (!t || !t->GetComponent<Tank>())
            continue; // the home screen's show models
        if (t->layer() != player)
            out.push_back(path + ".json: .: a hero tank must lie on \"Player\"");
        if (!t->CompareTag("Hero"))
            out.push_back(path + ".json: .: a hero tank must be tagged \"Hero\"");
    }
    for (const std::string& path : Resources::ListFolder("Drone"))
    {
        GameObject* d = Resources::LoadTemplate(path);
        if (d && d->GetComponent<Drone>() && d->CompareTag("Enemy"))
            out.push_back(path + ".json: .: a drone must never be tagged \"Enemy\"");
    }

    // The parse is told not to throw. A missing or broken scene file gives a discarded value,
    // finds no manager, and ends in the same "no TankGameManager" line as a scene without one.
    std::ifstream in(gameScene, std::ios::binary);
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    const std::string file = gameScene.filename().string();
    // Holds a copy of the component's JSON. If several roots carry a TankGameManager, the last one
    // found is used.
    std::optional<nlohmann::json> manager;
    if (!scene.is_discarded() && scene.contains("roots"))
        for (const auto& r : scene["roots"])
            if (r.contains("components") && r["components"].is_array())
                for (const auto& c : r["components"])
                    if (c.is_object() && c.value("type", "") == "TankGameManager")
                        manager = c;
    // The comma operator adds the problem first and then returns the list. All that follows needs
    // the manager, so the check ends here.
    if (!manager)
        return out.push_back(file + ": GameManager: no TankGameManager"), out;
    // Prefab fields are objects of the form {"res": path}. Any other value, including a missing
    // field, gives an empty path instead of throwing.
    auto res = [](const nlohmann::json& v) { return v.is_object() ? v.value("res", std::string()) : std::string(); };
    // A missing list is read as an empty one, so it is reported as 0 templates through the count
    // below.
    const auto boxes = manager->value("mapBoxPrefabs", nlohmann::json::array());
    if (boxes.size() != kBoxKinds)
        out.push_back(file + ": GameManager: mapBoxPrefabs has " + Num(static_cast<double>(boxes.size())) +
                      " templates, expected 4 (one per box kind)");
    for (const auto& b : boxes)
        if (!Resources::LoadTemplate(res(b)))
            out.push_back(file + ": GameManager: box template \"" + res(b) + "\" does not exist");
    const std::string hpPath = res(manager->value("mapHpPrefab", nlohmann::json()));
    if (GameObject* hp = Resources::LoadTemplate(hpPath); !hp)
        out.push_back(file + ": GameManager: life pickup \"" + hpPath + "\" does not exist");
    else if (hp->layer() != LayerMask::NameToLayer("Hp"))
        out.push_back(hpPath + ".json: .: the life pickup must lie on \"Hp\"");

    // Shots pass over what the hero drives onto: grass, stations, crates and plates.
    for (const std::string& path : Resources::ListFolder("Map"))
    {
        GameObject* f = Resources::LoadTemplate(path);
        if (!f)
            continue;
        for (Collider* c : f->GetComponentsInChildren<Collider>(true))
        {
            GameObject* go = c->gameObject();
            // A collider counts as part of a station or a plate when either sits anywhere above
            // it, but grass must be on the same object. Crates need no test of their own, since
            // AirdropBox is a SupplyStation.
            const bool fixture = go->GetComponentInParent<SupplyStation>(true) || go->GetComponent<Grass>() ||
                                 go->GetComponentInParent<ZoneTrapTrigger>(true);
            if (c->isTrigger() && fixture && !Physics::GetIgnoreLayerCollision(bullet, go->layer()))
                out.push_back(path + ".json: " + PathIn(f, go) + ": \"Bullet\" must ignore its layer \"" +
                              LayerMask::LayerToName(go->layer()) + "\" (shots would end on the trigger)");
        }
    }
    return out;
}

std::vector<KindUse> KindCoverage(const std::vector<std::pair<std::string, GameObject*>>& layouts)
{
    // Collects, for each kind, the layouts that use it. The result is built from the fixed list in
    // kinds, so a name gathered here but absent there is dropped, and a label spelled differently
    // in the two places would show up as unused.
    std::map<std::string, std::set<std::string>> where;
    std::vector<std::string> kinds;
    for (int g : {0, 1, 2, 3, 4, 5, 6, 7, 8, 100})
        // The mine gun is a kind of its own component.
        if (g != 6 || ComponentType::Find("Mine"))
            kinds.push_back("gun " + std::to_string(g));
    for (const char* u : {"BaseActor", "Tank (commander)", "Soldier", "FlyActor", "FlyBoss", "Paratroops",
                          "ProductorActor", "SoldierFactory (enemy)", "SoldierFactory (hero)", "neutral",
                          "neutral (occupationActiveActor)", "MapObj", "hero follower", "patrol (sequential)",
                          "patrol (random)", "fireOnPointByTime"})
        kinds.push_back(u);
    for (const char* p : {"BaseBullet", "BounceBullet", "FrozenBullet", "FollowBullet", "Missile", "RocketBomb",
                          "RocketMine", "SonMotherBomb", "Tank2JumpBullet", "JumpBullet", "Laser", "ContinousHurt"})
        kinds.push_back(p);
    for (const char* t : {"trap (single)", "trap (fan)", "trap (beam)", "pressure plate"})
        kinds.push_back(t);

    // Remembers the projectile templates already followed for the current layout. It saves
    // repeated work when guns share a prefab, and it ends the recursion if bombs refer to each
    // other in a circle.
    std::set<const GameObject*> seenBullets;
    std::function<void(const std::string&, const GameObject*)> bulletKinds = [&](const std::string& at,
                                                                                 const GameObject* tpl) {
        if (!tpl || !seenBullets.insert(tpl).second)
            return;
        for (BaseBullet* b : tpl->GetComponentsInChildren<BaseBullet>(true))
        {
            where[b->type().name].insert(at);
            // A mother bomb's inner bomb is a template of its own, not a child, so it has to be
            // followed explicitly. The inner bomb can again be a mother bomb.
            if (auto* son = dynamic_cast<SonMotherBomb*>(b); son && son->sonBombPrefab)
                bulletKinds(at, son->sonBombPrefab.get());
            // Burning shots leave the burn.
            if (b->type().name != "ContinousHurt" && b->HasContinueFire)
                where["ContinousHurt"].insert(at);
        }
    };
    for (const auto& [path, layout] : layouts)
    {
        // Cleared for each layout; otherwise a projectile shared by two layouts would be credited
        // to the first alone.
        seenBullets.clear();
        // Looks at the given object itself before its guns. This is how a projectile template
        // passed in place of a layout, such as the burn, gets counted.
        bulletKinds(path, layout);
        for (BaseGun* g : layout->GetComponentsInChildren<BaseGun>(true))
        {
            where["gun " + std::to_string(static_cast<int>(g->gunType))].insert(path);
            bulletKinds(path, g->bulletPrefab.get());
        }
        for (BaseActor* a : layout->GetComponentsInChildren<BaseActor>(true))
        {
            // One unit can count for several kinds: its class here, then its actor type, its
            // patrol and its timed fire below. Tanks and factories are relabelled to match the
            // list, and a factory's label also depends on its side.
            std::string k = Kind(a);
            if (k == "Tank")
                k = "Tank (commander)";
            if (k == "SoldierFactory")
                k = a->actorType == ActorType::Emeny ? "SoldierFactory (enemy)" : "SoldierFactory (hero)";
            where[k].insert(path);
            if (a->actorType == ActorType::Neutral)
                where[a->occupationActiveActor ? "neutral (occupationActiveActor)" : "neutral"].insert(path);
            if (a->actorType == ActorType::MapObj)
                where["MapObj"].insert(path);
            if (a->actorType == ActorType::HeroFollower)
                where["hero follower"].insert(path);
            if (a->pathCollect)
                where[a->isRandomPoint ? "patrol (random)" : "patrol (sequential)"].insert(path);
            if (a->fireOnPointByTime)
                where["fireOnPointByTime"].insert(path);
            // Units a factory produces are not in the layout, so they are read from its prefab.
            // They count by their registered name alone; the labels for type, patrol and fire are
            // not applied to them.
            if (auto* f = dynamic_cast<SoldierFactory*>(a); f && f->productorPrefab)
                for (BaseActor* s : f->productorPrefab->GetComponentsInChildren<BaseActor>(true))
                    where[Kind(s)].insert(path);
        }
        for (TrapGun* g : layout->GetComponentsInChildren<TrapGun>(true))
        {
            where[g->gunType == GunType::Shotgun ? "trap (fan)"
                  : g->gunType == GunType::Laser ? "trap (beam)"
                                                 : "trap (single)"].insert(path);
            bulletKinds(path, g->bulletPrefab.get());
        }
        if (!layout->GetComponentsInChildren<ZoneTrapTrigger>(true).empty())
            where["pressure plate"].insert(path);
    }
    std::vector<KindUse> out;
    // Indexing the map creates an empty set for a kind that was never met, so it comes out with an
    // empty list, which the caller reports. The sets also leave the layout names sorted and
    // without duplicates.
    for (const std::string& k : kinds)
        out.push_back({k, std::vector<std::string>(where[k].begin(), where[k].end())});
    return out;
}

namespace
{
// Finds the burn's template path in the scene: the first root component with an object under
// continueFireBulletPrefab decides. An unreadable scene or one without such a component gives an
// empty path.
std::string BurnTemplate(const std::filesystem::path& gameScene)
{
    std::ifstream in(gameScene, std::ios::binary);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_discarded() && doc.contains("roots"))
        for (const auto& r : doc["roots"])
            if (r.contains("components") && r["components"].is_array())
                for (const auto& c : r["components"])
                    if (c.is_object() && c.contains("continueFireBulletPrefab") && c["continueFireBulletPrefab"].is_object())
                        return c["continueFireBulletPrefab"].value("res", std::string());
    return {};
}
} // namespace

// The table loader writes into the same list, which is why the list is emptied right after
// loading. Existence is checked before content, so a missing layout is reported once and then
// skipped when its template does not load.
std::vector<std::string> CheckShippedBattleContent()
{
    std::vector<std::string> problems;
    GameTables tables = LoadGameTables(TableTexts::Chinese, &problems);
    problems.clear(); // the tables' own problems are CheckShippedTables()'s
    const std::vector<LayoutUse> uses = LayoutsInUse(tables);
    for (std::string& p : CheckLayoutsExist(uses, [](const std::string& path) { return Resources::Exists(path); }))
        problems.push_back(std::move(p));

    const std::filesystem::path scene = Application::assetsPath() / "scenes" / "GameScene.json";
    // The hero's start point, read from the root named "StartTank". It keeps its default when no
    // such root is found or when the position does not have exactly three numbers.
    Vector3 start;
    {
        std::ifstream in(scene, std::ios::binary);
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_discarded())
            for (const auto& r : doc.value("roots", nlohmann::json::array()))
                if (r.value("name", "") == "StartTank")
                {
                    auto p = r["transform"].value("position", std::vector<float>{0, 0, 0});
                    if (p.size() == 3)
                        start = {p[0], p[1], p[2]};
                }
    }
    std::vector<std::pair<std::string, GameObject*>> layouts;
    for (const LayoutUse& u : uses)
        if (GameObject* layout = Resources::LoadTemplate(u.path))
        {
            layouts.emplace_back(u.path, layout);
            for (std::string& p : CheckLayout(u, layout, start))
                problems.push_back(std::move(p));
        }

    // These folders also hold templates that are no projectiles, so those with a BaseBullet on the
    // root are picked out. The set keeps the paths sorted and each one once.
    std::set<std::string> projectiles;
    for (const char* folder : {"Bullet", "Skill", "Effect"})
        for (const std::string& path : Resources::ListFolder(folder))
            if (GameObject* t = Resources::LoadTemplate(path); t && t->GetComponent<BaseBullet>())
                projectiles.insert(path);
    for (const std::string& path : projectiles)
        for (std::string& p : CheckProjectile(path, Resources::LoadTemplate(path)))
            problems.push_back(std::move(p));

    for (std::string& p : CheckReferences(Resources::Root()))
        problems.push_back(std::move(p));
    for (std::string& p : CheckBattleSetup(scene))
        problems.push_back(std::move(p));
    // The burn rides on units hit by the burning-bullets skill: the scene's manager carries it.
    if (GameObject* burn = Resources::LoadTemplate(BurnTemplate(scene)))
        layouts.emplace_back("GameScene (burning-bullets skill)", burn);
    // Runs last because it needs all loaded layouts together. A kind added to the list in
    // KindCoverage is reported here until some shipped layout uses it.
    for (const KindUse& k : KindCoverage(layouts))
        if (k.where.empty())
            problems.push_back("layouts: no shipped layout uses " + k.kind);
    return problems;
}
