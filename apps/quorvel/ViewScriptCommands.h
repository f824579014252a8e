#pragma once

namespace headless {
class ScriptDriver;
}

namespace app {

// Script commands about what the player sees and hears: the selected skin and the sound
// channels of the scene.
void register_view_script_commands(headless::ScriptDriver& driver);

} // namespace app
