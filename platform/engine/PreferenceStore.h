#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

// The persistent key-value store of settings. Ints, floats and texts; a key never written
// reads 0, 0.0 or "". Changes are written to "prefs.json" in the data folder at the end of the
// frame that made them (and when the engine shuts down), atomically. An unreadable file is kept
// aside and the store starts empty, saying so in the log.
class PreferenceStore {
public:
    explicit PreferenceStore(std::filesystem::path file);
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int get_int(const std::string& key, int fallback = 0) const;
    float get_float(const std::string& key, float fallback = 0.0F) const;
    std::string get_string(const std::string& key, const std::string& fallback = "") const;
    bool has_key(const std::string& key) const;

    void set_int(const std::string& key, int value);
    void set_float(const std::string& key, float value);
    void set_string(const std::string& key, std::string value);
    void delete_key(const std::string& key);
    void delete_all();

    // Writes pending changes; returns false (and logs why) when the file could not be written.
    bool save();
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    void load();

    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    std::string last_save_error_; // the failure last told, so it is told once
};

class Prefs {
public:
    static int get_int(const std::string& key, int fallback = 0);
    static float get_float(const std::string& key, float fallback = 0.0F);
    static std::string get_string(const std::string& key, const std::string& fallback = "");
    static bool has_key(const std::string& key);
    static void set_int(const std::string& key, int value);
    static void set_float(const std::string& key, float value);
    static void set_string(const std::string& key, std::string value);
    static void delete_key(const std::string& key);
    static void save();
};

} // namespace engine
