#pragma once

#include "online/MPPlayer.h"
#include "platform/engine/Component.h"
#include "platform/services/Rooms.h"
#include "ui/Listening.h"

#include <optional>
#include <string>

namespace engine {
class Animator;
class GameObject;
class Text;
} // namespace engine

namespace online {

class MPChatPanel;
class MPGameController;
class MPGameOverPanel;
class MPJoinedPanel;
class MPPlayerView;
class MPTopPanelController;
class MPWaitingPanel;

// The online match screen: ties the panels together (waiting, joined, game over, out of
// lives, the opponent gone), the board blocker, and the two player badges. It listens to the
// match controller's events and reads the match from it; it holds no match state of its own.
class MPCanvasController final : public engine::Component {
public:
    // The scene's match, handed in by the scene builder.
    MPGameController* Match = nullptr;
    engine::GameObject* backButton = nullptr;
    engine::GameObject* chatButton = nullptr;
    MPJoinedPanel* joinedPanel = nullptr;
    MPGameOverPanel* gameOverPanel = nullptr;
    MPWaitingPanel* waitingPanel = nullptr;
    MPChatPanel* chatPanel = nullptr;
    MPTopPanelController* topPanelController = nullptr;
    // A full-board overlay that swallows taps while it is not the local player's turn.
    engine::GameObject* boardBlocker = nullptr;
    MPPlayerView* localPlayerView = nullptr;
    MPPlayerView* guestPlayerView = nullptr;
    engine::Animator* Fader = nullptr;
    engine::GameObject* outOfLivesPanel = nullptr;
    engine::GameObject* opponentLeftPanel = nullptr;
    engine::Text* opponentLeftText = nullptr;
    engine::Text* opponentLeftRating = nullptr;
    engine::Text* opponentLeftLives = nullptr;
    // "Leave the match? You will lose it." with LEAVE and STAY, asked by BACK (and the back
    // key) while a match runs.
    engine::GameObject* leaveConfirmPanel = nullptr;

    void start() override;
    void on_destroy() override;
    // The banner along the bottom edge, below the board and its bottom bar; it goes with the
    // screen, so a match of the single-device game is never covered.
    static void EnableBanner();
    static void DisableBanner();

    void ShowWaitingPanel(bool shown);
    void SetStartMulti();
    void InitGame();
    void InitializePlayerViews();
    // BACK: in a running match it first asks (leaveConfirmPanel); otherwise it leaves.
    void OnClickBackButton();
    // The leave panel's LEAVE: leaves the room and so loses the match.
    void LeaveMatch();
    void StayInMatch();
    void ShowJoinedPanel(const MPPlayer& seat);
    void SetBoardBlocker(bool shown);
    // The match's result: a leave or a drop has the opponent-gone panel, every other end the
    // game-over panel.
    void ShowResult();
    // The opponent left: before the start with no result, after it as this player's win.
    void ShowOpponentLeft();
    void ShowLocalName(const std::string& nickname);
    // After a lost match: the out-of-lives panel shows the lives left and, when that was the
    // last one, starts the refill countdown now rather than when the panel is next opened.
    void RefreshLives();
    void EnableUi(engine::GameObject* panel);
    void DisableUi(engine::GameObject* panel);
    void CheckPopup();

private:
    // Steps 2 to 4 of the screen's start; true when it showed the waiting panel.
    bool set_up();
    void listen_to_match();
    // The opponent-gone panel's rating and lives, from the record as it is now.
    void show_left_record();

    ui::Listening listening_;
    int record_token_ = 0;
    // The rating the local seat entered the match with, once it has a result.
    std::optional<int> rating_before_;
};

} // namespace online
