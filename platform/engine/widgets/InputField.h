#pragma once

#include "platform/engine/Component.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Text;

// A one-line text entry. A press on it (its object carries a Button, so presses take the same
// hit test and locks as any button) gives it the keyboard focus; the backend then hands it
// what the player types, erases and pastes. The shown label is kept in `text_component`:
// the text itself, or one '*' per character for a password, with a caret while focused, or
// `placeholder` in `placeholder_component` while empty.
//
// Typed text is UTF-8: anything that is not valid UTF-8, and control characters (line
// breaks, tabs), are dropped, so the field only ever holds printable text of at most
// `character_limit` characters.
class InputField : public Component {
public:
    enum class ContentType { Standard, Password };

    ContentType content_type = ContentType::Standard;
    std::string placeholder;
    std::size_t character_limit = 256;
    Text* text_component = nullptr;
    Text* placeholder_component = nullptr;

    const std::string& text() const { return text_; }
    void set_text(std::string_view text);
    // The label as shown: masked for a password.
    std::string display_text() const;
    std::size_t length() const;

    // Keyboard input reaches the focused field only.
    static InputField* focused() { return focused_; }
    bool is_focused() const { return focused_ == this; }
    void focus();
    void blur();

    // What the keyboard does to the focused field: typing at the end, erasing the last
    // character, pasting (the first line of the clipboard's text).
    void insert(std::string_view typed);
    void backspace();
    void paste(std::string_view clipboard);

    void awake() override;
    void start() override;
    void on_disable() override;
    void on_destroy() override;

private:
    void refresh();

    std::string text_;
    static inline InputField* focused_ = nullptr;
};

} // namespace engine
