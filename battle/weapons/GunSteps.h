#pragma once
// GunSteps: what a unit's gun (BaseGun) and a trap's gun (TrapGun) do alike: their fire sound and
// muzzle flash kept quiet until a shot, a projectile taken from the pool at the muzzle, the one beam
// a laser gun owns, the random spread, the straight rocket launcher's flat arcs and the fan of a
// shotgun. What differs stays with each gun: a unit's gun scales its values by the hero's skills
// and fires a warned shot from where it was decided; a trap fires at the leader with its own values.
#include "core/data/Types.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"

class BaseBullet;

namespace GunSteps
{
// Copies of a projectile template the pool makes when it runs dry.
constexpr int kPoolBatch = 5;

// The gun object's own fire sound, set to play only when a shot asks; null without one.
engine::AudioSource* TakeFireAudio(engine::Component* gun);
// The muzzle flash, and its sound, stopped until the first shot.
void QuietFlash(engine::ParticleSystem* flash);
// A loose template (not an object of the scene) gets its pool filled before the first shot.
void FillPool(engine::GameObject* prefab);
// A pooled copy of the template, unparented, at the template's scale, at position turned to rotation;
// null (the copy back in the pool) when the template has no projectile.
BaseBullet* PooledBullet(engine::GameObject* prefab, const engine::Vector3& position,
                         const engine::Quaternion& rotation);
// The laser gun's one beam: not pooled, a child of the muzzle at the template's scale, its line 0.8
// as wide; placed and turned before every shot. Null (warned, naming who and gunName) when the
// template has no projectile.
BaseBullet* MakeBeam(engine::GameObject* prefab, engine::Transform* muzzle, const char* who,
                     const std::string& gunName);
// Turns the projectile by a random spread of up to amount; returns the aim offset for Send.
engine::Vector3 Spread(BaseBullet* bullet, float amount);
// The straight rocket launcher fires flat arcs: the apex is no higher than the muzzle. Nothing for
// other guns or projectiles.
void FlattenArc(BaseBullet* bullet, GunType gunType, float muzzleY);
// The yaw of pellet i of a fan of count pellets over sendAngle degrees centred on yaw. A fan of one
// has no step: its single pellet leaves at the fan's left edge.
float FanYaw(float yaw, float sendAngle, int count, int i);
} // namespace GunSteps
