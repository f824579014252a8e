/*
 * Stores one text, the player record's JSON, in a single file and reads it back, with an optional
 * cipher step in both directions. Reading has two depths: read_text() yields the text alone, while
 * LoadGameData() also passes it to PlayerSaveData::read(), which replaces the live PlayerData. The
 * save time and the user id are then taken from that live record, so asking for either has the
 * same effect as a load. Failures come back as engine::Result errors.
 */
#include "player/LocalSaveLoadManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"
#include "player/BuildSettings.h"
#include "player/PlayerData.h"
#include "player/SaveCipher.h"

#include <fmt/format.h>
#include <system_error>

namespace player {

namespace fs = std::filesystem;
using engine::Log;

std::string LocalSaveLoadManager::hash = build_settings::local_save_pass_phrase;

// Rebuilt at each use, so a changed file name or data folder takes effect at the next call. An
// empty data folder leaves just the relative file name, which is why SaveGameData() and
// checkLocalSaveExist() test the folder itself.
const fs::path& LocalSaveLoadManager::compute_path() {
    filePath = engine::Application::persistent_data_path() / gameDataProjectFilePath;
    return filePath;
}

std::string LocalSaveLoadManager::shown_path() const {
    return engine::Application::persistent_data_path().string() + "/" + gameDataProjectFilePath;
}

engine::Result<void> LocalSaveLoadManager::SaveGameData(const std::string& PlayerStringData) {
    compute_path();
    jsonString = PlayerStringData;
    if (engine::Application::persistent_data_path().empty()) {
        return engine::Error{"there is no data folder to save in"};
    }
    std::string content = PlayerStringData;
    if (encrypt) {
        auto enciphered = save_cipher::encipher(PlayerStringData, hash);
        if (!enciphered) {
            return engine::Error{enciphered.error()};
        }
        content = *enciphered;
    }
    // Measured after enciphering, since Base64 makes the text about a third longer and read_file()
    // applies the same limit to the stored bytes. A 7 MiB record passes as plain text but comes to
    // over 9 MiB enciphered and is refused.
    if (content.size() > max_file_bytes) {
        return engine::Error{"the record would make the save file larger than " +
                             std::to_string(max_file_bytes >> 20) + " MiB; not saved"};
    }
    if (auto written = engine::write_file_atomically(filePath, content); !written) {
        return written;
    }
    Log::info("Save File Created in: " + shown_path());
    return {};
}

engine::Result<std::string> LocalSaveLoadManager::read_text() {
    auto content = engine::read_file(filePath, max_file_bytes);
    if (!content) {
        return content;
    }
    if (!encrypt) {
        return content;
    }
    auto text = save_cipher::decipher(*content, hash);
    if (!text) {
        return engine::Error{"cannot decipher " + filePath.string() + ": " + text.error()};
    }
    return text;
}

engine::Result<PlayerSaveData> LocalSaveLoadManager::LoadGameData() {
    compute_path();
    if (!checkLocalSaveExist()) {
        return PlayerSaveData{};
    }
    auto text = read_text();
    if (!text) {
        return engine::Error{text.error()};
    }
    auto view = PlayerSaveData::read(*text);
    if (!view) {
        return engine::Error{filePath.string() + ": " + view.error()};
    }
    Log::info(
        (encrypt ? "Crypted Save found and loaded from: " : "Local Save found and loaded from: ") +
        shown_path());
    return view;
}

engine::Result<std::string> LocalSaveLoadManager::GetLocalSave() {
    compute_path();
    if (!checkLocalSaveExist()) {
        return std::string{};
    }
    return read_text();
}

// The error_code overload makes a failed lookup count as no file instead of throwing; a directory
// of that name counts as no file too.
bool LocalSaveLoadManager::checkLocalSaveExist() {
    compute_path();
    std::error_code ec;
    return !engine::Application::persistent_data_path().empty() &&
           fs::is_regular_file(filePath, ec);
}

// With no file the load still succeeds, so the time returned is that of the live record as it
// already stood.
engine::Result<std::optional<Instant>> LocalSaveLoadManager::GetLocalSaveTime() {
    if (auto loaded = LoadGameData(); !loaded) {
        return engine::Error{loaded.error()};
    }
    Log::info(fmt::format("Local save time {0}", PlayerData::LastTimeLogOut.value_or("")));
    if (!PlayerData::LastTimeLogOut) {
        return std::optional<Instant>{};
    }
    return parse_time_text(*PlayerData::LastTimeLogOut);
}

engine::Result<std::optional<std::string>> LocalSaveLoadManager::GetLocalUserID() {
    if (auto loaded = LoadGameData(); !loaded) {
        return engine::Error{loaded.error()};
    }
    Log::info(fmt::format("Local save time {0}", PlayerData::LastTimeLogOut.value_or("")));
    return PlayerData::UserID;
}

engine::Result<void> LocalSaveLoadManager::RemoveLocalSave() {
    compute_path();
    std::error_code ec;
    // Removing a file that is not there sets no error, so the call then succeeds with nothing to
    // do.
    fs::remove(filePath, ec);
    if (ec) {
        return engine::Error{"cannot remove " + filePath.string() + ": " + ec.message()};
    }
    return {};
}

engine::Result<fs::path> LocalSaveLoadManager::KeepBadSaveAside() {
    compute_path();
    fs::path aside = engine::keep_aside(filePath);
    if (aside.empty()) {
        return engine::Error{"cannot move " + filePath.string() + " aside"};
    }
    return aside;
}

} // namespace player
