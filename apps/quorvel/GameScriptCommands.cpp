#include "apps/quorvel/GameScriptCommands.h"

#include "ads/AdMob_Engine.h"
#include "apps/quorvel/CloudWiring.h"
#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/headless/ScriptDriver.h"
#include "player/PlayerData.h"
#include "player/TimeText.h"
#include "startup/LaunchScenes.h"
#include "ui/Board_View.h"
#include "ui/ShowRateSecondRun.h"

#include <stdexcept>
#include <string>

namespace app {

using headless::ScriptDriver;
using Args = ScriptDriver::Args;
using match::GameConstants;

namespace {

int parse_int(const std::string& text) {
    std::size_t used = 0;
    int value = std::stoi(text, &used);
    if (used != text.size()) {
        throw std::invalid_argument("not an integer: " + text);
    }
    return value;
}

match::Game_Engine* running_match(ScriptDriver& d) {
    auto* ge = engine::SceneManager::find_object_of_type<match::Game_Engine>();
    if (!ge) {
        d.fail("no single-device match is running");
    }
    return ge;
}

void set_field(const Args& a, ScriptDriver& d) {
    if (a.size() != 2) {
        throw std::runtime_error("usage: set NAME VALUE");
    }
    const auto* f = GameConstants::field(a[0]);
    if (!f) {
        d.fail("no game setting '" + a[0] + "'");
        return;
    }
    if (f->bool_value) {
        if (a[1] != "true" && a[1] != "false") {
            throw std::runtime_error(a[0] + " wants true or false");
        }
        *f->bool_value = a[1] == "true";
    } else {
        *f->int_value = parse_int(a[1]);
    }
}

void get_field(const Args& a, ScriptDriver& d) {
    if (a.size() != 1) {
        throw std::runtime_error("usage: get NAME");
    }
    const auto* f = GameConstants::field(a[0]);
    if (!f) {
        d.fail("no game setting '" + a[0] + "'");
        return;
    }
    std::string value =
        f->bool_value ? (*f->bool_value ? "true" : "false") : std::to_string(*f->int_value);
    d.print(a[0] + "=" + value);
}

void print_board(const Args& a, ScriptDriver& d) {
    if (!a.empty()) {
        throw std::runtime_error("usage: board");
    }
    auto* ge = running_match(d);
    if (!ge) {
        return;
    }
    const match::Board& board = ge->rules.board;
    for (int x = 0; x < board.size(); ++x) {
        std::string row;
        for (int y = 0; y < board.size(); ++y) {
            int v = board.at(x, y);
            row += v == match::Board::circle ? 'O' : v == match::Board::cross ? 'X' : '.';
        }
        d.print(row);
    }
}

void put_cell(const Args& a, ScriptDriver& d) {
    if (a.size() != 3 || (a[2] != "o" && a[2] != "x" && a[2] != ".")) {
        throw std::runtime_error("usage: put ROW COL o|x|.");
    }
    auto* ge = running_match(d);
    if (!ge) {
        return;
    }
    int x = parse_int(a[0]);
    int y = parse_int(a[1]);
    if (!ge->rules.board.inside(x, y)) {
        d.fail("no cell " + a[0] + ":" + a[1] + " on this board");
        return;
    }
    int mark = a[2] == "o" ? match::Board::circle : a[2] == "x" ? match::Board::cross : 0;
    ge->rules.board.set(x, y, mark);
    if (auto* view = engine::SceneManager::find_object_of_type<ui::Board_View>()) {
        view->refresh_board();
    }
    d.engine().flush_end_of_frame();
}

bool quick_game_shortcut = false;
bool cloud_enabled = true;

// The live player record, as far as a flow needs to see it: the name's shape, whether it has
// an account (ids are random, so only their presence is shown), the e-mail address, how many
// devices and start-ups it holds, and whether it has a log-out time.
void print_player(const Args& a, ScriptDriver& d) {
    using player::PlayerData;
    // player lives N: the online lives of the record, which online play reads before it
    // starts matchmaking.
    if (a.size() == 2 && a[0] == "lives") {
        std::size_t used = 0;
        int lives = std::stoi(a[1], &used);
        if (used != a[1].size() || lives < 0 || lives > 1000) {
            throw std::runtime_error("player lives wants 0 to 1000");
        }
        PlayerData::Lives = lives;
        return;
    }
    if (!a.empty()) {
        throw std::runtime_error("usage: player | player lives N");
    }
    const std::string name = PlayerData::PlayerName.value_or("(none)");
    const bool numbered = name.size() > 6 && name.rfind("Player", 0) == 0 &&
                          name.find_first_not_of("0123456789", 6) == std::string::npos;
    d.print("PlayerName=" + (numbered ? std::string("Player<number>") : name));
    const std::string id = PlayerData::UserID.value_or("(none)");
    d.print("UserID=" + (id.empty() || id == "(none)" ? id : std::string("<account>")));
    d.print("UserEmailAdress=" + PlayerData::UserEmailAdress.value_or("(none)"));
    d.print("DeviceID=" + std::to_string(PlayerData::DeviceID.size()) + " entries");
    d.print("LogTime=" + std::to_string(PlayerData::LogTime.size()) + " entries");
    d.print(std::string("LastTimeLogOut=") + (PlayerData::LastTimeLogOut ? "set" : "(none)"));
}

} // namespace

void set_quick_game_shortcut(bool on) {
    quick_game_shortcut = on;
}

void set_cloud_enabled(bool on) {
    cloud_enabled = on;
}

void start_match() {
    engine::SceneManager::load_scene("Game");
}

void start_game() {
    if (quick_game_shortcut) {
        start_match();
        return;
    }
    if (cloud_enabled) {
        connect_cloud_suite(engine::Application::persistent_data_path(), configured_server());
    }
    ui::ShowRateSecondRun::OnBeforeSceneLoad();
    // The advertising controller lives from the first scene on, so that it hears the remote
    // values arrive during start-up.
    ads::AdMob_Engine::Instance();
    engine::SceneManager::load_scene(startup::first_scene);
}

void register_game_script_commands(ScriptDriver& driver) {
    driver.register_command("set", set_field);
    driver.register_command("get", get_field);
    driver.register_command("board", print_board);
    driver.register_command("put", put_cell);
    // As a player starting the app: the first scene and the whole launch chain (or, with the
    // quick-game options, straight into the match).
    driver.register_command("start", [](const Args& a, ScriptDriver&) {
        if (!a.empty()) {
            throw std::runtime_error("usage: start");
        }
        start_game();
    });
    driver.register_command("cloud", [](const Args& a, ScriptDriver&) {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) {
            throw std::runtime_error("usage: cloud on|off");
        }
        set_cloud_enabled(a[0] == "on");
    });
    // server stop: the built-in server goes down (as a server that stops answering); the
    // game's clients stay and find nothing there.
    driver.register_command("server", [](const Args& a, ScriptDriver& d) {
        if (a.size() != 1 || a[0] != "stop") {
            throw std::runtime_error("usage: server stop");
        }
        if (!stop_builtin_server()) {
            d.fail("no built-in server is running");
        }
    });
    // clock forward SECONDS: the record's times (log-out, start-ups) are read that much later.
    driver.register_command("clock", [](const Args& a, ScriptDriver&) {
        if (a.size() != 2 || a[0] != "forward") {
            throw std::runtime_error("usage: clock forward SECONDS");
        }
        player::shift_clock(std::chrono::seconds(parse_int(a[1])));
    });
    driver.register_command("player", print_player);
}

} // namespace app
