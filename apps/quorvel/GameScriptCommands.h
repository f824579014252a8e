#pragma once

namespace headless {
class ScriptDriver;
}

namespace app {

// The script commands that know the game: settings, launching, and the match board.
void register_game_script_commands(headless::ScriptDriver& driver);

// Launches the game as a player starting the app would.
void start_game();

} // namespace app
