#pragma once

namespace headless {
class ScriptDriver;
}

namespace app {

// The script commands of the online record and lives: what the record holds, the lives panel,
// the refill notifications scheduled.
void register_lives_script_commands(headless::ScriptDriver& driver);

} // namespace app
