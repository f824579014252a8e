#pragma once

#include "online/ReconnectBackoff.h"
#include "platform/engine/Component.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace online {

// The match screen while its connection is gone: "Connection lost. Reconnecting..." over the
// board, and a try to take the seat back at once and then with a growing pause (0.25, 0.5, 1,
// 2 s ...) until the rooms service's grace is over. Only then, or when the service refuses the
// seat, the match ends for this player: the card says so, with what it cost once the server's
// record is read back, and a way back to the menu.
class MPReconnect final : public engine::Component {
public:
    static constexpr const char* reconnecting_text = "Connection lost. Reconnecting...";
    static constexpr const char* ended_text = "The match ended while you were away.";

    // The veil over the screen with its card; the card's message, the line below it (the
    // match's cost) and the way back shown once the match has ended.
    engine::GameObject* panel = nullptr;
    engine::Text* message = nullptr;
    engine::Text* detail = nullptr;
    engine::GameObject* menuButton = nullptr;
    // Turns while the seat is being taken back.
    engine::GameObject* spinner = nullptr;

    // One try to take the seat back.
    std::function<void()> Attempt;
    // No more tries: the match is over for this player (why, for the log).
    std::function<void(const std::string&)> GaveUp;

    // The connection dropped in the match (once; a drop while reconnecting changes nothing).
    void Lost(const std::string& reason);
    // The try under way failed; `final` when the service refused the seat itself.
    void AttemptFailed(const std::string& reason, bool final);
    void Rejoined();
    bool reconnecting() const { return reconnecting_; }
    // The match ended while the player was away: the message, the way back, and what it cost
    // (rating and lives against those it was entered with) once the server's record is read.
    void ShowEnded(std::int32_t rating, std::int32_t lives);

    void update() override;
    void on_destroy() override;

    // What a match ended while away cost, in words: the server's record (read again now)
    // against the rating and lives it was entered with. `show` gets the line once the record
    // is read; it is called no more after CancelCost.
    static void ReadCost(std::int32_t rating, std::int32_t lives,
                         std::function<void(const std::string&)> show);
    static void CancelCost();

private:
    void show_card(const char* text, bool ended);

    ReconnectBackoff backoff_;
    bool reconnecting_ = false;
    std::string last_failure_; // said when the grace runs out between two tries
    static inline int cost_token_ = 0;
};

} // namespace online
