#pragma once
// HomeCanvasCamera: gives the canvas on its object the scene's UI camera as it wakes. A scene file
// can only point at objects of the same root, and the camera is a root of its own.
#include <string>

#include "engine/core/Component.h"

class HomeCanvasCamera : public engine::Behaviour
{
public:
    // Object name or path of the camera; the main camera when it is not found.
    std::string cameraName = "Main Camera";

    void Awake() override;

    template <class A> void Fields(A& a) { a("cameraName", cameraName); }
};
