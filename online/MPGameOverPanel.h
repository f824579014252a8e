#pragma once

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
// won, with play again and the way back to the menu.
class MPGameOverPanel final : public engine::Component {
public:
    engine::Text* winInfo = nullptr;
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

    void Show(const std::optional<services::RoomPlayer>& winner);
    void PlayAgainClick();
    void BackButton();

private:
    engine::Routine end_delay();
    void play(const std::string& clip);
    // The rating and lives line of the panel shown, from the record as it is now.
    void show_record();

    engine::Text* shown_info_ = nullptr;
    int record_token_ = 0;
};

} // namespace online
