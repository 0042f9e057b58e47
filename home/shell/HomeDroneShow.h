#pragma once
// HomeDroneShow: the drone that circles the home tank. It flies round its circle for 3 to 6 s, hovers
// facing along the circle for 3 to 6 s, and so on; the whole show shrinks a little while the drone
// passes behind the tank (far +z) so it reads as depth.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

class HomeDroneShow : public engine::Behaviour
{
public:
    float radius = 100;
    // The drone model; absent while no drone is in use.
    engine::Ref<engine::Transform> target;

    // Replaces the model by that drone's show model; 0 or less shows none.
    void LoadDrone(int droneId);
    void Remove();

    float angle() const { return _angle; }
    bool isRotate() const { return _isRotate; }
    float stopGap() const { return _stopGap; }

    void Start() override;
    void Update() override;

    template <class A> void Fields(A& a)
    {
        a("radius", radius);
        a("target", target);
    }

private:
    float _angle = 0;
    float _stopGap = 0;
    float _stopTick = 0;
    bool _isRotate = true;
    engine::Vector3 _endPos;
};
