#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace online {

// The controller of the connecting screen: starts matchmaking, performs the reconnect of a
// rematch, sends a player who left a room back to the menu, and shows what the wait is at,
// or why online play cannot go on, with a way back.
class MultiPlayerConnectingScene final : public engine::Component {
public:
    static constexpr const char* scene_name = "MultiPlayerConnecting";
    // Seconds before matchmaking starts: from the board-size choice, and after a rematch's
    // reconnect.
    static constexpr double start_delay = 3.0;
    static constexpr double rematch_delay = 0.5;

    // True once a room has been left; cleared only by the board-size choice.
    static inline bool isFromGame = false;
    // Set by play again; consumed here.
    static inline bool isRematch = false;

    engine::Text* status = nullptr;  // what the wait is at
    engine::Text* message = nullptr; // why it stopped
    engine::Text* cancel_label = nullptr;
    // The out-of-lives panel, shown here while the match scene is not part of the build.
    engine::GameObject* lives_panel = nullptr;

    void start() override;
    void on_destroy() override;
    // Bound to the cancel button (and the back key): leaves the room or the wait for the menu.
    void CancelButton();

private:
    void start_matchmaking();
    void show_status(const std::string& text);
    void show_failure(const std::string& text);
    engine::Routine rematch();

    bool failed_ = false;
};

// Builds and registers the scene.
void register_connecting_scene();

} // namespace online
