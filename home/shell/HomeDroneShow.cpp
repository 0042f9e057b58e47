/*
 * Moves a drone model round a circle in this object's local x-z plane, switching at random
 * intervals between flying and hovering. Update eases the model towards the circle point for
 * _angle, and _angle grows only while _isRotate is set. LoadDrone and Remove swap the model
 * through target, and Update does nothing while target is empty.
 */
#include "home/shell/HomeDroneShow.h"

#include <algorithm>
#include <cmath>

#include "core/data/GameData.h"
#include "core/data/models/DroneModel.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

REGISTER_COMPONENT(HomeDroneShow);

using namespace engine;

void HomeDroneShow::LoadDrone(int droneId)
{
    // The old model goes first, so an id of 0 or a failed load leaves no drone on show.
    Remove();
    if (droneId <= 0)
        return;
    std::string path = DroneModel::GetDroneShowPrefabPath(droneId);
    GameObject* prefab = Resources::Load<GameObject>(path);
    if (!prefab)
    {
        Debug::LogError("HomeDroneShow: no drone model " + path);
        return;
    }
    GameObject* drone = Instantiate(prefab, transform(), false);
    target = Ref<Transform>(drone->transform());
}

void HomeDroneShow::Remove()
{
    if (Transform* t = target.get())
        Destroy(t->gameObject());
    target.Reset();
}

void HomeDroneShow::Start()
{
    _stopGap = Random::Range(3.0f, 6.0f);
    _stopTick = 0;
    LoadDrone(GameData::CurrDrone());
}

void HomeDroneShow::Update()
{
    Transform* t = target.get();
    if (!t)
        return;
    const float dt = Time::deltaTime();
    const float rad = _angle * Mathf::Deg2Rad;
    _endPos = Vector3(std::cos(rad) * radius, 0, std::sin(rad) * radius);

    _stopTick += dt;
    if (_stopTick > _stopGap)
    {
        _stopGap = Random::Range(3.0f, 6.0f);
        _stopTick = 0;
        _isRotate = !_isRotate;
    }
    t->SetLocalPosition(Vector3::Lerp(t->localPosition(), _endPos, dt * 5));

    if (_isRotate)
    {
        // Full size in front, down to 0.8 at the far side of the circle.
        float z = t->localPosition().z;
        // With radius 100 the scale is 1 up to z = 80, 0.9 at z = 90 and 0.8 at z = 100; a zero
        // radius skips the division.
        float s = z > 0 && radius != 0 ? std::clamp(1.8f - z / radius, 0.0f, 1.0f) : 1.0f;
        transform()->SetLocalScale(Vector3::Lerp(transform()->localScale(), Vector3(s, s, s), dt * 5));
        t->SetLocalRotation(Quaternion::Slerp(t->localRotation(), Quaternion::identity(), 2 * dt));
        _angle += 100 * dt;
        if (_angle > 360)
            _angle = 0;
    }
    else
    {
        Vector3 dir = _endPos - t->localPosition();
        // Once the drone sits on its point there is no direction to look along, so it keeps its
        // rotation.
        if (dir.sqrMagnitude() > 1e-10f)
            t->SetLocalRotation(Quaternion::Slerp(t->localRotation(), Quaternion::LookRotation(dir), 2 * dt));
    }
}
