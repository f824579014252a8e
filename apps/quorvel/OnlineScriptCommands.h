#pragma once

namespace headless {
class ScriptDriver;
}

namespace app {

// Script commands of online play: the player's online counters and rating, and the online
// board as this device sees it.
void register_online_script_commands(headless::ScriptDriver& driver);

} // namespace app
