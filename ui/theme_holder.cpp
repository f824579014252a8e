/*
 * Keeps one list of skins for the whole program, read from JSON files, and applies the chosen one
 * when the scene starts. The list is loaded on first use through skins, which at and contains go
 * through; Load_data can also be called to replace it. A skin is known by its index, so the
 * loading keeps positions steady even when a file fails.
 */
#include "ui/theme_holder.h"

#include "match/GameConstants.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Camera.h"
#include "platform/services/Services.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#ifndef QUORVEL_ASSETS_DIR
// Used when the build defines no folder; being relative, it depends on the working directory.
#define QUORVEL_ASSETS_DIR "assets"
#endif

namespace ui {

namespace {

bool g_loaded = false;

std::vector<skin>& storage() {
    static std::vector<skin> all;
    return all;
}

// "03_deep_sea.json" names the skin "Deep_sea" when the file itself cannot tell.
std::string name_from_file(const std::filesystem::path& file) {
    std::string stem = file.stem().string();
    // Only the part up to the first underscore is dropped, and a name with nothing after that
    // underscore stays whole.
    if (auto under = stem.find('_'); under != std::string::npos && under + 1 < stem.size()) {
        stem = stem.substr(under + 1);
    }
    if (!stem.empty()) {
        // The cast is needed because toupper is undefined for negative char values.
        stem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stem[0])));
    }
    return stem;
}

} // namespace

std::filesystem::path theme_holder::default_folder() {
    // An environment variable that is set but empty counts as unset.
    if (const char* env = std::getenv("QUORVEL_ASSETS"); env && *env) {
        return std::filesystem::path(env) / "skins";
    }
    return std::filesystem::path(QUORVEL_ASSETS_DIR) / "skins";
}

engine::Result<skin> theme_holder::load_file(const std::filesystem::path& file) {
    auto text = engine::read_file(file);
    if (!text) {
        return engine::Error{"skin file " + file.filename().string() + ": " + text.error()};
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
    nlohmann::json data = nlohmann::json::parse(*text, nullptr, false);
    if (data.is_discarded()) {
        return engine::Error{"skin file " + file.filename().string() + ": not valid JSON"};
    }
    return skin::from_json(data, file.filename().string());
}

// Replaces the whole list, so references to skins obtained earlier must not be used after it.
// Errors are both logged and returned.
std::vector<std::string> theme_holder::Load_data(const std::filesystem::path& folder) {
    std::vector<std::string> errors;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        errors.push_back("skin folder " + folder.string() + ": " + ec.message());
    }
    // Directory order is unspecified; sorting by path makes number prefixes decide the index that
    // "skin_id" stores.
    std::sort(files.begin(), files.end());
    std::vector<skin> list;
    for (const auto& file : files) {
        auto loaded = load_file(file);
        if (loaded) {
            list.push_back(std::move(*loaded));
            continue;
        }
        errors.push_back(loaded.error());
        // A failed file still takes its place: if the second of three fails, the third keeps index
        // 2. When nothing precedes it, the built-in skin keeps its own names.
        skin stand_in = skin::builtin();
        if (!list.empty()) {
            stand_in.skin_name = name_from_file(file);
            stand_in.asset_name = "skin_" + stand_in.skin_name;
        }
        list.push_back(std::move(stand_in));
    }
    // The list is never left empty, which at relies on when it falls back to the first skin.
    if (list.empty()) {
        list.push_back(skin::builtin());
    }
    for (const auto& e : errors) {
        engine::Log::error(e);
    }
    storage() = std::move(list);
    // Set even after errors, so a bad folder is not read again on each access.
    g_loaded = true;
    return errors;
}

std::vector<skin>& theme_holder::skins() {
    if (!g_loaded) {
        Load_data(default_folder());
    }
    return storage();
}

bool theme_holder::contains(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < skins().size();
}

skin& theme_holder::at(int index) {
    auto& all = skins();
    if (!contains(index)) {
        return all.front();
    }
    return all[static_cast<std::size_t>(index)];
}

void theme_holder::show_backdrop_around(const skin& look) {
    if (auto* camera = engine::SceneManager::find_object_of_type<engine::Camera>()) {
        camera->background = look.style.background;
    }
}

void theme_holder::start() {
    int id = engine::Prefs::get_int("skin_id");
    if (!contains(id)) {
        // The fallback applies to this run's `skin_id`; the stored setting is not rewritten here.
        engine::Log::warning("skin_id " + std::to_string(id) + " is not in the skin list of " +
                             std::to_string(skins().size()) + "; showing skin 0");
        id = 0;
    }
    match::GameConstants::skin_id = id;
    show_backdrop_around(at(id));
    if (report_play) {
        services::Services::analytics().log_event("theme_played_" + at(id).skin_name);
    }
}

} // namespace ui
