#include "apps/quorvel/ViewScriptCommands.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/headless/ScriptDriver.h"
#include "ui/Skins_Engine.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

#include <stdexcept>

namespace app {

using headless::ScriptDriver;

namespace {

// The skin whose music a clip is, or "-" for none.
std::string music_owner(const std::string& clip) {
    for (const auto& s : ui::theme_holder::skins()) {
        if (s.music == clip) {
            return s.skin_name;
        }
    }
    return clip.empty() ? "-" : "?";
}

} // namespace

void register_view_script_commands(ScriptDriver& driver) {
    // skin: the selected skin, as index and name.
    driver.register_command("skin", [](const ScriptDriver::Args& a, ScriptDriver& d) {
        if (!a.empty()) {
            throw std::runtime_error("usage: skin");
        }
        int id = match::GameConstants::skin_id;
        d.print("skin=" + std::to_string(id) + " " + ui::theme_holder::at(id).skin_name);
    });
    // audio: whether the scene's music plays (and whose music it is) and whether the effects
    // channel is on.
    driver.register_command("audio", [](const ScriptDriver::Args& a, ScriptDriver& d) {
        if (!a.empty()) {
            throw std::runtime_error("usage: audio");
        }
        auto* sound = engine::SceneManager::find_object_of_type<ui::sounds_control>();
        if (!sound || !sound->music || !sound->effects) {
            d.fail("no sound controller in this scene");
            return;
        }
        // A channel whose object is hidden (by the older pair of sound settings) is silent.
        auto heard = [](const engine::AudioSource& source) {
            return source.enabled() && source.game_object().active_in_hierarchy();
        };
        bool playing = sound->music->is_playing() && heard(*sound->music);
        d.print(std::string("music=") +
                (playing ? "on " + music_owner(sound->music->clip) : "off"));
        d.print(std::string("effects=") + (heard(*sound->effects) ? "on" : "off"));
    });
}

} // namespace app
