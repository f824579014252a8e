/*
 * Drives a text field through taps, typing, erasing and pasting, and checks both the text it holds
 * and what its labels show. The fixture builds a field object with two child texts, hands them to
 * the field as content label and placeholder, and steps one frame. The tests then edit through the
 * field's own methods and compare the raw text, the masked display text and the label, which also
 * carries the caret while the field has focus.
 */
#include "platform/engine/widgets/InputField.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Text.h"

#include <gtest/gtest.h>
#include <string>

namespace engine {
namespace {

class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() : engine_(EngineOptions{{}, 1}) {
        object_ = GameObject::create("field");
        object_->rect().size = {400.0F, 100.0F};
        label_ = &GameObject::create("text", object_)->add_component<Text>();
        hint_ = &GameObject::create("hint", object_)->add_component<Text>();
        field_ = &object_->add_component<InputField>();
        field_->text_component = label_;
        field_->placeholder_component = hint_;
        field_->placeholder = "e-mail";
        // The first test reads the placeholder straight after construction, so this frame has to
        // come before it.
        engine_.step_frame(1.0 / 60.0);
    }

    // The engine is built in the initialiser list, before the constructor body creates the first
    // object. The pointers below own nothing.
    Engine engine_;
    GameObject* object_ = nullptr;
    Text* label_ = nullptr;
    Text* hint_ = nullptr;
    InputField* field_ = nullptr;
};

// A press focuses the field (taking a press's usual path); the label shows the caret, the
// placeholder only while the field is empty and unfocused; a disabled field lets go.
TEST_F(InputFieldTest, APressFocusesAndDisablingLetsGo) {
    EXPECT_EQ(hint_->text, "e-mail");
    ASSERT_TRUE(Input::tap(*object_));
    EXPECT_TRUE(field_->is_focused());
    EXPECT_EQ(label_->text, "|");
    EXPECT_EQ(hint_->text, "");
    // No frame is stepped between an edit and its check, so the field must refresh its label
    // within the call itself.
    field_->insert("ab");
    EXPECT_EQ(label_->text, "ab|");
    // The field goes inactive through its object; the focus and the caret must both be gone when
    // this call returns.
    object_->set_active(false);
    EXPECT_EQ(InputField::focused(), nullptr);
    EXPECT_EQ(label_->text, "ab");
}

// What typing, erasing and pasting leave in the field.
TEST_F(InputFieldTest, TypingErasingAndPasting) {
    struct Case {
        const char* what;
        std::string typed;
        int backspaces;
        std::string pasted;
        std::string held;
    };
    // Erasing counts characters, not bytes: the Polish word has six characters in ten bytes, and
    // two backspaces take the last two characters, four bytes. In the invalid case ff, the
    // overlong pair c0 af and the surrogate ed a0 80 all go, leaving the a and the z around them.
    const Case cases[] = {
        {"plain text", "ann@example.com", 0, "", "ann@example.com"},
        {"backspace removes a whole character", "zażółć", 2, "", "zażó"},
        {"backspace on empty is nothing", "", 3, "", ""},
        {"control characters are dropped", "a\tb\nc\x7f", 0, "", "abc"},
        {"invalid UTF-8 is dropped", std::string("a\xff\xc0\xafz\xed\xa0\x80"), 0, "", "az"},
        {"a cut-off sequence is dropped", std::string("ok\xe2\x82"), 0, "", "ok"},
        {"paste takes the first line", "x", 0, "secret\r\nsecond line", "xsecret"},
        {"emoji are one character each", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80", 1, "",
         "\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One field serves all the cases, so the text of the previous one must be cleared first.
        field_->set_text("");
        field_->insert(c.typed);
        for (int i = 0; i < c.backspaces; ++i) {
            field_->backspace();
        }
        field_->paste(c.pasted);
        EXPECT_EQ(field_->text(), c.held);
    }
}

// A password shows one star per character, however many bytes each takes; the limit counts
// characters too.
TEST_F(InputFieldTest, PasswordsAreMaskedAndTheLimitCountsCharacters) {
    field_->content_type = InputField::ContentType::Password;
    field_->character_limit = 4;
    // Eight characters meet a limit of four: the insert is cut, not refused. The four that stay
    // take five bytes, so a limit or mask that counted bytes would give a different result.
    field_->insert("pä$swörd");
    EXPECT_EQ(field_->text(), "pä$s");
    EXPECT_EQ(field_->display_text(), "****");
    field_->focus();
    EXPECT_EQ(label_->text, "****|");
}

} // namespace
} // namespace engine
