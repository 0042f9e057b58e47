#pragma once
// HomeTankShow: sits on the root of every tank show model (home screen, garage, showcases). Popups
// that draw the model above their canvas move TransRenders onto the UI sorting layer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

class HomeTankShow : public engine::Behaviour
{
public:
    const std::vector<engine::Ref<engine::Renderer>>& TransRenders() const { return _transRenders; }

    // The model shows every level the same way; kept for the callers that pass one.
    void UpdateLevel(int /*lv*/) {}

    template <class A> void Fields(A& a) { a("_transRenders", _transRenders); }

    std::vector<engine::Ref<engine::Renderer>> _transRenders;
};
