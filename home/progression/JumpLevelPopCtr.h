#pragma once
// JumpLevelPopCtr: the debug build's level prompt before a battle. The player types the level to
// start at; OK hands the typed number to OnCall, and closing without OK (or a text that is not a
// whole number) hands -1 over, meaning "no level chosen". The prompt destroys itself after the
// answer.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

class JumpLevelPopCtr : public engine::Behaviour
{
public:
    static constexpr const char* kTemplatePath = "UI/Home/TempJumpLevelPop";
    static constexpr const char* kOkButton = "BtnOK";
    static constexpr const char* kCloseButton = "BtnClose";
    static constexpr int kNoLevel = -1;

    // Editor-set.
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::InputField> txtInput;

    // Set by the opener; receives the level (or -1) as the prompt closes.
    std::function<void(int)> OnCall;

    void OnClickOK();
    // Answers once, then destroys the prompt.
    void Close();

    // The typed text as a level: a whole decimal number within the int range (spaces around it
    // allowed), else -1.
    static int ParseLevel(const std::string& text);

    int level() const { return _lv; }

    template <class A> void Fields(A& a)
    {
        a("mask", mask);
        a("container", container);
        a("txtInput", txtInput);
    }

protected:
    void Start() override;

private:
    int _lv = kNoLevel;
    bool _closed = false;
};
