/*
 * Reads the command line, settles the process-wide choices and then runs either a script or the
 * game in its window. Both ways build the same chain: the engine first, then the cloud and
 * notification sessions that depend on it, then the scenes and the language, and last the backend
 * that draws. These are locals, so they are torn down in the reverse order, which the sessions
 * rely on. Quick-game values, the data folder warning and the server address are set before any
 * engine exists.
 */
#include "apps/quorvel/AdScriptCommands.h"
#include "apps/quorvel/CloudWiring.h"
#include "apps/quorvel/DataFolder.h"
#include "apps/quorvel/GameScriptCommands.h"
#include "apps/quorvel/LivesScriptCommands.h"
#include "apps/quorvel/LocaleWiring.h"
#include "apps/quorvel/NotificationWiring.h"
#include "apps/quorvel/OnlineScriptCommands.h"
#include "apps/quorvel/SceneRegistry.h"
#include "apps/quorvel/ShareScriptCommands.h"
#include "apps/quorvel/ViewScriptCommands.h"
#include "match/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/headless/ScriptDriver.h"
#include "platform/net/ServerAddress.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SystemBrowser.h"
#include "ui/notice_panel.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// What the command line asked for. An empty script or data_dir, or a board or win of 0, means the
// option was not given; the optionals keep "not given" apart from every real value, such as a seed
// of 0.
struct Options {
    bool headless = false;
    std::string script;
    std::optional<std::uint64_t> seed;
    std::string data_dir;
    int board = 0;
    int win = 0;
    bool two_players = false;
    bool render = false;
    std::optional<std::string> server;
    std::optional<std::string> language;
};

// The warning and the engine both take the folder from here, so the folder that is tested is the
// one that is used.
std::filesystem::path data_folder_of(const Options& options) {
    return options.data_dir.empty() ? app::default_data_folder()
                                    : std::filesystem::path(options.data_dir);
}

// Said once, at the start, instead of a failed save every frame: the game still plays. The
// player in the window reads it on the menu's first notice, where stderr is seldom seen.
void warn_if_unsaved(const Options& options) {
    const auto folder = data_folder_of(options);
    // An empty problem text means the folder can be written.
    if (std::string problem = app::data_folder_problem(folder); !problem.empty()) {
        std::cerr << "quorvel: progress and settings will not be saved: the data folder "
                  << folder.string() << " cannot be written (" << problem
                  << "); choose another with --data-dir\n";
        ui::notice_panel::tell_at_next_start(
            {"PROGRESS WILL NOT BE SAVED", "THIS DATA FOLDER CANNOT BE WRITTEN:", folder.string()});
    }
}

engine::EngineOptions engine_options_for(const Options& options) {
    engine::EngineOptions engine_options;
    engine_options.data_dir = data_folder_of(options);
    engine_options.seed = options.seed;
    return engine_options;
}

void explain_no_window(const std::string& why) {
    std::cerr << "quorvel: " << why << "\n"
              << "quorvel: to play without a display, run headless: "
                 "quorvel --headless --script FILE (add --render for screenshots)\n";
}

// In a window, links open in the system's browser and the clipboard is the system's. Headless
// (with or without --render) the engine only keeps them: a script reads what was opened in the
// log and what was copied with `clipboard`, and nothing is launched.
void hand_to_the_desktop(engine::Engine& engine) {
    // The browser is shared with the callback stored in the engine, which keeps it alive after
    // this function returns.
    auto browser = std::make_shared<sdl::SystemBrowser>(engine.main_queue());
    engine.url_opener = [browser](const std::string& url) { browser->open(url); };
    engine.clipboard_writer = sdl::copy_to_clipboard;
}

// The service clients go before the engine whose main-thread queue they post to.
struct CloudSession {
    // A copy would disconnect the cloud suite a second time when it was destroyed.
    CloudSession() = default;
    CloudSession(const CloudSession&) = delete;
    CloudSession& operator=(const CloudSession&) = delete;
    ~CloudSession() { app::disconnect_cloud_suite(); }
};

// Returns the driver's own result, or 2 when the window or the offscreen surface cannot be made.
// The stream is read while the script runs, so the caller must keep it open until this returns.
int run_script(const Options& options, std::istream& script) {
    engine::Engine engine(engine_options_for(options));
    CloudSession cloud;
    // This follows --headless alone: a run with --headless --render draws, but still gets the
    // headless notifications.
    app::NotificationSession notifications(!options.headless);
    app::register_scenes();
    app::wire_localisation(options.language);
    headless::ScriptDriver driver(engine, std::cout);
    app::register_game_script_commands(driver);
    app::register_view_script_commands(driver);
    app::register_lives_script_commands(driver);
    app::register_share_script_commands(driver);
    app::register_ad_script_commands(driver);
    app::register_online_script_commands(driver);
    // The function itself is handed over, not its present result, so the driver can ask for the
    // current state during the script.
    driver.set_outside_work(app::cloud_requests_in_flight);
    // Headless with --render draws offscreen (for screenshots); without --headless the script
    // plays in the window, to watch a flow.
    std::unique_ptr<sdl::SdlBackend> backend;
    // With --headless alone there is no backend at all. Adding --render makes an offscreen one,
    // and without --headless there is a visible window whether or not --render is given.
    if (options.render || !options.headless) {
        sdl::BackendOptions window;
        window.offscreen = options.headless;
        auto made = sdl::SdlBackend::create(engine, window);
        if (!made) {
            explain_no_window(made.error());
            return 2;
        }
        // Moved out of the block's local result so that the backend lives until the script has
        // ended; declared after the driver it is attached to, it is destroyed before it.
        backend = std::move(*made);
        backend->attach(driver);
        if (!options.headless) {
            hand_to_the_desktop(engine);
        }
    }
    return driver.run(script);
}

// The game in its window, from its first scene (or straight into a match with the quick-game
// options).
int run_window(const Options& options) {
    // Must outlive everything declared below it: the sessions and the backend are destroyed first.
    engine::Engine engine(engine_options_for(options));
    CloudSession cloud;
    app::NotificationSession notifications(true);
    app::register_scenes();
    app::wire_localisation(options.language);
    auto made = sdl::SdlBackend::create(engine, sdl::BackendOptions{});
    if (!made) {
        explain_no_window(made.error());
        return 1;
    }
    // The link and clipboard hooks are in place before the first scene starts.
    hand_to_the_desktop(engine);
    app::start_game();
    return (*made)->run();
}

// Writes only the values that were given. With --board 7 alone the board size becomes 7, the win
// length and the opponent stay at their defaults, and the shortcut is set. With none of the three
// the shortcut is cleared and the game starts at its first scene.
void apply_quick_game(const Options& options) {
    using match::GameConstants;
    if (options.board > 0) {
        GameConstants::board_size = options.board;
    }
    if (options.win > 0) {
        GameConstants::win_line_size = options.win;
    }
    if (options.two_players) {
        GameConstants::aiMode = false;
    }
    // Any of these options is a developer's shortcut straight into the match.
    app::set_quick_game_shortcut(options.board > 0 || options.win > 0 || options.two_players);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Quorvel: crosses and circles"};
    Options options;
    cli.add_flag("--headless", options.headless, "run without a window");
    cli.add_option("--script", options.script, "run a script of commands (- for standard input)");
    cli.add_option("--seed", options.seed, "seed of the shared random generator");
    cli.add_option("--data-dir", options.data_dir, "folder for preferences and saves");
    cli.add_option("--board", options.board, "quick game board size (3 to 11)")
        ->check(CLI::Range(3, 11));
    // The range here is only the outer limit; whether the line fits the chosen board is checked in
    // the callback below, when both values are known.
    cli.add_option("--win", options.win, "quick game win length (3 to the board size)")
        ->check(CLI::Range(3, 11));
    cli.add_flag("--two-players", options.two_players, "two people on one device");
    cli.add_flag("--render", options.render,
                 "with --headless: draw offscreen, so that scripts can take screenshots");
    cli.add_option("--server", options.server,
                   "URL of the game server, http://HOST:PORT (default: $QUORVEL_SERVER, else one "
                   "this machine runs, else a built-in one)")
        ->check([](const std::string& url) {
            // CLI11 takes an empty string as acceptance and other text as the error to show. The
            // parsed address is used only for this test; the text itself is passed on later.
            auto address = net::ServerAddress::parse(url);
            return address ? std::string() : address.error();
        });
    cli.add_option("--language", options.language,
                   "language of the texts (en, pl, ...; default: the settings' choice, else the "
                   "system's LC_ALL, LC_MESSAGES or LANG)")
        ->check([](const std::string& code) {
            // "en" passes; "EN" fails on its capitals and "pl_PL" on its length of 5.
            bool letters = code.size() >= 2 && code.size() <= 3;
            for (char c : code) {
                letters = letters && c >= 'a' && c <= 'z';
            }
            return letters ? std::string() : std::string("a language code of 2 or 3 small letters");
        });
    // A line longer than the board can never be made: the match could not be won.
    cli.callback([&options] {
        // The callback runs after the options have been read, so their order on the command line
        // does not matter. --board 5 --win 6 is refused because 6 is more than 5; without --board
        // the default size is the limit, and an absent --win is 0 and passes.
        const int board = options.board > 0 ? options.board : match::GameConstants::board_size;
        if (options.win > board) {
            throw CLI::ValidationError("--win", "a line of " + std::to_string(options.win) +
                                                    " does not fit on a board of " +
                                                    std::to_string(board) +
                                                    " (3 to the board size)");
        }
    });
    // The macro returns from main on a parsing error or a help request, so the lines below see
    // only options that passed the checks.
    CLI11_PARSE(cli, argc, argv);
    apply_quick_game(options);
    warn_if_unsaved(options);
    app::set_server_option(options.server);

    // A script is taken first, with or without --headless; the checks after this block therefore
    // deal with runs that have none.
    if (!options.script.empty()) {
        if (options.script == "-") {
            return run_script(options, std::cin);
        }
        std::ifstream file(options.script);
        if (!file) {
            std::cerr << "quorvel: cannot read script " << options.script << '\n';
            return 2;
        }
        return run_script(options, file);
    }
    // Without a window or a script there would be nothing to drive the game.
    if (options.headless) {
        std::cerr << "quorvel: --headless needs --script FILE (or - for standard input)\n";
        return 2;
    }
    return run_window(options);
}
