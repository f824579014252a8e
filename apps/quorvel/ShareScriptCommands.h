#pragma once

namespace headless {
class ScriptDriver;
}

namespace app {

// The script commands of the language and of what the game hands to the system:
// `language [CODE]` and `clipboard`.
void register_share_script_commands(headless::ScriptDriver& driver);

} // namespace app
