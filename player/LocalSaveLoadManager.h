#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Result.h"
#include "player/PlayerSaveData.h"
#include "player/TimeText.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace player {

// The local copy of the player record: "PlayerSave.json" in the data folder, holding the
// record's JSON text as it is, or (with `encrypt` on) that text enciphered as one line of
// Base64 (SaveCipher.h). The player manager adds it to its own object when the build keeps a
// local copy. Files are replaced atomically, and a read that fails leaves the file as it is.
class LocalSaveLoadManager : public engine::Component {
public:
    std::string gameDataProjectFilePath = "PlayerSave.json";
    std::filesystem::path filePath;
    std::string jsonString;
    bool encrypt = true;
    // The pass phrase the cipher key comes from (a build setting).
    static std::string hash;
    // The save file may weigh this much: a record that would make it larger is not written
    // (the file keeps the last record that fitted), so that the game can always read it back.
    static constexpr std::size_t max_file_bytes = 8 * 1024 * 1024;

    // Writes the record text (enciphered when asked), replacing any earlier file.
    engine::Result<void> SaveGameData(const std::string& PlayerStringData);
    // Makes the stored record live and returns its view; with no file nothing changes.
    engine::Result<PlayerSaveData> LoadGameData();
    // The stored record's text (deciphered); "" with no file. The live record is not touched.
    engine::Result<std::string> GetLocalSave();
    bool checkLocalSaveExist();
    // Loads the file (the stored record becomes live) and returns its save time; nothing when
    // the record has no readable LastTimeLogOut.
    engine::Result<std::optional<Instant>> GetLocalSaveTime();
    // Loads the file (the stored record becomes live) and returns the live UserID.
    engine::Result<std::optional<std::string>> GetLocalUserID();
    engine::Result<void> RemoveLocalSave();
    // Moves an unreadable file aside ("PlayerSave.json.bad-N") so that no later save writes
    // over it; returns where it went, or an error when it could not be moved.
    engine::Result<std::filesystem::path> KeepBadSaveAside();

private:
    const std::filesystem::path& compute_path();
    std::string shown_path() const;
    engine::Result<std::string> read_text();
};

} // namespace player
