#pragma once
// CameraFollower: the rig of the battle's orthographic camera. It keeps the camera at the offset
// from the hero it had at the first frame, clamps its sideways movement to a narrow band so the
// level's edges stay on screen (wider on tall phones), and shakes briefly when something explodes.
// A canvas among its children fits the camera to the screen once at the first frame: its local
// scale (set by the canvas for the screen) divides the orthographic size, then it is removed.
#include "core/services/MonoSingleton.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

class CameraFollower : public MonoSingleton<CameraFollower>
{
public:
    // Screens taller than this (height / width) get the wider band.
    static constexpr float kTallRatio = 1.9f;
    static constexpr float kTallEdge = 3.5f;
    // Below this amplitude a shake is over.
    static constexpr float kShakeEnd = 0.002f;
    // Amplitude lost per second.
    static constexpr float kShakeDecay = 0.8f;

    float distance = 100;
    engine::Vector3 dir;

    engine::Camera* WorldCamera() const { return _worldCamera.get(); }
    // The amplitude becomes value (not added).
    void Shake(float value) { _shake = value; }
    float shake() const { return _shake; }
    float edge() const { return _edge; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    template <class A> void Fields(A& a) { a("distance", distance); }

private:
    engine::Ref<engine::Camera> _worldCamera;
    float _shake = 0;
    float _edge = 2.5f;
};
