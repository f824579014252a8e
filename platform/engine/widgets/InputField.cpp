/*
 * Edits a UTF-8 string at its end and rewrites the label and placeholder after a change. Both
 * set_text() and paste() go through insert(), which does the filtering and applies the limit.
 * Focus is one static pointer shared by all fields, so taking it also redraws the field that loses
 * it.
 */
#include "platform/engine/widgets/InputField.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"

namespace engine {

namespace {

bool is_control(std::string_view s, std::size_t i, std::size_t n) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (n == 1) {
        return b < 0x20 || b == 0x7F;
    }
    // C1 controls U+0080..U+009F.
    return n == 2 && b == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so "é" (C3 A9) counts once.
std::size_t count_characters(std::string_view s) {
    std::size_t count = 0;
    for (char c : s) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

void InputField::awake() {
    // A press focuses the field; the button gives it the hit test and locks of every press.
    Button* button = game_object().get_component<Button>();
    if (!button) {
        button = &game_object().add_component<Button>();
    }
    button->add_listener([this] { focus(); });
    refresh();
}

void InputField::start() {
    refresh();
}

void InputField::on_disable() {
    blur();
}

void InputField::on_destroy() {
    if (focused_ == this) {
        focused_ = nullptr;
    }
}

void InputField::focus() {
    InputField* previous = focused_;
    // Moved before either refresh: refresh() reads is_focused(), and the previous field would
    // otherwise keep its caret.
    focused_ = this;
    if (previous && previous != this) {
        previous->refresh();
    }
    refresh();
}

void InputField::blur() {
    if (focused_ == this) {
        focused_ = nullptr;
        refresh();
    }
}

std::size_t InputField::length() const {
    return count_characters(text_);
}

void InputField::set_text(std::string_view text) {
    text_.clear();
    insert(text);
    refresh();
}

void InputField::insert(std::string_view typed) {
    // The comparison keeps the unsigned subtraction from wrapping when the limit was lowered below
    // the current length: limit 3 with 5 characters gives 0.
    std::size_t room = character_limit > length() ? character_limit - length() : 0;
    for (std::size_t i = 0; i < typed.size() && room > 0;) {
        std::size_t n = utf8_sequence_length(typed, i);
        // A length of 0 marks an invalid byte; skipping just that one lets the next valid sequence
        // through.
        if (n == 0) {
            ++i;
            continue;
        }
        if (!is_control(typed, i, n)) {
            text_.append(typed.substr(i, n));
            --room;
        }
        i += n;
    }
    refresh();
}

void InputField::backspace() {
    if (text_.empty()) {
        return;
    }
    // Steps back to the last character's lead byte: for 61 C3 A9, end goes from 2 to 1 and "a"
    // remains.
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
        --end;
    }
    text_.erase(end);
    refresh();
}

void InputField::paste(std::string_view clipboard) {
    // Without a line break, find_first_of gives npos and substr takes everything; a leading break
    // pastes nothing.
    insert(clipboard.substr(0, clipboard.find_first_of("\r\n")));
}

std::string InputField::display_text() const {
    if (content_type == ContentType::Password) {
        return std::string(length(), '*');
    }
    return text_;
}

void InputField::refresh() {
    if (text_component) {
        // The caret exists only in the label, so it never counts towards length().
        text_component->text = display_text() + (is_focused() ? "|" : "");
    }
    if (placeholder_component) {
        placeholder_component->text = text_.empty() && !is_focused() ? placeholder : "";
    }
}

} // namespace engine
