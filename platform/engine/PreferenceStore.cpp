/*
 * Holds typed settings in a map and mirrors them to a JSON file. The constructor loads the file,
 * the getters read only the map, and the setters change the map and mark it dirty. save() writes
 * the whole map when it is dirty and clears the mark only after a successful write. The static
 * Prefs calls forward to the store of the current Engine, so they share its values and its dirty
 * mark.
 */
#include "platform/engine/PreferenceStore.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

void PreferenceStore::load() {
    // A missing file is an ordinary first start and logs nothing. With an empty path the store
    // lives in memory only.
    if (file_.empty() || !std::filesystem::exists(file_)) {
        return;
    }
    auto text = read_file(file_);
    std::string problem;
    if (!text) {
        problem = text.error();
    } else {
        try {
            auto json = nlohmann::json::parse(*text);
            if (!json.is_object()) {
                throw std::runtime_error("not a JSON object");
            }
            // The JSON type decides the stored type: 3 becomes an int, 3.0 a float, "3" a text. A
            // single boolean, null, array or object makes the whole file count as unreadable.
            for (const auto& [key, value] : json.items()) {
                if (value.is_number_integer()) {
                    values_[key] = value.get<int>();
                } else if (value.is_number_float()) {
                    values_[key] = value.get<float>();
                } else if (value.is_string()) {
                    values_[key] = value.get<std::string>();
                } else {
                    throw std::runtime_error("key \"" + key + "\" holds no int, float or text");
                }
            }
            return;
        } catch (const std::exception& e) {
            // Entries read before the failure are dropped too, so the store never starts with half
            // of the settings.
            values_.clear();
            problem = e.what();
        }
    }
    // Loading happens in the constructor, so this runs before any save could write over the file.
    auto aside = keep_aside(file_);
    Log::error("preferences: " + file_.string() + " is unreadable (" + problem + "); kept as " +
               aside.string() + ", starting with empty preferences");
}

// The fallback answers both for a missing key and for one that holds another type; nothing is
// converted.
int PreferenceStore::get_int(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    if (auto* v = std::get_if<int>(&it->second)) {
        return *v;
    }
    return fallback;
}

float PreferenceStore::get_float(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    // A value stored by set_int(key, 3) is an int here, so get_float returns the fallback and not
    // 3.0.
    if (auto* v = std::get_if<float>(&it->second)) {
        return *v;
    }
    return fallback;
}

std::string PreferenceStore::get_string(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    if (auto* v = std::get_if<std::string>(&it->second)) {
        return *v;
    }
    return fallback;
}

// True for a value of any type, even one that the getter called next would answer with its
// fallback.
bool PreferenceStore::has_key(const std::string& key) const {
    return values_.contains(key);
}

// The new value replaces the old one whatever its type, and the store becomes dirty even when the
// value is the same.
void PreferenceStore::set_int(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}

void PreferenceStore::set_float(const std::string& key, float value) {
    values_[key] = value;
    dirty_ = true;
}

void PreferenceStore::set_string(const std::string& key, std::string value) {
    values_[key] = std::move(value);
    dirty_ = true;
}

void PreferenceStore::delete_key(const std::string& key) {
    // Erasing a missing key changes nothing, and the |= keeps the mark of earlier unsaved changes.
    dirty_ |= values_.erase(key) > 0;
}

void PreferenceStore::delete_all() {
    values_.clear();
    dirty_ = true;
}

bool PreferenceStore::save() {
    // Having nothing to write counts as success, and so does a store without a file.
    if (!dirty_ || file_.empty()) {
        return true;
    }
    // Starting from an object makes an empty map come out as {} and not null, which load() would
    // reject.
    nlohmann::json json = nlohmann::json::object();
    for (const auto& entry : values_) {
        std::visit([&](const auto& v) { json[entry.first] = v; }, entry.second);
    }
    auto written = write_file_atomically(file_, json.dump(2) + "\n");
    if (!written) {
        // Saves are tried at the end of every frame that changed a value: a folder that
        // refuses them is told once, not sixty times a second.
        if (written.error() != last_save_error_) {
            last_save_error_ = written.error();
            Log::error("preferences: " + written.error() + " (not saved)");
        }
        // dirty_ stays set, so the next save() tries again with the values of that moment.
        return false;
    }
    // Forgetting the old failure lets the same one be logged again if it returns after a good
    // save.
    last_save_error_.clear();
    dirty_ = false;
    return true;
}

int Prefs::get_int(const std::string& key, int fallback) {
    return Engine::current().prefs().get_int(key, fallback);
}
float Prefs::get_float(const std::string& key, float fallback) {
    return Engine::current().prefs().get_float(key, fallback);
}
std::string Prefs::get_string(const std::string& key, const std::string& fallback) {
    return Engine::current().prefs().get_string(key, fallback);
}
bool Prefs::has_key(const std::string& key) {
    return Engine::current().prefs().has_key(key);
}
void Prefs::set_int(const std::string& key, int value) {
    Engine::current().prefs().set_int(key, value);
}
void Prefs::set_float(const std::string& key, float value) {
    Engine::current().prefs().set_float(key, value);
}
void Prefs::set_string(const std::string& key, std::string value) {
    Engine::current().prefs().set_string(key, std::move(value));
}
void Prefs::delete_key(const std::string& key) {
    Engine::current().prefs().delete_key(key);
}
// The result is dropped here: a caller learns of a failed write only from the log.
void Prefs::save() {
    Engine::current().prefs().save();
}

} // namespace engine
