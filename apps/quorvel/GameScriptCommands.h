#pragma once

namespace headless {
class ScriptDriver;
}

namespace app {

// The script commands that know the game: settings, launching, and the match board.
void register_game_script_commands(headless::ScriptDriver& driver);

// Launches the game as a player starting the app would: from the build's first scene, through
// start-up, to the menu. With the quick-game shortcut on (the --board, --win and --two-players
// options), it goes straight into a match instead.
void start_game();
void set_quick_game_shortcut(bool on);
// Straight into a match with the current settings (the script command "start").
void start_match();
// Whether start_game connects to the game server (on unless a script says "cloud off").
void set_cloud_enabled(bool on);

} // namespace app
