#pragma once

namespace headless {
class ScriptDriver;
}

namespace app {

// The script command "ad": waiting for an advertisement, closing it or watching a video to
// its end through the same buttons a player presses, the banner, and the server's records of
// this device's advertisements.
void register_ad_script_commands(headless::ScriptDriver& driver);

} // namespace app
