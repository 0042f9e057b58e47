#pragma once
// InputField: a one-line text box the player types into.
//
// Focus: a press on the field takes the keyboard focus (one field at a time, focused()); a press
// anywhere else, Return, Escape, disabling the field or losing interactability gives it up. While
// focused the field takes the frame's typed text (Input::inputString: SDL's text events in a
// window, Input::SimulateText in tests and scripts) and Backspace (one code point). Typed text is
// kept only where the content type allows it and up to characterLimit code points; SetText takes a
// text as given (code and templates decide what they put there).
//
// Display: textComponent shows the text, followed by a blinking caret "|" while focused (rich text
// off, so typed tags stay text); placeholder shows while the text is empty and the field is not
// focused. onValueChanged follows every change, typed or set; onEndEdit gets the text when the
// focus goes (Escape first puts back the text the field had when it took the focus).
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine
{
class InputField : public Selectable, public IPointerClickHandler
{
public:
    enum class ContentType
    {
        Standard = 0,      // anything but line breaks and control characters
        IntegerNumber = 1, // digits, and a '-' as the first character
        DecimalNumber = 2, // as IntegerNumber, plus one '.'
    };

    static constexpr float kCaretBlinkSeconds = 0.5f; // on, then off, as long each
    static constexpr const char* kCaret = "|";

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* text);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* graphic);
    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType type) { contentType_ = type; }
    // 0: no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit) { characterLimit_ = limit < 0 ? 0 : limit; }

    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();
    // The field that has the keyboard focus; null when none has it.
    static InputField* focused();

    // Whether a field of that type keeps one code point typed at the end of text.
    static bool Accepts(ContentType type, const std::string& text, const std::string& codePoint);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void Update() override;

    template <class A> void Fields(A& a)
    {
        SelectableFields(a);
        a("text", text_);
        a("textComponent", textComponent_);
        a("placeholder", placeholder_);
        a("contentType", contentType_);
        a("characterLimit", characterLimit_);
    }

protected:
    void Start() override;
    void OnDisable() override;

private:
    void Type(const std::string& typed);
    void Backspace();
    void Changed();
    void Redraw();
    void EndEdit();

    std::string text_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    ContentType contentType_ = ContentType::Standard;
    int characterLimit_ = 0;

    std::string textBeforeEdit_;
    int pressedFrame_ = -1;
    float caretStart_ = 0;
    bool caretShown_ = false;
    static inline Ref<InputField> focused_;
};
} // namespace engine
