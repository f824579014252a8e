/*
 * Runs the whole start-up from the first scene to the menu and checks the scenes passed, the log,
 * the live player record and the save file. Each launch() empties the live record and the log and
 * builds a new engine over the same data folder, so whatever carries over from one start to the
 * next has come from disk. Tests change the build parameters between launch() and the first frame,
 * and quit() ends a run and gives the game its chance to save. The player record and the build
 * parameters are static, so the fixture resets them between tests.
 */
#include "StartupFixture.h"
#include "match/GameConstants.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/widgets/Slider.h"
#include "player/LocalSaveLoadManager.h"
#include "player/PlayerManager.h"
#include "player/PlayerSaveData.h"
#include "player/SaveCipher.h"
#include "player/TimeText.h"
#include "startup/InitSceneManager.h"
#include "startup/LogInConfigLoadObject.h"
#include "startup/MainDataLoader.h"
#include "startup/QuorvelLauncher.h"
#include "startup/RemoteConfigLoadObject.h"

#include <regex>

namespace startup {
namespace {

using player::BuildType;
using player::MainGameParametrData;
using player::PlayerData;

class LaunchSequenceTest : public testing::StartupFixture {};

TEST_F(LaunchSequenceTest, FreshStartGoesThroughTheChainToTheMenu) {
    launch();
    // The slider is looked up in the first scene, so the loop below reads it only while that scene
    // is active.
    auto* bar = engine::SceneManager::find_object_of_type<InitSceneManager>()->loading_slider;
    float highest = 0.0F;
    std::vector<std::string> scenes{engine::SceneManager::active_scene().name()};
    // 600 frames of 1/60 second are ten seconds of game time; the limit ends the loop when the
    // menu never comes.
    for (int i = 0; i < 600 && scenes.back() != "MenuScene"; ++i) {
        if (scenes.back() == first_scene) {
            highest = std::max(highest, bar->value());
        }
        frames(1);
        // A scene is noted only when it differs from the last one, so a scene that lasts many
        // frames appears once in the list.
        if (engine::SceneManager::active_scene().name() != scenes.back()) {
            scenes.push_back(engine::SceneManager::active_scene().name());
        }
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{first_scene, "InitScene", "Main", "MenuScene"}));
    // The bar has to move, yet must not pass 90 while the first scene is active. It is read before
    // each step, so a value set in the step that leaves the scene is not seen.
    EXPECT_GT(highest, 0.0F);
    EXPECT_LE(highest, 90.0F);
    EXPECT_EQ(engine::Prefs::get_int("sessions_number"), 1);
    // count() compares whole lines, so "Session number 10" would not be counted here.
    EXPECT_EQ(count("Session number 1"), 1);
    EXPECT_EQ(count("Offline Mode. Create local player"), 1);
    EXPECT_EQ(count("Build type set on Production"), 1);
    EXPECT_EQ(match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT, "Production");
    // The digits vary, so only the form is checked. A missing name becomes an empty text, which
    // fails the match.
    EXPECT_TRUE(std::regex_match(PlayerData::PlayerName.value_or(""), std::regex("Player[0-9]+")));
    // The id has to be present and empty; an optional without a value would not be equal to this.
    EXPECT_EQ(PlayerData::UserID, std::optional<std::string>(""));
    EXPECT_EQ(PlayerData::DeviceID.size(), 1U);
    EXPECT_EQ(PlayerData::LogTime.size(), 1U);
    // Nothing is written before the first save.
    EXPECT_FALSE(std::filesystem::exists(save_file()));
}

TEST_F(LaunchSequenceTest, EveryStartAddsOneSessionAndOneLogTimeAndQuitSaves) {
    std::string name;
    for (int start = 1; start <= 3; ++start) {
        launch();
        ASSERT_TRUE(run_until_scene("MenuScene"));
        // Only the first start makes up a name. launch() empties the live record, so the same name
        // on starts 2 and 3 must have been read from the save.
        if (start == 1) {
            name = *PlayerData::PlayerName;
        }
        EXPECT_EQ(PlayerData::PlayerName, std::optional<std::string>(name));
        EXPECT_EQ(PlayerData::LogTime.size(), static_cast<std::size_t>(start));
        // launch() clears the log, so this counts the line for the current start alone.
        EXPECT_EQ(count("Main Game Data: Local Save: True"), 1);
        quit();
        ASSERT_TRUE(std::filesystem::exists(save_file()));
    }
    // The fourth start is not quit. Its session is already counted, which gives 4, but the file is
    // still the one from the third quit and so holds 3 log times.
    launch();
    frames(1);
    EXPECT_EQ(engine::Prefs::get_int("sessions_number"), 4);
    auto text = player::save_cipher::decipher(engine::read_file(save_file()).value(),
                                              player::LocalSaveLoadManager::hash);
    ASSERT_TRUE(text.ok());
    // Empties the live record first, so that the checks below see only what the file holds.
    PlayerData::reset();
    ASSERT_TRUE(player::PlayerSaveData::read(*text));
    EXPECT_EQ(PlayerData::LogTime.size(), 3U);
    ASSERT_TRUE(PlayerData::LastTimeLogOut.has_value());
    EXPECT_TRUE(player::parse_time_text(*PlayerData::LastTimeLogOut).has_value());
}

// A save file that cannot be read is moved aside with a clear log line, and the game starts
// with a new player instead of stopping or writing over it.
TEST_F(LaunchSequenceTest, UnreadableSaveIsKeptAsideAndTheGameStarts) {
    // Valid JSON, so in the third case only the absent cipher makes it unreadable. The name Stored
    // is a marker: if it turns up in the live record, the bad file was used after all.
    const std::string plain_record = R"({"PlayerName":"Stored","Lives":3})";
    // The cases break at different depths. The last one deciphers well and is valid JSON, but
    // Lives holds the text "three" where a number belongs.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"corrupt", "%%% not base64 %%%"},
        {"truncated",
         player::save_cipher::encipher(plain_record, player::LocalSaveLoadManager::hash)
             .value()
             .substr(0, 12)},
        {"written without the cipher", plain_record},
        {"wrong type", player::save_cipher::encipher(R"({"PlayerName":"Stored","Lives":"three"})",
                                                     player::LocalSaveLoadManager::hash)
                           .value()},
    };
    for (const auto& c : cases) {
        // Starts each case with an empty folder, so the file set aside is bad-1 every time and not
        // one left by the case before.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Written before launch(), because the save is read during start-up.
        ASSERT_TRUE(engine::write_file_atomically(save_file(), c.content));
        launch();
        ASSERT_TRUE(run_until_scene("MenuScene")) << c.what;
        EXPECT_TRUE(logged_containing("Local save cannot be read")) << c.what;
        EXPECT_NE(PlayerData::PlayerName, std::optional<std::string>("Stored")) << c.what;
        // The file set aside must match byte for byte, so that nothing of the player's old data is
        // lost.
        EXPECT_EQ(engine::read_file(dir_ / "PlayerSave.json.bad-1").value(), c.content) << c.what;
        quit();
        // The new player's save goes to a new file; the bad one stays aside.
        EXPECT_TRUE(std::filesystem::exists(save_file())) << c.what;
        EXPECT_EQ(engine::read_file(dir_ / "PlayerSave.json.bad-1").value(), c.content) << c.what;
    }
}

TEST_F(LaunchSequenceTest, MissingBuildParametersStartWithoutLocalSave) {
    launch();
    // The fixture has registered the asset, so it is taken away here, before the first frame runs.
    // Without it the game still reaches the menu, but quitting writes no save.
    MainGameParametrData::remove_asset("MainGameData");
    ASSERT_TRUE(run_until_scene("MenuScene"));
    EXPECT_TRUE(logged_containing("Main Game Data Scriptable object missing. Please create the new "
                                  "one in Resources Folder. Error code: "));
    quit();
    EXPECT_FALSE(std::filesystem::exists(save_file()));
}

TEST_F(LaunchSequenceTest, BuildTypeNamesTheTopLevelNode) {
    // The node is not always the name of the build type: OpenBeta maps to OpenTest.
    for (auto [type, node] :
         {std::pair{BuildType::Debug, "Debug"}, std::pair{BuildType::OpenBeta, "OpenTest"}}) {
        MainGameParametrData data;
        data.BuildType = type;
        launch();
        MainGameParametrData::put_asset("MainGameData", data);
        // Main is far enough, as the node name is already set when that scene becomes active.
        ASSERT_TRUE(run_until_scene("Main"));
        EXPECT_EQ(match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT, node);
    }
}

TEST_F(LaunchSequenceTest, PlainLocalSaveWhenTheCipherIsSwitchedOff) {
    MainGameParametrData data;
    data.isLocalSaveEncrypt = false;
    launch();
    MainGameParametrData::put_asset("MainGameData", data);
    ASSERT_TRUE(run_until_scene("MenuScene"));
    quit();
    auto stored = engine::read_file(save_file()).value();
    // The opening brace, the quoted name and the colon make 14 characters. Finding them in clear
    // text at the start shows that no cipher was applied.
    EXPECT_EQ(stored.substr(0, 14), R"({"PlayerName":)");
    EXPECT_NE(stored.find("\"LogTime\":[\""), std::string::npos);
}

// Loading the start-up scene again (after sign-out) keeps one launcher and one player
// manager, and the second arrival does not record another start-up on its own.
TEST_F(LaunchSequenceTest, SecondStartupSceneKeepsTheFirstSingletons) {
    launch();
    ASSERT_TRUE(run_until_scene("MenuScene"));
    auto* manager = player::PlayerManager::Instance();
    engine::SceneManager::load_scene("InitScene");
    // A few frames let the second scene load and any duplicates go before the objects are counted.
    frames(5);
    EXPECT_EQ(engine::SceneManager::find_objects_of_type<player::PlayerManager>().size(), 1U);
    EXPECT_EQ(engine::SceneManager::find_objects_of_type<QuorvelLauncher>().size(), 1U);
    // One manager left is not enough: it must be the first one, as a replacement would also give a
    // count of 1.
    EXPECT_EQ(player::PlayerManager::Instance(), manager);
    EXPECT_EQ(PlayerData::LogTime.size(), 1U);
}

// The load list is not part of start-up; run by hand without a remote configuration service it
// goes through its steps in order and opens the sign-in popups.
TEST_F(LaunchSequenceTest, LoadListRunsItsStepsAndOpensTheSignInPopups) {
    launch();
    engine::GameObject* popups = engine::GameObject::create("UIController");
    for (const char* name : {"LogInParentUIElement", "EmailSingInPrefab"}) {
        // The popups start inactive, so finding them active at the end shows that the steps opened
        // them.
        engine::GameObject::create(name, popups)->set_active(false);
    }
    engine::GameObject* steps = engine::GameObject::create("load steps");
    auto& remote = steps->add_component<RemoteConfigLoadObject>();
    auto& sign_in = steps->add_component<LogInConfigLoadObject>();
    sign_in.LogInParent = popups;
    sign_in.EmailLoginParent = popups;
    auto& host = engine::GameObject::create("host")->add_component<MainDataLoader>();
    // The list sets the order of the steps, not the order in which the components were added:
    // sign-in comes first here.
    host.loadObjects = {&sign_in, &remote};
    // No frame runs between this call and the checks, so the steps have to finish inside it.
    host.LoadObjects();
    EXPECT_TRUE(popups->find("LogInParentUIElement")->active_self());
    EXPECT_TRUE(popups->find("EmailSingInPrefab")->active_self());
}

} // namespace
} // namespace startup
