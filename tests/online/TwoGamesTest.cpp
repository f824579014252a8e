// Two games, each in a process of its own with the real rooms client, launcher and match screen,
// meet again and again through one rooms relay on loopback that keeps the game's rules. The
// frames of both run at random paces around every step of the meeting (the scene load, the
// first calls, the ready), so the calls that start a match reach each game at every point of
// its scene load; every time, both badges of both games must show each player's name, rating
// and mark, and the turn.
#include "match/GameConstants.h"
#include "match/GameMode.h"
#include "online/MPGameController.h"
#include "online/MPLauncher.h"
#include "online/MultiPlayerConnectingScene.h"
#include "online/MultiplayerScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HitTest.h"
#include "platform/engine/Input.h"
#include "platform/engine/Placement.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/widgets/Text.h"
#include "platform/net/rooms/RoomsClient.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "server/rooms/Room.h"
#include "tests/rooms/RoomsTestServer.h"
#include "tests/services/FakeGameServices.h"
#include "ui/skin_look.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace online {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One direction of lines between the test and a game's process.
class LinePipe {
public:
    LinePipe() {
        if (::pipe(fds_.data()) != 0) {
            fds_ = {-1, -1};
        }
    }
    LinePipe(const LinePipe&) = delete;
    LinePipe& operator=(const LinePipe&) = delete;
    ~LinePipe() {
        for (int fd : fds_) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    bool ok() const { return fds_[0] >= 0; }
    // Each process keeps only the end it uses.
    void keep_reading() { close_end(1); }
    void keep_writing() { close_end(0); }

    void write_line(const std::string& line) {
        const std::string text = line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fds_[1], text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return;
            }
            done += static_cast<std::size_t>(n);
        }
    }

    // The next line, waiting at most `limit`; none when none came in time or the writer is gone.
    std::optional<std::string> read_line(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{fds_[0], POLLIN, 0};
            const int ready =
                ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                return std::nullopt;
            }
            std::array<char, 4096> chunk{};
            const ssize_t n = ::read(fds_[0], chunk.data(), chunk.size());
            if (n <= 0) {
                return std::nullopt;
            }
            buffer_.append(chunk.data(), static_cast<std::size_t>(n));
        }
    }

private:
    void close_end(int end) {
        if (fds_[end] >= 0) {
            ::close(fds_[end]);
            fds_[end] = -1;
        }
    }

    std::array<int, 2> fds_{};
    std::string buffer_;
};

struct Player {
    std::string nick;
    int rating = 0;
};
const std::array<Player, 2> players{Player{"Ann", 1210}, Player{"Bob", 980}};

// What runs in a game's process: the real rooms client, launcher and online scenes in an engine
// of its own, doing what the test asks and reporting what it saw.
//
//   host          matchmakes into a room of its own; reports "room NAME", then plays the start
//   join MICROS   matchmakes after that pause, into the room that waits; then plays the start
//   create        makes a room of its own at once; reports "room NAME", then plays the start
//   leave         back to the menu; reports "menu"
//
// Playing the start: until the joined panel shows, OK after a random number of frames, until
// the game has started; then "ok FILL ROOM" with the seat's mark, or "bad WHAT" with what the
// badges or the wait got wrong and the last lines of the log.
class GameProcess {
public:
    GameProcess(LinePipe& commands, LinePipe& reports, int index)
        : commands_(commands), reports_(reports), me_(players.at(static_cast<std::size_t>(index))),
          other_(players.at(static_cast<std::size_t>(1 - index))),
          random_(static_cast<std::mt19937::result_type>(1000 + index)) {}

    [[noreturn]] void serve() {
        auto port = commands_.read_line(30s);
        if (!port || port->rfind("port ", 0) != 0) {
            ::_exit(2);
        }
        engine::Engine engine;
        engine_ = &engine;
        engine.log().add_sink([this](engine::LogLevel, const std::string& line) {
            // What the game logged since the test last asked something of it.
            if (log_.size() < 200) {
                log_.push_back(line);
            }
        });
        engine::SceneManager::register_scene("MenuScene", [] {});
        register_connecting_scene();
        register_multiplayer_scene();
        engine::SceneManager::load_scene("MenuScene");
        player::PlayerData::Lives = 5;
        player::PlayerData::RankPoints = me_.rating;
        match::GameConstants::board_size = 3;
        rooms::RoomsClientOptions options;
        options.port = static_cast<unsigned short>(std::stoi(port->substr(5)));
        auto client = std::make_shared<rooms::RoomsClient>(options);
        client_ = client.get();
        services::Services::set_rooms(client);
        // Signed in to the game services, which name the player in rooms.
        auto games = std::make_shared<quorvel_test::FakeGameServices>();
        games->player = services::GamesPlayer{"id-" + me_.nick, me_.nick, ""};
        games->signed_in = true;
        services::Services::set_game_services(games);
        client->set_nickname(me_.nick);
        MPLauncher* launcher = MPLauncher::Instance();
        launcher->GameMode = match::GameMode::MODE_3;
        launcher->Connect();
        if (!until([&] { return client->is_connected_and_ready(); }, 10s, false)) {
            ::_exit(3);
        }
        reports_.write_line("ready");
        for (;;) {
            const std::string command = next_command();
            log_.clear();
            // Every meeting starts with the same record: leaving a running match costs it.
            player::PlayerData::Lives = 5;
            player::PlayerData::RankPoints = me_.rating;
            if (command == "host") {
                launcher->StartMultiplayer(match::GameMode::MODE_3);
                report_room();
                play_the_start();
            } else if (command.rfind("join ", 0) == 0) {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::stoi(command.substr(5))));
                launcher->StartMultiplayer(match::GameMode::MODE_3);
                play_the_start();
            } else if (command == "create") {
                launcher->CreateRoom();
                report_room();
                play_the_start();
            } else if (command == "leave") {
                leave();
            } else {
                break;
            }
        }
        services::Services::set_rooms(nullptr);
        ::_exit(0);
    }

private:
    // One frame, then a pause: a random one while the meeting is on, so that what the relay
    // sends arrives at every point of the frames around the scene load.
    void frame(bool jitter) {
        engine_->step_frame(1.0 / 60.0);
        std::this_thread::sleep_for(
            jitter ? std::chrono::microseconds(std::uniform_int_distribution(0, 20000)(random_))
                   : std::chrono::microseconds(500));
    }

    // A player waiting alone waits at full speed; the meeting itself at random paces.
    bool until(const std::function<bool()>& done, std::chrono::seconds limit, bool jitter) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            frame(jitter && !(client_->in_room() && client_->players().size() < 2));
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // The frames go on while the test has nothing to ask.
    std::string next_command() {
        for (;;) {
            if (auto line = commands_.read_line(0ms)) {
                return *line;
            }
            frame(false);
            if (::getppid() == 1) {
                return "quit"; // the test is gone
            }
        }
    }

    void report_room() {
        if (until([&] { return client_->in_room(); }, 10s, true)) {
            reports_.write_line("room " + client_->room()->name);
        } else {
            bad("no room");
        }
    }

    void bad(const std::string& what) {
        std::string line = "bad " + me_.nick + ": " + what + " | loads " +
                           std::to_string(engine_->scenes().loads) + " | log:";
        for (const auto& l : log_) {
            line += " / " + l.substr(0, 160);
        }
        reports_.write_line(line);
    }

    static bool visible(const std::string& path) {
        engine::GameObject* o = engine::SceneManager::find_path(path);
        return o && engine::shown_placement(*o);
    }

    // A finger on the widget's centre, through the hit test, as a player presses it.
    static bool tap(const std::string& path) {
        engine::GameObject* o = engine::SceneManager::find_path(path);
        auto placed = o ? engine::shown_placement(*o) : std::nullopt;
        if (!placed || engine::hit_test(placed->position) != o) {
            return false;
        }
        const engine::Vec2 at = engine::Screen::to_screen(placed->position);
        engine::Input::pointer_down(at);
        return engine::Input::pointer_up(at);
    }

    void play_the_start() {
        if (!until([] { return visible("joined_ok_bt"); }, 15s, true)) {
            bad("the joined panel never showed");
            return;
        }
        const int ready_after = std::uniform_int_distribution(0, 90)(random_);
        for (int i = 0; i < ready_after; ++i) {
            frame(i < 10);
        }
        if (!tap("joined_ok_bt")) {
            bad("OK of the joined panel could not be pressed");
            return;
        }
        auto started = [] {
            MPGameController* gc = MPGameController::Instance();
            return gc && gc->CurrentTurnPlayer().has_value();
        };
        if (!until(started, 15s, false)) {
            bad("the game never started");
            return;
        }
        frame(false);
        const MPPlayer* mine = MPGameController::Instance()->GetLocalPlayer();
        if (!mine) {
            bad("no seat of its own");
            return;
        }
        const BoardTileFillType theirs = mine->fillType == BoardTileFillType::Circle
                                             ? BoardTileFillType::Cross
                                             : BoardTileFillType::Circle;
        const std::string problems = badge_problems("local_view", me_, mine->fillType) +
                                     badge_problems("guest_view", other_, theirs);
        if (!problems.empty()) {
            bad(problems);
            return;
        }
        reports_.write_line("ok " + std::to_string(static_cast<int>(mine->fillType)) + " " +
                            client_->room()->name);
    }

    // What the badge shows that is not the player's: name, initial, rating, mark, and the turn
    // (the circle moves first: its badge has the timer and the frame).
    static std::string badge_problems(const std::string& view, const Player& who,
                                      BoardTileFillType fill) {
        const std::string at = "Canvas/" + view + "/";
        std::ostringstream problems;
        auto text = [&](const std::string& path) {
            engine::GameObject* o = engine::SceneManager::find_path(at + path);
            auto* t = o ? o->get_component<engine::Text>() : nullptr;
            return t ? t->text : std::string("(none)");
        };
        auto expect = [&](const std::string& what, const std::string& seen,
                          const std::string& wanted) {
            if (seen != wanted) {
                problems << view << " " << what << " '" << seen << "' (wanted '" << wanted
                         << "'); ";
            }
        };
        expect("name", text("name"), who.nick);
        expect("initial", text("avatar/initial"), who.nick.substr(0, 1));
        expect("rating", text("rating"), std::to_string(who.rating));
        engine::GameObject* mark = engine::SceneManager::find_path(at + "mark");
        auto* look = mark ? mark->get_component<ui::skin_look>() : nullptr;
        const auto role = fill == BoardTileFillType::Circle ? ui::skin_look::part::circle_mark
                                                            : ui::skin_look::part::cross_mark;
        if (!mark || !engine::shown_placement(*mark) || !look || look->role != role) {
            problems << view << " mark missing or not the seat's; ";
        }
        const bool moving = fill == BoardTileFillType::Circle;
        for (const char* part : {"timer", "selector"}) {
            if (visible(at + part) != moving) {
                problems << view << " " << part << (moving ? " hidden" : " shown") << "; ";
            }
        }
        return problems.str();
    }

    void leave() {
        auto in_menu = [&] {
            return !client_->in_room() &&
                   engine::SceneManager::active_scene().name() == std::string("MenuScene");
        };
        // A running match ends first, without a leave that costs it: the master switches away,
        // which gives the match to the other player; both then go back from the result.
        MPGameController* gc = MPGameController::Instance();
        if (gc && gc->running() && client_->is_master_client()) {
            engine_->dispatch_pause(true);
            engine_->dispatch_pause(false);
        }
        until(
            [] {
                MPGameController* match = MPGameController::Instance();
                return !match || !match->running();
            },
            10s, false);
        for (int tries = 0; tries < 50 && !in_menu(); ++tries) {
            // Leaving a running match asks first.
            if (!(visible("leave_confirm_bt") && tap("leave_confirm_bt"))) {
                engine::Input::back_key();
            }
            until(in_menu, 1s, false);
        }
        if (in_menu()) {
            reports_.write_line("menu");
        } else {
            bad(std::string("still in a room: ") + engine::SceneManager::active_scene().name() +
                " in_room=" + std::to_string(client_->in_room()));
        }
    }

    LinePipe& commands_;
    LinePipe& reports_;
    Player me_;
    Player other_;
    std::mt19937 random_;
    engine::Engine* engine_ = nullptr;
    rooms::RoomsClient* client_ = nullptr;
    std::deque<std::string> log_;
};

// The two games' processes, as the test sees them; both are killed at the end whatever
// happened.
class TwoGames {
public:
    TwoGames() {
        for (int i = 0; i < 2; ++i) {
            Side& side = sides_[static_cast<std::size_t>(i)];
            side.pid = ::fork();
            if (side.pid == 0) {
                side.commands.keep_reading();
                side.reports.keep_writing();
                GameProcess(side.commands, side.reports, i).serve();
            }
            side.commands.keep_writing();
            side.reports.keep_reading();
        }
    }
    TwoGames(const TwoGames&) = delete;
    TwoGames& operator=(const TwoGames&) = delete;
    ~TwoGames() {
        for (Side& side : sides_) {
            side.commands.write_line("quit");
        }
        for (Side& side : sides_) {
            if (side.pid > 0) {
                int status = 0;
                for (int i = 0; i < 200 && ::waitpid(side.pid, &status, WNOHANG) == 0; ++i) {
                    std::this_thread::sleep_for(10ms);
                }
                ::kill(side.pid, SIGKILL);
                ::waitpid(side.pid, &status, 0);
            }
        }
    }

    // Both connected to the relay on `port`.
    bool connect(unsigned short port) {
        for (Side& side : sides_) {
            side.commands.write_line("port " + std::to_string(port));
        }
        return report(0, 20s) == "ready" && report(1, 20s) == "ready";
    }
    void ask(int game, const std::string& command) {
        sides_.at(static_cast<std::size_t>(game)).commands.write_line(command);
    }
    std::string report(int game, std::chrono::seconds limit = 30s) {
        auto line = sides_.at(static_cast<std::size_t>(game)).reports.read_line(limit);
        return line ? *line
                    : "bad " + players.at(static_cast<std::size_t>(game)).nick + ": no answer";
    }

private:
    struct Side {
        pid_t pid = -1;
        LinePipe commands;
        LinePipe reports;
    };
    std::array<Side, 2> sides_;
};

rooms::RoomServerOptions relay_with_the_games_rules() {
    auto options = rooms::test::RoomsTestServer::fast_options();
    options.game_rules = true;
    return options;
}

// What one meeting's reports say went wrong; empty when both games showed both players right
// in the same room, on opposite seats.
std::string meeting_problems(const std::array<std::string, 2>& reports) {
    std::string problems;
    std::array<std::string, 2> fill;
    std::array<std::string, 2> room;
    for (std::size_t i = 0; i < 2; ++i) {
        std::istringstream words(reports[i]);
        std::string verdict;
        words >> verdict >> fill[i] >> room[i];
        if (verdict != "ok") {
            problems += reports[i] + "\n";
        }
    }
    if (problems.empty() && (fill[0] == fill[1] || room[0] != room[1])) {
        problems = "seats or rooms do not pair: " + reports[0] + " / " + reports[1] + "\n";
    }
    return problems;
}

// Two games that ask for a room of one size at the same moment can both find none and make
// one each; waiting alone, each looks again every few seconds, and the one in the younger room
// moves into the older one, where the match starts as after any join.
TEST(TwoGamesTest, TwoGamesThatMakeARoomAtTheSameInstantMeetInTheOlderOne) {
    TwoGames games;
    rooms::test::RoomsTestServer relay(relay_with_the_games_rules());
    ASSERT_TRUE(games.connect(relay.port()));
    for (int round = 0; round < 100; ++round) {
        games.ask(0, "create");
        games.ask(1, "create");
        std::array<std::uint64_t, 2> made{};
        for (int game = 0; game < 2; ++game) {
            const std::string room = games.report(game);
            auto id = rooms::Room::id_of(room.substr(std::min<std::size_t>(room.size(), 5)));
            ASSERT_TRUE(id) << "round " << round << ": " << room;
            made.at(static_cast<std::size_t>(game)) = *id;
        }
        ASSERT_NE(made[0], made[1]) << "round " << round;
        const std::array<std::string, 2> reports{games.report(0), games.report(1)};
        std::string problems = meeting_problems(reports);
        const std::string older = rooms::Room::name_of(std::min(made[0], made[1]));
        if (problems.empty() && reports[0].substr(reports[0].rfind(' ') + 1) != older) {
            problems = "met in " + reports[0] + ", not in the older room " + older;
        }
        EXPECT_EQ(problems, "") << "round " << round;
        games.ask(0, "leave");
        games.ask(1, "leave");
        ASSERT_EQ(games.report(0), "menu") << "round " << round;
        ASSERT_EQ(games.report(1), "menu") << "round " << round;
        if (!problems.empty()) {
            break;
        }
    }
}

TEST(TwoGamesTest, EveryJoinShowsBothPlayersOnBothBadgesOfBothGames) {
    TwoGames games;
    rooms::test::RoomsTestServer relay(relay_with_the_games_rules());
    ASSERT_TRUE(games.connect(relay.port()));
    std::mt19937 random(20270103);
    constexpr int joins = 200;
    int failed = 0;
    std::string first_failures;
    for (int join = 0; join < joins; ++join) {
        const int host = std::uniform_int_distribution(0, 1)(random);
        games.ask(host, "host");
        const std::string room = games.report(host);
        ASSERT_EQ(room.rfind("room room-", 0), 0U) << "join " << join << ": " << room;
        games.ask(1 - host,
                  "join " + std::to_string(std::uniform_int_distribution(0, 30000)(random)));
        const std::array<std::string, 2> reports{games.report(0), games.report(1)};
        if (const std::string problems = meeting_problems(reports); !problems.empty()) {
            ++failed;
            if (failed <= 3) {
                first_failures += "join " + std::to_string(join) + ":\n" + problems;
            }
        }
        games.ask(0, "leave");
        games.ask(1, "leave");
        ASSERT_EQ(games.report(0), "menu") << "join " << join;
        ASSERT_EQ(games.report(1), "menu") << "join " << join;
    }
    EXPECT_EQ(failed, 0) << "of " << joins << " joins\n" << first_failures;
}

} // namespace
} // namespace online
