#include "apps/quorvel/DataFolder.h"
#include "apps/quorvel/DemoScript.h"
#include "apps/quorvel/GameScriptCommands.h"
#include "apps/quorvel/SceneRegistry.h"
#include "match/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/headless/ScriptDriver.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

struct Options {
    bool headless = false;
    std::string script;
    std::optional<std::uint64_t> seed;
    std::string data_dir;
    int board = 0;
    int win = 0;
    bool two_players = false;
};

int run_script(const Options& options, std::istream& script) {
    engine::EngineOptions engine_options;
    engine_options.data_dir = options.data_dir.empty() ? app::default_data_folder()
                                                       : std::filesystem::path(options.data_dir);
    engine_options.seed = options.seed;
    engine::Engine engine(engine_options);
    app::register_scenes();
    headless::ScriptDriver driver(engine, std::cout);
    app::register_game_script_commands(driver);
    return driver.run(script);
}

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
    cli.add_option("--win", options.win, "quick game win length (3 to the board size)")
        ->check(CLI::Range(3, 11));
    cli.add_flag("--two-players", options.two_players, "two people on one device");
    CLI11_PARSE(cli, argc, argv);
    apply_quick_game(options);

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
    if (options.headless) {
        std::cerr << "quorvel: --headless needs --script FILE (or - for standard input)\n";
        return 2;
    }
    // The window backend is not part of this build yet: play the headless demo instead.
    std::cout << "Quorvel has no window yet; playing a headless demo match.\n";
    std::istringstream demo(app::demo_script);
    return run_script(options, demo);
}
