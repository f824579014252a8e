#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Text;
}

namespace ui {

// The settings entry for the language: its label names the current language, and a press
// moves to the next one there is a table for, keeps the choice in the preference "language"
// (which then wins over the system's language at every start) and draws the menu again in it.
// Without a localisation service the entry hides itself.
class language_option : public engine::Component {
public:
    static constexpr const char* preference = "language";

    engine::Text* label = nullptr;

    void start() override;
    void next_language();
    // Names the current language on the label (the builder calls it, so that the label is
    // right before the entry is first shown).
    void show_current();
};

} // namespace ui
