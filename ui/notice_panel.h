#pragma once

#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace ui {

// A short notice over the screen (a dimmed veil with a card of a few lines and an OK), for
// what the player has to know but cannot act on here: the game goes on once it is closed.
// A notice told before its screen exists waits for the next notice panel that starts.
class notice_panel : public engine::Component {
public:
    // The veil with its card; shown while a notice is up.
    engine::GameObject* panel = nullptr;
    // The card's lines, top to bottom; lines a notice does not fill stay empty.
    std::vector<engine::Text*> lines;

    void start() override;
    void show(const std::vector<std::string>& text);
    void close();
    bool showing() const;

    // Kept until a notice panel starts (the first screen the player sees), shown once.
    static void tell_at_next_start(std::vector<std::string> text);

private:
    static inline std::vector<std::string> pending_;
};

} // namespace ui
