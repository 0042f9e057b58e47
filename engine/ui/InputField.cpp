/*
 * Lets the player edit one line of UTF-8 text at its end, with a blinking caret drawn by a Text
 * component. A press on the field focuses it, and a single shared focused_ reference means that
 * one field at most is edited at a time. While focused, Update turns input into Type, Backspace or
 * the end of the edit; text changes go through Changed, which redraws and then raises
 * onValueChanged. DeactivateInputField is the common way out, and raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RegisterComponent.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine
{
REGISTER_COMPONENT(InputField);

namespace
{
// Length in bytes of the UTF-8 sequence that starts with lead (1 for a stray byte, so a broken
// string is still walked to its end).
size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

int CodePoints(const std::string& s)
{
    int n = 0;
    for (size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i])))
        ++n;
    return n;
}

bool PressBeganThisFrame()
{
    if (Input::GetMouseButtonDown(0))
        return true;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began)
            return true;
    return false;
}
} // namespace

bool InputField::Accepts(ContentType type, const std::string& text, const std::string& codePoint)
{
    if (codePoint.empty())
        return false;
    const unsigned char c = static_cast<unsigned char>(codePoint[0]);
    // Line breaks and control characters never go into a one-line field.
    if (c < 0x20 || c == 0x7F)
        return false;
    if (type == ContentType::Standard)
        return true;
    // The number types take ASCII only, so any multi-byte character is turned away here.
    if (codePoint.size() != 1)
        return false;
    if (c >= '0' && c <= '9')
        return true;
    // A minus sign fits only at the very start, which means while nothing has been accepted yet.
    if (c == '-')
        return text.empty();
    if (c == '.' && type == ContentType::DecimalNumber)
        return text.find('.') == std::string::npos;
    return false;
}

InputField* InputField::focused() { return focused_.get(); }

bool InputField::isFocused() const { return focused_.get() == this; }

void InputField::SetTextComponent(Text* text)
{
    textComponent_ = Ref<Text>(text);
    Redraw();
}

void InputField::SetPlaceholder(Graphic* graphic)
{
    placeholder_ = Ref<Graphic>(graphic);
    Redraw();
}

void InputField::SetText(const std::string& value)
{
    // Setting the same text raises no event, so a handler that writes the value back does not
    // loop.
    if (value == text_)
        return;
    text_ = value;
    Changed();
}

void InputField::Start()
{
    Redraw();
}

void InputField::ActivateInputField()
{
    if (isFocused() || !isActiveAndEnabled() || !IsInteractable())
        return;
    // The other field finishes first, its onEndEdit included, before the focus moves here.
    if (InputField* other = focused_.get())
        other->DeactivateInputField();
    focused_ = Ref<InputField>(this);
    textBeforeEdit_ = text_;
    caretStart_ = Time::unscaledTime();
    Redraw();
}

void InputField::DeactivateInputField()
{
    if (!isFocused())
        return;
    // Focus is dropped before the redraw, so the caret disappears, and before the event, so a
    // handler that deactivates the field again returns at the check above and the event is not
    // raised twice.
    focused_ = Ref<InputField>();
    Redraw();
    EndEdit();
}

void InputField::EndEdit()
{
    // The handler may destroy the field (a prompt that closes on its answer).
    std::string value = text_;
    onEndEdit.Invoke(value);
}

void InputField::OnPointerDown(PointerEventData& e)
{
    Selectable::OnPointerDown(e);
    if (e.button != InputButton::Left)
        return;
    // Update compares this with the current frame to tell a press on the field from one elsewhere;
    // without it the press that opened the field would also close it.
    pressedFrame_ = Time::frameCount();
    ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnDisable()
{
    Selectable::OnDisable();
    // Disabling a focused field ends its edit, so onEndEdit fires with the text typed so far.
    DeactivateInputField();
}

void InputField::Update()
{
    if (!isFocused())
        return;
    if (!IsInteractable())
    {
        DeactivateInputField();
        return;
    }
    // Pointer events ran earlier in this frame: a press that did not land on the field ends the edit.
    if (PressBeganThisFrame() && pressedFrame_ != Time::frameCount())
    {
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Escape))
    {
        // Escape restores the text from before the edit; onEndEdit still follows, carrying that
        // old text.
        if (text_ != textBeforeEdit_)
        {
            text_ = textBeforeEdit_;
            Changed();
        }
        DeactivateInputField();
        return;
    }
    // Typed text goes in before Return is checked, so characters from the same frame are part of
    // the answer. Accepts refuses control characters here; deleting and finishing work through the
    // key checks.
    if (!Input::inputString().empty())
        Type(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace))
        Backspace();
    if (Input::GetKeyDown(KeyCode::Return))
    {
        DeactivateInputField();
        return;
    }
    // The caret is on for the first half of each two-blink period counted from caretStart_, and
    // the text is redrawn only when that state flips.
    const bool shown = std::fmod(Time::unscaledTime() - caretStart_, 2 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
    if (shown != caretShown_)
        Redraw();
}

void InputField::Type(const std::string& typed)
{
    std::string next = text_;
    int count = CodePoints(next);
    for (size_t i = 0; i < typed.size();)
    {
        const size_t len = SequenceLength(static_cast<unsigned char>(typed[i]));
        std::string cp = typed.substr(i, len);
        i += len;
        // Refused characters do not use up the limit. In a digits-only field with limit 5 holding
        // "123", typing "4a56" skips the "a" and stops before the 6, leaving "12345".
        if (characterLimit_ > 0 && count >= characterLimit_)
            break;
        if (!Accepts(contentType_, next, cp))
            continue;
        next += cp;
        ++count;
    }
    caretStart_ = Time::unscaledTime();
    // The batch is applied at once, so several characters raise one onValueChanged. With nothing
    // accepted, the redraw still shows the restarted caret.
    if (next != text_)
    {
        text_ = next;
        Changed();
    }
    else
        Redraw();
}

void InputField::Backspace()
{
    caretStart_ = Time::unscaledTime();
    if (text_.empty())
    {
        Redraw();
        return;
    }
    // An "é" at the end is the bytes C3 A9: cut starts on A9, a continuation byte, and steps back
    // to C3, so both are erased.
    size_t cut = text_.size() - 1;
    // Back over continuation bytes to the start of the last code point.
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80)
        --cut;
    text_.erase(cut);
    Changed();
}

void InputField::Changed()
{
    // The display is updated first, so handlers run with the new text already shown, and they
    // receive a copy that a nested SetText does not alter.
    Redraw();
    std::string value = text_;
    onValueChanged.Invoke(value);
}

void InputField::Redraw()
{
    const bool focused = isFocused();
    caretShown_ = focused &&
                  std::fmod(Time::unscaledTime() - caretStart_, 2 * kCaretBlinkSeconds) < kCaretBlinkSeconds;
    if (Text* t = textComponent_.get())
    {
        // Rich text is off so that typed tags appear as plain characters. The caret is added only
        // to the displayed string, never to text_.
        t->SetSupportRichText(false);
        t->SetText(caretShown_ ? text_ + kCaret : text_);
    }
    if (Graphic* p = placeholder_.get())
        p->SetEnabled(text_.empty() && !focused);
}
} // namespace engine
