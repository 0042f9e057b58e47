#include "home/progression/JumpLevelPopCtr.h"

#include <charconv>

#include "core/services/utils/TransformExtension.h"
#include "core/widgets/common/ButtonEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "home/shell/SmallPopAnim.h"

REGISTER_COMPONENT(JumpLevelPopCtr);

using namespace engine;

namespace
{
// The mask fades in, then the panel pops; no banner over a debug prompt.
Routine OpenRoutine(SmallPopAnim anim)
{
    co_await SmallPopAnim::Open(anim);
}
} // namespace

int JumpLevelPopCtr::ParseLevel(const std::string& text)
{
    const size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return kNoLevel;
    const size_t b = text.find_last_not_of(" \t\r\n");
    const char* first = text.data() + a;
    const char* last = text.data() + b + 1;
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // Out of range, trailing letters or no digits at all: no level.
    if (ec != std::errc() || end != last)
        return kNoLevel;
    return value;
}

void JumpLevelPopCtr::Start()
{
    auto button = [this](const char* name) {
        Transform* t = TransformExtension::FindDescendant(transform(), name);
        return t ? t->gameObject()->GetComponent<ButtonEffect>() : nullptr;
    };
    BindClick(button(kOkButton), this, &JumpLevelPopCtr::OnClickOK);
    BindClick(button(kCloseButton), this, &JumpLevelPopCtr::Close);
    SmallPopAnim anim;
    anim.mask = mask;
    anim.container = container;
    anim.banner = false;
    anim.Prepare();
    StartCoroutine(OpenRoutine(anim));
}

void JumpLevelPopCtr::OnClickOK()
{
    _lv = ParseLevel(txtInput ? txtInput->text() : std::string());
    Close();
}

void JumpLevelPopCtr::Close()
{
    // A second tap while the object waits for its end of frame must not answer again.
    if (_closed)
        return;
    _closed = true;
    Ref<GameObject> self(gameObject());
    if (auto call = std::move(OnCall))
        call(_lv);
    if (GameObject* go = self.get())
        Destroy(go);
}
