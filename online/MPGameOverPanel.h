#pragma once

#include "online/OnlineMatch.h"
#include "platform/engine/Component.h"
#include "platform/services/Rooms.h"

#include <optional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine
namespace ui {
class sounds_control;
}

namespace online {

class LivesPanelManager;
class WinLineMulti;

// The end of the match: the win line first, then, 2 s after the result, the card that says who
// won and why, the rating before and after with the change and the lives left, with play
// again and the way back to the menu. The figures are the record's: the peer's own count at
// first, the server's once it is read back (the server's stand).
class MPGameOverPanel final : public engine::Component {
public:
    engine::Button* okButton = nullptr;
    engine::GameObject* WinPanel = nullptr;
    engine::GameObject* LosePanel = nullptr;
    engine::GameObject* DrawPanel = nullptr;
    std::string WinClip = "win";
    std::string LoseClip = "lose";
    std::string DrawClip = "draw";
    std::string CrossClip = "line";
    ui::sounds_control* Audio = nullptr;
    engine::GameObject* UIPanel = nullptr;
    std::string GameState;
    WinLineMulti* WinLine = nullptr;
    engine::GameObject* SettingsPanel = nullptr;
    engine::GameObject* ChatPanel = nullptr;
    // The out-of-lives panel, told of a result so that it checks for zero lives.
    LivesPanelManager* LivesPanel = nullptr;

    void on_enable() override;
    void on_disable() override;

    // The result as this peer saw it; `rating_before` is the rating the local seat entered
    // with.
    void Show(const OnlineResult& result, int local_actor, int rating_before);
    void PlayAgainClick();
    void BackButton();

    // Why the match ended, in words, for the player of `local_actor`.
    static std::string Reason(const OnlineResult& result, int local_actor);
    // "RATING 1000 → 1025 (+25)".
    static std::string RatingLine(int before, int after);
    static std::string LivesLine(int lives);

private:
    engine::Routine end_delay();
    void play(const std::string& clip);
    // The rating and lives line of the panel shown, from the record as it is now.
    void show_record();

    engine::GameObject* shown_ = nullptr;
    std::string reason_;
    int rating_before_ = 0;
    int record_token_ = 0;
};

} // namespace online
