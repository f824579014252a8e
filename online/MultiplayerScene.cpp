/*
 * Builds the online match screen in code and registers the builder under the match scene's name.
 * Small helpers make nodes with a skin role, and build_multiplayer_scene joins the components with
 * raw pointers and references, so a part has to exist before another can point to it: the two
 * controllers come first, then bars, badges, board and chat, then the panels. Order matters for
 * the picture too, because later siblings lie over earlier ones. The button lambdas capture
 * components by reference and hold only as long as the scene's objects do.
 */
#include "online/MultiplayerScene.h"

#include "match/GameConstants.h"
#include "match/Game_Statistic.h"
#include "online/BlockPosition.h"
#include "online/LivesPanelManager.h"
#include "online/LivesPanelManagerBuilder.h"
#include "online/MPBoardView.h"
#include "online/MPBottomPanelController.h"
#include "online/MPCanvasController.h"
#include "online/MPChatPanel.h"
#include "online/MPGameController.h"
#include "online/MPGameOverPanel.h"
#include "online/MPJoinedPanel.h"
#include "online/MPLauncher.h"
#include "online/MPPlayerInfoPanel.h"
#include "online/MPPlayerView.h"
#include "online/MPReconnect.h"
#include "online/MPTopPanelController.h"
#include "online/MPWaitingPanel.h"
#include "online/Spinner.h"
#include "online/WinLineMulti.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/Text.h"
#include "services/FirebaseSceneEvent.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

#include <string>

namespace online {

namespace {

using engine::GameObject;
using engine::Vec2;
using part = ui::skin_look::part;
namespace kit = ui::kit;

// In canvas units, on a background of 1080 x 1920 with y growing upwards. 900 leaves 90 free on
// the left and right; with its centre at -150 the cells' area runs from y 300 down to -600, which
// leaves room for the badges above it.
constexpr float board_side = 900.0F;
constexpr Vec2 board_centre{0.0F, -150.0F};

// Returns the node it was given, so a call can be wrapped around the kit's factories. Use it once
// per node, since each call adds a skin_look component; text, card and skin_button have already
// done so for theirs.
GameObject* look(GameObject* o, part role) {
    o->add_component<ui::skin_look>().role = role;
    return o;
}

engine::Text* text(GameObject* parent, const std::string& name, const std::string& value, Vec2 at,
                   float size, Vec2 box = {1000.0F, 0.0F}, part role = part::label) {
    GameObject* o = look(kit::label(parent, name, value, at), role);
    // A height of 0 asks for twice the font size: a title at size 90 gets a box 180 high. A caller
    // that gives a height, as most badge texts do, fixes it whatever the font.
    o->rect().size = {box.x, box.y > 0.0F ? box.y : size * 2.0F};
    auto* t = o->get_component<engine::Text>();
    t->font_size = size;
    return t;
}

GameObject* skin_button(GameObject* parent, const std::string& name, std::function<void()> press,
                        Vec2 at, Vec2 size, const std::string& label) {
    GameObject* b =
        look(kit::button(parent, name, std::move(press), at, size, label), part::button);
    // kit::button hands back only the button's node, so its label has to be looked up among the
    // children to set the larger font.
    if (auto* t = b->get_component_in_children<engine::Text>(true)) {
        t->font_size = 52.0F;
    }
    return b;
}

// The tag ties a button to the back key, so the panels here give it to their harmless way out, one
// button per panel or card.
GameObject* back_button(GameObject* b) {
    b->set_tag(engine::Input::back_tag);
    return b;
}

// The Image is given no sprite here; the look of a card is left to its skin role.
GameObject* card(GameObject* parent, const std::string& name, Vec2 at, Vec2 size) {
    GameObject* c = look(kit::node(parent, name, at, size), part::card);
    c->add_component<engine::Image>();
    return c;
}

// A panel over the whole screen: the screen behind dims, and a card carries its words.
GameObject* veil_panel(GameObject* canvas, const std::string& name) {
    GameObject* p = look(kit::panel(canvas, name, false), part::veil);
    return p;
}

// Music and effects get a source each, because looping is a setting of the source: the music
// repeats, an effect must not.
ui::sounds_control& build_sound() {
    GameObject* sounds = GameObject::create("sounds");
    auto& control = sounds->add_component<ui::sounds_control>();
    GameObject* music = GameObject::create("music", kit::sound_holder(sounds, "bgsound"));
    control.music = &music->add_component<engine::AudioSource>();
    control.music->loop = true;
    control.effects = &GameObject::create("effects", kit::sound_holder(sounds, "soundeffect"))
                           ->add_component<engine::AudioSource>();
    return control;
}

// The four board layouts, cells "cell_K" in row-major order (K = column + row x side).
void build_boards(GameObject* holder, MPBoardView& view) {
    // boardObjects ends up with the sides 3, 6, 9 and 11 at indices 0 to 3. Another order here
    // would change which board an index means.
    for (int side : {3, 6, 9, 11}) {
        GameObject* layout =
            kit::node(holder, "board" + std::to_string(side), {}, {board_side, board_side});
        // The pitch is the distance between cell centres, and the cell fills 92% of it, which
        // leaves the grid's gaps. With side 3 the pitch is 300 and a cell 276, so the gap is 24;
        // with side 11 they are about 81.8 and 75.3.
        const float pitch = board_side / static_cast<float>(side);
        const float cell = pitch * 0.92F;
        for (int k = 0; k < side * side; ++k) {
            const int row = k / side;
            const int col = k % side;
            // Offsets are taken from the middle cell position, (side - 1) / 2, so the grid is
            // centred for odd and even sides alike. The row is subtracted because y grows upwards,
            // which puts row 0 at the top. On the 3 x 3 board k = 0 lands at (-300, 300), and k =
            // 5, row 1 and column 2, at (300, 0).
            Vec2 at{(static_cast<float>(col) - static_cast<float>(side - 1) / 2.0F) * pitch,
                    (static_cast<float>(side - 1) / 2.0F - static_cast<float>(row)) * pitch};
            GameObject* c =
                look(kit::node(layout, "cell_" + std::to_string(k), at, {cell, cell}), part::cell);
            c->add_component<engine::Image>();
            c->add_component<engine::Button>();
            // The cell carries its own coordinates, so nobody has to parse its name. Mind the
            // order: row first here, while the position above is x (column) first.
            c->add_component<BlockPosition>().position = {row, col};
        }
        view.boardObjects.push_back(layout);
    }
}

// Makes one badge and hands its parts to the MPPlayerView on it. Both players' badges come from
// here and differ only in name and place, so a change to the layout reaches both. The name and
// rating start empty, and the picture, the mark and the away label start hidden.
MPPlayerView& build_badge(GameObject* parent, const std::string& name, Vec2 at,
                          MPGameController& match) {
    GameObject* badge = card(parent, name, at, {500.0F, 300.0F});
    auto& view = badge->add_component<MPPlayerView>();
    view.Match = &match;
    // 16 units larger than the card in both directions, so the frame stands 8 units outside its
    // edge on each side.
    view.Selector = look(kit::node(badge, "selector", {}, {516.0F, 316.0F}), part::icon);
    view.Selector->add_component<engine::Image>().sprite = "frame:r=0.12,w=0.025";
    GameObject* avatar =
        look(kit::node(badge, "avatar", {-160.0F, 40.0F}, {150.0F, 150.0F}), part::button);
    avatar->add_component<engine::Image>().sprite = "disc";
    view.avatarImage = text(avatar, "initial", "?", {}, 80.0F, {150.0F, 150.0F}, part::button);
    // Made after the initial and inside the same disc, so a picture that is shown covers the
    // letter. At 130 across in a disc of 150 it leaves a rim of 10 around it.
    GameObject* picture = look(kit::node(avatar, "picture", {}, {130.0F, 130.0F}), part::portrait);
    view.avatarPicture = &picture->add_component<engine::Image>();
    view.avatarPicture->sprite = "avatar";
    picture->set_active(false);
    view.name = text(badge, "name", "", {80.0F, 80.0F}, 38.0F, {300.0F, 80.0F});
    view.RankingTxt = text(badge, "rating", "", {80.0F, 15.0F}, 36.0F, {300.0F, 70.0F});
    GameObject* mark = kit::node(badge, "mark", {-160.0F, -95.0F}, {80.0F, 80.0F});
    view.playerImage = &mark->add_component<engine::Image>();
    mark->set_active(false);
    view.timer = kit::node(badge, "timer", {110.0F, -90.0F}, {200.0F, 90.0F});
    view.timerInfo = text(view.timer, "timer_txt", "10", {}, 60.0F, {200.0F, 90.0F});
    // Hangs below the card: with the badge at y 600 its centre is at 370, while the card ends at
    // 450, so an emoji does not cover the name or the rating.
    view.emojiHolder = kit::node(badge, "emoji", {0.0F, -230.0F}, {150.0F, 150.0F});
    // While the player's connection is gone: "Reconnecting" and the seconds the room keeps
    // their place, over the rating.
    GameObject* away =
        look(kit::node(badge, "away", {80.0F, 15.0F}, {330.0F, 80.0F}), part::button);
    // The label shares the rating's centre, is a little larger (330 x 80 over 300 x 70) and is
    // made later, so it hides the rating completely while it is shown.
    away->add_component<engine::Image>().sprite = "button";
    view.awayInfo = text(away, "away_txt", "", {}, 32.0F, {330.0F, 80.0F}, part::button);
    view.away = away;
    away->set_active(false);
    return view;
}

// The emoji chat opens over the bottom bar, below the board, so that both badges (names,
// marks, turn timers, the emojis they show) stay in sight; its close button is the way back
// while it is open.
void build_chat(GameObject* canvas, MPCanvasController& screen, MPTopPanelController& top) {
    // The card reaches from y -685 down to -875, while the board with its border ends at -620.
    GameObject* panel = card(canvas, "chat_panel", {0.0F, -780.0F}, {1040.0F, 190.0F});
    auto& clips = panel->add_component<engine::Animation>();
    // The clip names must match the strings MPTopPanelController plays.
    clips.add_clip("EmojiPanel_in", 0.3F, engine::ClipEffect::appear);
    clips.add_clip("EmojiPanel_out", 0.3F, engine::ClipEffect::disappear);
    GameObject* holder = kit::node(panel, "emoji_buttons", {-70.0F, 0.0F}, {900.0F, 170.0F});
    back_button(skin_button(
        panel, "chat_close_bt", [&top] { top.HideChatPanel(); }, {445.0F, 0.0F}, {120.0F, 120.0F},
        "\u00d7"));
    // The chat listens from the top bar, which is always there; its panel comes and goes.
    auto& chat = top.game_object().add_component<MPChatPanel>();
    chat.emojiButtonsHolder = holder;
    chat.localPlayerView = screen.localPlayerView;
    chat.guestPlayerView = screen.guestPlayerView;
    // Hidden to begin with, in step with EmojiPanelShow, which starts false; ShowChatPanel
    // activates the panel.
    panel->set_active(false);
    screen.chatPanel = &chat;
    top.chatPanel = panel;
    top.chat = &chat;
}

// Makes one of the three result cards, which differ in name, title and title role. Their children
// have the same names on all three, so a search for "win_info" or "reason_txt" has to start from
// the right card, not from the panel. The panel lies at y -150, which puts the card's centre at
// -650 on the canvas and its top at -380, so it covers only the lower part of the board.
GameObject* result_card(GameObject* panel, const std::string& name, const std::string& title,
                        part role, MPGameOverPanel& over) {
    // Below the board's centre, so that the win line stays in sight above it.
    GameObject* c = card(panel, name, {0.0F, -500.0F}, {960.0F, 540.0F});
    text(c, "title", title, {0.0F, 190.0F}, 90.0F, {900.0F, 120.0F}, role);
    skin_button(
        c, "play_again_bt", [&over] { over.PlayAgainClick(); }, {-215.0F, -180.0F},
        {400.0F, 130.0F}, "PLAY AGAIN");
    back_button(skin_button(
        c, "game_over_menu_bt", [&over] { over.BackButton(); }, {215.0F, -180.0F}, {400.0F, 130.0F},
        "MENU"));
    // Why it ended, the rating before and after with the change, and the lives left.
    text(c, "reason_txt", "", {0.0F, 100.0F}, 46.0F, {900.0F, 70.0F});
    text(c, "win_info", "", {0.0F, 35.0F}, 42.0F, {900.0F, 60.0F});
    text(c, "lives_txt", "", {0.0F, -25.0F}, 42.0F, {900.0F, 60.0F});
    // All three cards lie in the same place, so they start hidden and only the one for the result
    // may be shown.
    c->set_active(false);
    return c;
}

void build_multiplayer_scene() {
    game_services::FirebaseSceneEvent::place(MPLauncher::match_scene);
    match::Game_Statistic::Instance();
    GameObject::create("theme_holder")->add_component<ui::theme_holder>();
    GameObject* canvas = kit::screen();
    // The first child of the canvas, so that everything made after it lies in front.
    GameObject* background = kit::node(canvas, "background", {}, {1080.0F, 1920.0F});
    background->add_component<engine::Image>().sprite = "background";
    look(background, part::background);
    auto& sound = build_sound();

    // The two controllers are made before the parts of the screen because bars, badges, board and
    // panels below take their addresses. They stand outside the canvas, so hiding a panel does not
    // touch them.
    GameObject* controller = GameObject::create("MPGameController");
    auto& gc = controller->add_component<MPGameController>();
    GameObject* screen_object = GameObject::create("MPCanvasController");
    auto& screen = screen_object->add_component<MPCanvasController>();
    screen.Match = &gc;
    screen.Fader = &screen_object->add_component<engine::Animator>();
    screen.Fader->add_state("start");

    // The top bar: the way back, the rating and the chat.
    GameObject* ui_panel = kit::node(canvas, "mp_top_ui", {0.0F, 850.0F}, {1080.0F, 160.0F});
    // CANCEL, LEAVE on the joined panel, MENU after the opponent left and the way back from the
    // lives panel call this same handler, so a change to OnClickBackButton is felt in all of them.
    screen.backButton = back_button(skin_button(
        ui_panel, "mp_back_bt", [&screen] { screen.OnClickBackButton(); }, {-400.0F, 0.0F},
        {220.0F, 120.0F}, "BACK"));
    auto& top = ui_panel->add_component<MPTopPanelController>();
    top.rankInfo = text(ui_panel, "rank_txt", "", {0.0F, 0.0F}, 48.0F, {500.0F, 110.0F});
    screen.chatButton = skin_button(
        ui_panel, "chat_bt", [&top] { top.ShowChatPanel(); }, {400.0F, 0.0F}, {220.0F, 120.0F},
        "CHAT");
    // The same button is held in two ways: the screen keeps its node, and the top panel keeps its
    // Button, whose interactable it turns off during the emoji lock.
    top.chatButton = screen.chatButton->get_component<engine::Button>();
    screen.topPanelController = &top;

    // The badges, the local player on the left.
    screen.localPlayerView = &build_badge(canvas, "local_view", {-270.0F, 600.0F}, gc);
    // Each badge is 500 wide, so centres at -270 and 270 leave 40 between them and 20 to the edges
    // of the 1080 canvas.
    screen.guestPlayerView = &build_badge(canvas, "guest_view", {270.0F, 600.0F}, gc);

    // The board, its blocker over it and the win line over both.
    GameObject* board =
        look(kit::node(canvas, "mp_board", board_centre, {board_side + 40.0F, board_side + 40.0F}),
             part::board);
    board->add_component<engine::Image>().sprite = "button";
    auto& board_view = board->add_component<MPBoardView>();
    board_view.Match = &gc;
    board_view.Audio = &sound;
    build_boards(board, board_view);
    // A node of its own over all four layouts, so presses can be stopped in one place instead of
    // at up to 121 cell buttons.
    screen.boardBlocker = kit::node(board, "board_blocker", {}, {board_side, board_side});
    screen.boardBlocker->add_component<engine::InputBlocker>();
    // It has the centre and size of the board layouts, so a cell's local position can serve as a
    // point of the line without conversion.
    GameObject* line = kit::node(board, "win_line", {}, {board_side, board_side});
    auto& renderer = line->add_component<engine::LineRenderer>();
    renderer.width = 24.0F;
    renderer.color = {0.95F, 0.75F, 0.15F, 1.0F};
    auto& win_line = line->add_component<WinLineMulti>();
    win_line.Match = &gc;
    win_line.Board = &board_view;
    // A child of the line, so the head is hidden and shown together with it.
    GameObject* head = look(kit::node(line, "head", {}, {60.0F, 60.0F}), part::icon);
    head->add_component<engine::Image>().sprite = "disc";
    line->set_active(false);

    // The bottom bar: the lives and the board size.
    GameObject* bottom = kit::node(canvas, "mp_bottom_ui", {0.0F, -820.0F}, {1080.0F, 160.0F});
    auto& lives = bottom->add_component<MPBottomPanelController>();
    lives.livesImage = kit::node(bottom, "lives_icon", {180.0F, 0.0F}, {90.0F, 90.0F});
    lives.livesImage->add_component<engine::Image>().sprite = "heart";
    look(lives.livesImage, part::cross);
    lives.lives = text(bottom, "lives_txt", "", {330.0F, 0.0F}, 56.0F, {200.0F, 100.0F});
    auto& info = bottom->add_component<MPPlayerInfoPanel>();
    // The four size labels are built on the same spot, so only one of them may be visible at a
    // time. The lambda makes the node's name and its words from one number: 6 gives "grid6" and "6
    // x 6".
    auto grid = [&](int side) {
        std::string s = std::to_string(side);
        return &text(bottom, "grid" + s, s + " x " + s, {-300.0F, 0.0F}, 56.0F, {300.0F, 100.0F})
                    ->game_object();
    };
    info.Grid3 = grid(3);
    info.Grid6 = grid(6);
    info.Grid9 = grid(9);
    info.Grid11 = grid(11);

    // The place of this call matters: it copies the badge pointers from screen and fills in
    // top.chatPanel, which the game-over panel reads further down. Coming after the bottom bar,
    // the chat also lies over it.
    build_chat(canvas, screen, top);

    // Waiting for an opponent, with the way back.
    GameObject* waiting = veil_panel(canvas, "mp_waiting_ui");
    screen.waitingPanel = &waiting->add_component<MPWaitingPanel>();
    GameObject* wait_card = card(waiting, "card", {0.0F, 80.0F}, {900.0F, 800.0F});
    text(wait_card, "title", "ONLINE", {0.0F, 280.0F}, 90.0F);
    // Read once, while the scene is built, so the board size has to be chosen before the scene is
    // loaded; the label does not follow a later change.
    std::string size = std::to_string(match::GameConstants::board_size);
    text(wait_card, "board", size + " x " + size, {0.0F, 160.0F}, 56.0F);
    text(wait_card, "waiting_txt", "Waiting for an opponent", {0.0F, 50.0F}, 52.0F);
    GameObject* spinner =
        look(kit::node(wait_card, "spinner", {0.0F, -150.0F}, {160.0F, 160.0F}), part::cross);
    spinner->add_component<engine::Image>().sprite = "ring:w=0.1";
    // A plain ring looks the same at every angle. The dot, a child 62 units off the centre, is
    // carried round with it and makes the turning visible.
    GameObject* dot = look(kit::node(spinner, "dot", {0.0F, 62.0F}, {36.0F, 36.0F}), part::circle);
    dot->add_component<engine::Image>().sprite = "disc";
    spinner->add_component<Spinner>().rT = spinner;
    back_button(skin_button(
        waiting, "mp_cancel_bt", [&screen] { screen.OnClickBackButton(); }, {0.0F, -640.0F},
        {600.0F, 140.0F}, "CANCEL"));

    // The opponent announced; OK starts.
    GameObject* joined = veil_panel(canvas, "mp_joined_ui");
    auto& joined_panel = joined->add_component<MPJoinedPanel>();
    joined_panel.canvas = &screen;
    GameObject* joined_card = card(joined, "card", {0.0F, 0.0F}, {900.0F, 560.0F});
    joined_panel.joinInfo =
        text(joined_card, "join_info", "", {0.0F, 120.0F}, 56.0F, {860.0F, 200.0F});
    // Built with an empty press handler, unlike the other buttons here; the panel gets the Button
    // itself, so what OK does is not settled in this function.
    joined_panel.okButton =
        skin_button(joined_card, "joined_ok_bt", {}, {0.0F, -150.0F}, {400.0F, 140.0F}, "OK")
            ->get_component<engine::Button>();
    back_button(skin_button(
        joined, "joined_leave_bt", [&screen] { screen.OnClickBackButton(); }, {0.0F, -640.0F},
        {600.0F, 140.0F}, "LEAVE"));
    screen.joinedPanel = &joined_panel;

    // The end of the match: over the board, which stays in sight.
    GameObject* over = kit::node(canvas, "mp_game_over_ui", {0.0F, -150.0F}, {1080.0F, 1000.0F});
    // This panel's node is a plain one without the veil role, so it does not dim the board behind
    // the result.
    auto& over_panel = over->add_component<MPGameOverPanel>();
    over_panel.Audio = &sound;
    over_panel.WinLine = &win_line;
    // UIPanel is given the chat button's node, not the whole top bar, so whatever the panel does
    // with it leaves BACK and the rating alone.
    over_panel.UIPanel = screen.chatButton;
    // A copy of the pointer, so it would be null if the chat were built after this.
    over_panel.ChatPanel = top.chatPanel;
    over_panel.WinPanel = result_card(over, "mp_win_panel", "YOU WIN", part::circle, over_panel);
    over_panel.LosePanel = result_card(over, "mp_lose_panel", "YOU LOSE", part::cross, over_panel);
    over_panel.DrawPanel = result_card(over, "mp_draw_panel", "DRAW", part::label, over_panel);
    over->set_active(false);
    screen.gameOverPanel = &over_panel;

    // The opponent gone before a result: no result, only the way back.
    GameObject* left = veil_panel(canvas, "mp_opponent_left_ui");
    GameObject* left_card = card(left, "card", {0.0F, 0.0F}, {900.0F, 560.0F});
    screen.opponentLeftText =
        text(left_card, "left_txt", "Your opponent left.", {0.0F, 160.0F}, 56.0F, {860.0F, 0.0F});
    // The rating and lives lines start empty, so until they are filled the card shows just its
    // message and MENU.
    screen.opponentLeftRating = text(left_card, "left_rating_txt", "", {0.0F, 60.0F}, 42.0F);
    screen.opponentLeftLives = text(left_card, "left_lives_txt", "", {0.0F, 0.0F}, 42.0F);
    back_button(skin_button(
        left_card, "opponent_left_menu_bt", [&screen] { screen.OnClickBackButton(); },
        {0.0F, -140.0F}, {560.0F, 140.0F}, "MENU"));
    screen.opponentLeftPanel = left;

    // The connection gone in a match: over the board while the seat is being taken back; once
    // the match has ended for this player, what happened, what it cost and the way back.
    GameObject* reconnect = veil_panel(canvas, "mp_reconnect_ui");
    auto& reconnector = reconnect->add_component<MPReconnect>();
    GameObject* reconnect_card = card(reconnect, "card", board_centre, {940.0F, 560.0F});
    reconnector.message = text(reconnect_card, "reconnect_txt", MPReconnect::reconnecting_text,
                               {0.0F, 150.0F}, 54.0F, {880.0F, 150.0F});
    reconnector.detail =
        text(reconnect_card, "reconnect_cost_txt", "", {0.0F, 20.0F}, 44.0F, {880.0F, 80.0F});
    // Loads the menu directly instead of going through the screen's back handler: show_card
    // reveals this button only once the match has ended for this player.
    reconnector.menuButton = back_button(skin_button(
        reconnect_card, "reconnect_menu_bt", [] { engine::SceneManager::load_scene("MenuScene"); },
        {0.0F, -160.0F}, {560.0F, 140.0F}, "MENU"));
    // The button and the spinner overlap on the card. show_card switches one on and the other off,
    // and the scene starts in the reconnecting state, with the spinner on.
    reconnector.menuButton->set_active(false);
    GameObject* turning =
        look(kit::node(reconnect_card, "reconnect_spinner", {0.0F, -110.0F}, {160.0F, 160.0F}),
             part::cross);
    turning->add_component<engine::Image>().sprite = "ring:w=0.1";
    GameObject* turning_dot =
        look(kit::node(turning, "dot", {0.0F, 62.0F}, {36.0F, 36.0F}), part::circle);
    turning_dot->add_component<engine::Image>().sprite = "disc";
    turning->add_component<Spinner>().rT = turning;
    reconnector.spinner = turning;
    // The component sits on the node it shows and hides: Lost and ShowEnded bring it up through
    // show_card, Rejoined puts it away.
    reconnector.panel = reconnect;
    // Handed over when its fields are filled, so the match does not get a reconnector that is only
    // half wired.
    gc.reconnect = &reconnector;

    // BACK (or the back key) in a running match: leaving loses it, so it asks first.
    GameObject* leave = veil_panel(canvas, "mp_leave_confirm_ui");
    GameObject* leave_card = card(leave, "card", {0.0F, 0.0F}, {900.0F, 560.0F});
    text(leave_card, "leave_txt", "Leave the match?", {0.0F, 170.0F}, 60.0F);
    text(leave_card, "leave_cost_txt", "You will lose it.", {0.0F, 70.0F}, 48.0F);
    skin_button(
        leave_card, "leave_confirm_bt", [&screen] { screen.LeaveMatch(); }, {-210.0F, -150.0F},
        {360.0F, 140.0F}, "LEAVE");
    // STAY carries the back tag, not LEAVE, so pressing back again closes the question instead of
    // losing the match.
    back_button(skin_button(
        leave_card, "leave_stay_bt", [&screen] { screen.StayInMatch(); }, {210.0F, -150.0F},
        {360.0F, 140.0F}, "STAY"));
    screen.leaveConfirmPanel = leave;

    // No lives: no match; the out-of-lives panel counts down to the refill, offers a life for
    // a video and leads back (or, with lives again, into matchmaking).
    LivesPanelManager& lives_panel = build_lives_panel(canvas);
    lives_panel.BackAction = [&screen] { screen.OnClickBackButton(); };
    // The launcher is looked up when the panel closes, not captured now, so the scene keeps no
    // pointer to it.
    lives_panel.OnClosedWithLives = [] { MPLauncher::Instance()->PlayAgain(); };
    screen.outOfLivesPanel = &lives_panel.game_object();
    // One lives panel serves two users: the screen holds its node, for a player who has no lives
    // to start with, and the game-over panel holds the component.
    over_panel.LivesPanel = &lives_panel;
}

} // namespace

void register_multiplayer_scene() {
    // Nothing is built here; the builder is only stored, so this has to run before the match scene
    // is first loaded.
    engine::SceneManager::register_scene(MPLauncher::match_scene, build_multiplayer_scene);
}

} // namespace online
