/*
 * Checks how a player record goes to disk and comes back, enciphered or plain, and what happens to
 * the live record when reading or writing fails. The live record is the static fields of
 * PlayerData; `PlayerSaveData{}.to_json()` turns their present values into text, the manager
 * writes that text to one file, and a load puts the file's values back into the fields. Since the
 * fields are shared state, tests set or reset them before acting, so that a later match can only
 * come from the file.
 */
#include "player/LocalSaveLoadManager.h"

#include "PlayerFixture.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Base64.h"
#include "platform/engine/GameObject.h"
#include "player/PlayerSaveData.h"
#include "player/SaveCipher.h"

#include <cstdio>

namespace player {
namespace {

class LocalSaveLoadManagerTest : public testing::PlayerFixture {
protected:
    // Each call adds a new component on a new object, so a test that loops over both forms gets a
    // fresh manager, while the file and the static PlayerData carry over from one pass to the
    // next. `encrypt` chooses the form for reading as well as for writing.
    LocalSaveLoadManager& manager(bool encrypt) {
        auto& m =
            engine::GameObject::create("PlayerManager")->add_component<LocalSaveLoadManager>();
        m.encrypt = encrypt;
        return m;
    }
    std::filesystem::path file() const { return dir_ / "PlayerSave.json"; }
    // The bound is one byte above the game's own, so the oversized case below, which is exactly
    // that long, can still be read whole and compared.
    std::string file_bytes() const {
        return engine::read_file(file(), LocalSaveLoadManager::max_file_bytes + 1).value();
    }

    // A record with something in every kind of field.
    std::string sample_record() {
        PlayerData::PlayerName = "Player123";
        PlayerData::UserID = "";
        PlayerData::DeviceID = {"device-1"};
        PlayerData::LogTime = {"12/23/2026 01:02:03"};
        PlayerData::LastTimeLogOut = "12/23/2026 02:00:00";
        PlayerData::Wins = 4;
        return PlayerSaveData{}.to_json();
    }
};

// Returns what the shell command printed. The exit status is dropped, so a caller has to judge
// success by the text; a pipe that can't be opened gives an empty string.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char buffer[512];
    // fread returns 0 only at the end or on an error, so a short read doesn't end the loop.
    // Appending by count keeps zero bytes in the output.
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

TEST_F(LocalSaveLoadManagerTest, EncipheredFileIsOneBase64LineOfWholeBlocks) {
    auto& m = manager(true);
    const std::string record = sample_record();
    ASSERT_TRUE(m.SaveGameData(record));
    const std::string bytes = file_bytes();
    EXPECT_EQ(bytes.find('\n'), std::string::npos);
    auto raw = engine::base64_decode(bytes);
    ASSERT_TRUE(raw.ok());
    // The cipher works on 8-byte blocks, so the decoded length has to be a multiple of 8.
    EXPECT_EQ(raw->size() % 8, 0U);
    EXPECT_EQ(save_cipher::decipher(bytes, LocalSaveLoadManager::hash).value(), record);
    EXPECT_TRUE(logged("Save File Created in: " + dir_.string() + "/PlayerSave.json"));
    // The temporary name used during the write must not remain beside the finished save.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "PlayerSave.json.tmp"));
}

// A save file as stored on players' devices (made by the standard tools, as by every version
// of the game) still reads, with or without an editor's line break after it.
TEST_F(LocalSaveLoadManagerTest, AStoredFileStillReads) {
    const std::string stored = "xvVvqZ5i5Q7748IPVvrqBvsAIdG/OWFp/WmOJOB5LGo=";
    const std::string record = R"({"PlayerName":"Ann","Wins":7})";
    // White space around the text is accepted. The record is 29 bytes, padded to 32 (four blocks),
    // which makes 44 base64 characters.
    for (const std::string& file : {stored, stored + "\n", " " + stored + "\r\n"}) {
        EXPECT_EQ(save_cipher::decipher(file, "another17charkey0").value(), record);
    }
    // The same record and pass phrase give the same text each time: no random salt or start value
    // goes into the file.
    EXPECT_EQ(save_cipher::encipher(record, "another17charkey0").value(), stored);
    // The cut at 20 falls between two groups of four characters, so it is the line break inside
    // the text that gets refused, not a broken group.
    EXPECT_FALSE(save_cipher::decipher(stored.substr(0, 20) + "\n" + stored.substr(20),
                                       "another17charkey0"));
}

// The file is the standard cipher: a tool outside the game reads it back to the exact text.
TEST_F(LocalSaveLoadManagerTest, StandardToolDeciphersTheFile) {
    auto& m = manager(true);
    const std::string record = sample_record();
    ASSERT_TRUE(m.SaveGameData(record));
    // `hash` is a pass phrase, not a digest. Its MD5, 32 hex digits or 16 bytes, is the key of
    // two-key triple DES.
    const std::string key = save_cipher::md5_hex(LocalSaveLoadManager::hash);
    // `-K` takes the key as it is, without openssl's own derivation, and `-des-ede` is ECB mode,
    // so no start vector is passed. With `2>&1` an error message lands in the compared text and
    // shows up in the failure.
    const std::string decoded =
        run("base64 -d '" + file().string() + "' | openssl enc -d -des-ede -K " + key + " 2>&1");
    EXPECT_EQ(decoded, record);
}

TEST_F(LocalSaveLoadManagerTest, PlainFileHoldsTheTextByteForByte) {
    auto& m = manager(false);
    const std::string record = sample_record();
    ASSERT_TRUE(m.SaveGameData(record));
    EXPECT_EQ(file_bytes(), record);
}

TEST_F(LocalSaveLoadManagerTest, LoadMakesTheStoredRecordLiveAndSavesTheSameText) {
    for (bool encrypt : {true, false}) {
        auto& m = manager(encrypt);
        const std::string record = sample_record();
        ASSERT_TRUE(m.SaveGameData(record));
        const std::string first_file = file_bytes();
        // Without this reset the comparison below would pass even if the load did nothing.
        PlayerData::reset();
        ASSERT_TRUE(m.LoadGameData().ok());
        EXPECT_EQ(PlayerSaveData{}.to_json(), record);
        ASSERT_TRUE(m.SaveGameData(PlayerSaveData{}.to_json()));
        // Loading and saving again must not change a single byte of the file, in either form.
        EXPECT_EQ(file_bytes(), first_file);
        EXPECT_TRUE(logged_starting(encrypt ? "Crypted Save found and loaded from: "
                                            : "Local Save found and loaded from: "));
    }
}

// A missing file is not an error: the load succeeds, and the user ID is answered from the live
// record.
TEST_F(LocalSaveLoadManagerTest, WithoutAFileTheLiveRecordStays) {
    auto& m = manager(true);
    PlayerData::PlayerName = "Live";
    PlayerData::UserID = "live-id";
    PlayerData::Lives = 2;
    EXPECT_FALSE(m.checkLocalSaveExist());
    EXPECT_TRUE(m.LoadGameData().ok());
    EXPECT_EQ(m.GetLocalSave().value(), "");
    EXPECT_EQ(m.GetLocalUserID().value(), std::optional<std::string>("live-id"));
    EXPECT_EQ(PlayerData::PlayerName, std::optional<std::string>("Live"));
    EXPECT_EQ(PlayerData::Lives, 2);
}

TEST_F(LocalSaveLoadManagerTest, ReadingUserIdAndTimeMakesTheLocalCopyLive) {
    auto& m = manager(true);
    PlayerData::UserID = "stored-id";
    PlayerData::LastTimeLogOut = "12/23/2026 02:00:00";
    ASSERT_TRUE(m.SaveGameData(PlayerSaveData{}.to_json()));
    // The live value now differs from the stored one, so getting "stored-id" proves that the
    // getter read the file. It also loads what it read: the live field is overwritten.
    PlayerData::UserID = "other";
    EXPECT_EQ(m.GetLocalUserID().value(), std::optional<std::string>("stored-id"));
    EXPECT_EQ(PlayerData::UserID, std::optional<std::string>("stored-id"));
    auto time = m.GetLocalSaveTime();
    ASSERT_TRUE(time.ok());
    // Two layers: the result says whether the file could be read, the optional inside it whether
    // the record holds a quit time.
    ASSERT_TRUE(time->has_value());
    EXPECT_EQ(time_text(**time), "12/23/2026 02:00:00");
    EXPECT_TRUE(logged("Local save time 12/23/2026 02:00:00"));
}

// An absent time is a success with an empty optional. The record is built from the live fields as
// they stand, so LastTimeLogOut must be unset when this test starts.
TEST_F(LocalSaveLoadManagerTest, RecordWithoutQuitTimeHasNoSaveTime) {
    auto& m = manager(false);
    ASSERT_TRUE(m.SaveGameData(PlayerSaveData{}.to_json()));
    auto time = m.GetLocalSaveTime();
    ASSERT_TRUE(time.ok());
    EXPECT_FALSE(time->has_value());
}

TEST_F(LocalSaveLoadManagerTest, RemoveTwiceSucceeds) {
    auto& m = manager(true);
    ASSERT_TRUE(m.SaveGameData(PlayerSaveData{}.to_json()));
    EXPECT_TRUE(m.RemoveLocalSave().ok());
    // The second call finds no file and must still report success.
    EXPECT_TRUE(m.RemoveLocalSave().ok());
    EXPECT_FALSE(m.checkLocalSaveExist());
}

// A file that the switch cannot read (written the other way, cut short, wrong key, not a
// record) fails the read, leaves the file byte for byte and the live record whole.
TEST_F(LocalSaveLoadManagerTest, UnreadableFilesFailAndStayUntouched) {
    const std::string record = sample_record();
    const std::string enciphered =
        save_cipher::encipher(record, LocalSaveLoadManager::hash).value();
    const struct {
        const char* what;
        std::string content;
        // The form the manager expects when reading, not the form in which `content` was made.
        bool read_enciphered;
    } cases[] = {
        {"enciphered, read plain", enciphered, false},
        {"plain, read enciphered", record, true},
        {"cut short", enciphered.substr(0, enciphered.size() - 8), true},
        {"other pass phrase", save_cipher::encipher(record, "another17charkey0").value(), true},
        {"enciphered non-record",
         save_cipher::encipher("{\"Lives\":", LocalSaveLoadManager::hash).value(), true},
        {"empty base64", "", true},
        {"plain garbage", "\x01\x02 not json", false},
        {"larger than a save file may be",
         std::string(LocalSaveLoadManager::max_file_bytes + 1, 'A'), true},
    };
    // The "cut short" case drops 8 base64 characters. That leaves whole groups of four but takes
    // away four to six bytes, so the rest no longer fills whole 8-byte blocks.
    for (const auto& c : cases) {
        // Written past the manager, which would not produce such files itself.
        ASSERT_TRUE(engine::write_file_atomically(file(), c.content)) << c.what;
        PlayerData::reset();
        PlayerData::PlayerName = "Kept";
        auto& m = manager(c.read_enciphered);
        EXPECT_FALSE(m.LoadGameData().ok()) << c.what;
        // Unlike with a missing file, the live ID must not be given as the answer here.
        EXPECT_FALSE(m.GetLocalUserID().ok()) << c.what;
        EXPECT_EQ(PlayerData::PlayerName, std::optional<std::string>("Kept")) << c.what;
        EXPECT_EQ(file_bytes(), c.content) << c.what;
    }
}

// A record that would make a file the game cannot read back is not written over the last one.
TEST_F(LocalSaveLoadManagerTest, ARecordTooLargeToReadBackIsNotSaved) {
    for (bool encrypt : {true, false}) {
        auto& m = manager(encrypt);
        // This also puts PlayerName back to a short value, which the second pass needs after the
        // first one left a huge name live.
        const std::string record = sample_record();
        ASSERT_TRUE(m.SaveGameData(record));
        const std::string kept = file_bytes();
        // The name alone fills the limit, so with the JSON around it the record is too large in
        // both forms.
        PlayerData::PlayerName = std::string(LocalSaveLoadManager::max_file_bytes, 'n');
        auto saved = m.SaveGameData(PlayerSaveData{}.to_json());
        ASSERT_FALSE(saved);
        EXPECT_NE(saved.error().find("not saved"), std::string::npos) << saved.error();
        EXPECT_EQ(file_bytes(), kept);
    }
}

TEST_F(LocalSaveLoadManagerTest, BadFileIsKeptAsideNotDeleted) {
    ASSERT_TRUE(engine::write_file_atomically(file(), "garbage"));
    auto& m = manager(true);
    // Moves the file away and returns its new path, so the save's own name is free again while the
    // content stays available.
    auto aside = m.KeepBadSaveAside();
    ASSERT_TRUE(aside.ok());
    EXPECT_FALSE(m.checkLocalSaveExist());
    EXPECT_EQ(engine::read_file(*aside).value(), "garbage");
}

} // namespace
} // namespace player
