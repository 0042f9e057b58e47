// The text input field: focus by press, typing through the frame's text input, what each content
// type keeps, the character limit, Backspace, Return, Escape, the caret and placeholder, and the
// automation script's "type" command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScriptRunner.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

namespace
{
using namespace engine;
using uitest::Rect;

// Drives the text input fields the way a player does: simulated taps, text and keys go into the
// input state, and a stepped frame lets the fields read them. Two fields share one canvas, so a
// test can watch the focus, which is static to InputField and thus shared by both, pass from one
// to the other. Finished edits collect in one log as "name:text", which shows which field ended
// and with what value. Because input takes effect in a frame, the helpers step frames themselves
// and a test can check right after calling them.
class InputFieldTest : public uitest::UITest
{
protected:
    // The fields cover y 70 to 130 and -130 to -70 from the centre, so a tap on one can't meet the
    // other. The closing frame lets both settle before a test taps.
    void SetUp() override
    {
        UITest::SetUp();
        Transform* canvas = MakeCanvas("Canvas")->transform();
        first = MakeField("First", canvas, Vector2(0, 100));
        second = MakeField("Second", canvas, Vector2(0, -100));
        Frame();
    }

    // A 200 x 60 field with its text and placeholder children.
    InputField* MakeField(const std::string& name, Transform* parent, const Vector2& pos)
    {
        RectTransform* rt = Rect(name, parent, pos, Vector2(200, 60));
        rt->gameObject()->AddComponent<Image>();
        auto* field = rt->gameObject()->AddComponent<InputField>();
        auto* text = Rect("Text", rt, Vector2::zero(), Vector2(200, 60))->gameObject()->AddComponent<Text>();
        // Both texts cover the whole field. As touch targets they would lie over the field's own
        // image and meet the press first.
        text->SetRaycastTarget(false);
        auto* hint = Rect("Placeholder", rt, Vector2::zero(), Vector2(200, 60))->gameObject()->AddComponent<Text>();
        hint->SetRaycastTarget(false);
        hint->SetText("level");
        field->SetTextComponent(text);
        field->SetPlaceholder(hint);
        // The name is captured by value because the callback runs long after this call has
        // returned.
        field->onEndEdit.Add([this, name](std::string v) { ended.push_back(name + ":" + v); });
        return field;
    }

    // Screen point of a field's centre (the canvas is 400 x 600, one unit a pixel).
    static Vector2 At(InputField* f)
    {
        Vector2 p = static_cast<RectTransform*>(f->transform())->anchoredPosition();
        // The anchored position counts from the canvas centre, so First at (0, 100) gives (200,
        // 400). This holds for a field placed directly under the canvas, as no parent offset is
        // added.
        return Vector2(200 + p.x, 300 + p.y);
    }

    void Type(const std::string& s)
    {
        Input::SimulateText(s);
        Frame();
    }
    // Press and release get a frame each, so calling this twice with the same key makes two
    // separate presses.
    void Key(KeyCode k)
    {
        Input::SimulateKey(k, true);
        Frame();
        Input::SimulateKey(k, false);
        Frame();
    }
    // What the text child displays, caret included, where the field's own text() has no caret.
    static std::string Shown(InputField* f) { return f->textComponent()->text(); }
    static bool HintShown(InputField* f) { return f->placeholder()->enabled(); }

    InputField* first = nullptr;
    InputField* second = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, APressTakesTheFocusAndTypedTextGoesIntoThatFieldOnly)
{
    EXPECT_EQ(InputField::focused(), nullptr);
    Type("lost");
    EXPECT_EQ(first->text(), "") << "nothing is typed into a field without the focus";
    EXPECT_TRUE(HintShown(first));

    Tap(At(first));
    EXPECT_EQ(InputField::focused(), first);
    EXPECT_FALSE(HintShown(first)) << "the placeholder gives way to the caret";
    Type("ab");
    Type("c");
    EXPECT_EQ(first->text(), "abc");
    EXPECT_EQ(second->text(), "");
    EXPECT_EQ(Shown(first), "abc|") << "the caret shows right after typing";

    Tap(At(second));
    EXPECT_EQ(InputField::focused(), second) << "one field holds the focus at a time";
    EXPECT_EQ(Shown(first), "abc");
    EXPECT_EQ(ended, std::vector<std::string>{"First:abc"});

    // Both fields span x 100 to 300 on screen, so this point lies outside them.
    Tap(Vector2(20, 20));
    EXPECT_EQ(InputField::focused(), nullptr) << "a press elsewhere ends the edit";
    // An edit that typed nothing still reports its end, with empty text.
    EXPECT_EQ(ended.back(), "Second:");
    EXPECT_TRUE(HintShown(second));
}

TEST_F(InputFieldTest, TheCaretBlinksWhileFocused)
{
    Tap(At(first));
    Type("7");
    std::vector<bool> seen;
    // The run of frames has to be long enough to show the caret both on and off; any third text
    // stops the test at once.
    for (int i = 0; i < 70; ++i)
    {
        Frame();
        seen.push_back(Shown(first) == "7|");
        ASSERT_TRUE(Shown(first) == "7|" || Shown(first) == "7");
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), false), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), true), seen.end());
}

TEST_F(InputFieldTest, ContentTypesKeepOnlyWhatTheyAllow)
{
    using CT = InputField::ContentType;
    struct Case
    {
        CT type;
        const char* typed;
        const char* kept;
    };
    // A minus counts at the start alone, so "1-2" keeps "12", and a second point is dropped while
    // the digits after it stay: "-3.5.1" gives "-3.51".
    const Case cases[] = {
        {CT::Standard, "Lv 7 中文", "Lv 7 中文"},
        {CT::Standard, "a\nb\tc\x7f", "abc"},
        {CT::IntegerNumber, "-12", "-12"},
        {CT::IntegerNumber, "1-2", "12"},
        {CT::IntegerNumber, "abc", ""},
        {CT::IntegerNumber, "3.5", "35"},
        {CT::IntegerNumber, "７", ""}, // a full-width digit is not a digit here
        {CT::DecimalNumber, "-3.5.1", "-3.51"},
    };
    Tap(At(first));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The focus stays from the single tap above, so each case just empties the field and
        // switches its type.
        first->SetText("");
        first->SetContentType(c.type);
        Type(c.typed);
        EXPECT_EQ(first->text(), c.kept);
    }
}

TEST_F(InputFieldTest, LimitAndBackspaceCountCodePoints)
{
    first->SetCharacterLimit(3);
    std::vector<std::string> changes;
    first->onValueChanged.Add([&changes](std::string v) { changes.push_back(v); });
    Tap(At(first));
    Type("中文字符");
    EXPECT_EQ(first->text(), "中文字");
    Key(KeyCode::Backspace);
    EXPECT_EQ(first->text(), "中文") << "a whole character goes, not a byte";
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    Key(KeyCode::Backspace);
    EXPECT_EQ(first->text(), "");
    // One typing and four Backspaces give four changes: the clipped text is reported once, and
    // Backspace on an empty field reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"中文字", "中文", "中", ""}));
}

TEST_F(InputFieldTest, ReturnKeepsTheTextEscapePutsTheOldTextBack)
{
    first->SetText("5");
    Tap(At(first));
    Type("0");
    Key(KeyCode::Return);
    EXPECT_EQ(InputField::focused(), nullptr);
    EXPECT_EQ(first->text(), "50");
    EXPECT_EQ(ended, std::vector<std::string>{"First:50"});

    Tap(At(first));
    Type("99");
    Key(KeyCode::Escape);
    EXPECT_EQ(InputField::focused(), nullptr);
    // Escape goes back to the text at the moment of focus, "50", not to the "5" set at the start.
    EXPECT_EQ(first->text(), "50");
    EXPECT_EQ(ended.back(), "First:50");
}

TEST_F(InputFieldTest, AHiddenOrNotInteractableFieldLosesTheFocus)
{
    Tap(At(first));
    first->SetInteractable(false);
    // Losing interactability takes the focus at the next frame, while deactivating the object
    // below drops it at once.
    Frame();
    EXPECT_EQ(InputField::focused(), nullptr);
    Tap(At(first));
    EXPECT_EQ(InputField::focused(), nullptr) << "a field that takes no input takes no focus";

    Tap(At(second));
    second->gameObject()->SetActive(false);
    EXPECT_EQ(InputField::focused(), nullptr);
    EXPECT_EQ(ended.back(), "Second:");
}

TEST_F(InputFieldTest, SetTextIsTakenAsGivenAndTypedTextIsNotRichText)
{
    first->SetContentType(InputField::ContentType::IntegerNumber);
    first->SetText("abc");
    // The content type filters typed characters, not SetText, so letters stand in an integer
    // field.
    EXPECT_EQ(first->text(), "abc");
    EXPECT_FALSE(HintShown(first));
    first->SetContentType(InputField::ContentType::Standard);
    Tap(At(first));
    Type("<b>");
    EXPECT_FALSE(first->textComponent()->supportRichText());
    EXPECT_EQ(first->text(), "abc<b>");
}

TEST_F(InputFieldTest, ScriptTypesIntoTheFocusedFieldAndFailsWithoutOne)
{
    Script s;
    std::string error;
    ASSERT_TRUE(Script::Parse("type hello  world\n", "t", s, error)) << error;
    ASSERT_EQ(s.commands().size(), 1u);
    EXPECT_EQ(s.commands()[0].kind, ScriptCommand::Kind::Type);
    // The argument is the rest of the line with its inner spaces kept, here two.
    EXPECT_EQ(s.commands()[0].text, "hello  world");
    EXPECT_FALSE(Script::Parse("type\n", "t", s, error));
    EXPECT_NE(error.find("expected: type TEXT"), std::string::npos) << error;

    LogCapture log;
    ASSERT_TRUE(Script::Parse("type 12\n", "t", s, error));
    // The script parses, since focus is known only while it runs; the error then names the script
    // and line, "t:1".
    EXPECT_EQ(ScriptRunner::Run(s, app), ScriptRunner::kFailed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "t:1: type: no text field has the keyboard focus"));

    first->SetContentType(InputField::ContentType::IntegerNumber);
    Tap(At(first));
    // The letter is filtered out to leave "12", Backspace makes it "1", the 3 makes "13", and
    // Return gives up the focus.
    ASSERT_TRUE(Script::Parse("type 12a\nkey backspace\ntype 3\nkey return\n", "t", s, error));
    EXPECT_EQ(ScriptRunner::Run(s, app), ScriptRunner::kOk);
    EXPECT_EQ(first->text(), "13");
    EXPECT_EQ(InputField::focused(), nullptr);
}
} // namespace
