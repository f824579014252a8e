#include "apps/quorvel/ShareScriptCommands.h"

#include "platform/engine/Application.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/headless/ScriptDriver.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "ui/language_option.h"

#include <stdexcept>

namespace app {

using headless::ScriptDriver;

namespace {

// One line of output for a text of several: its line breaks written as "\n".
std::string one_line(const std::string& text) {
    std::string line;
    for (char c : text) {
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return line;
}

} // namespace

void register_share_script_commands(ScriptDriver& driver) {
    // language: prints the current language; language CODE chooses one as the settings entry
    // does (kept in the preference), for the screens built from then on.
    driver.register_command("language", [](const ScriptDriver::Args& a, ScriptDriver& d) {
        if (a.size() > 1) {
            throw std::runtime_error("usage: language [CODE]");
        }
        auto* service = services::Services::localization();
        if (!service) {
            d.fail("no localisation service");
            return;
        }
        if (a.size() == 1) {
            if (!service->set_language(a[0])) {
                d.fail("no language table for " + a[0]);
                return;
            }
            engine::Prefs::set_string(ui::language_option::preference, a[0]);
        }
        d.print("language=" + service->language());
    });
    // clipboard: what the game last put on the clipboard.
    driver.register_command("clipboard", [](const ScriptDriver::Args& a, ScriptDriver& d) {
        if (!a.empty()) {
            throw std::runtime_error("usage: clipboard");
        }
        d.print("clipboard=" + one_line(engine::Application::clipboard_text()));
    });
}

} // namespace app
