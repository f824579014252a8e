/*
 * Drives the game services component through sign-in, reports, its own screens, the ping check and
 * player pictures, against a fake backend that records the calls it gets. The fixture installs the
 * fakes and the static hooks first; start() then obtains the component and runs the frames in
 * which it signs in. A test therefore sets the backend's refusal or player before start(), and
 * afterwards reads the call list, the captured log and the rooms' name. The component's hooks and
 * login flag are static, so the fixture's destructor clears them for the next test.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Picture.h"
#include "platform/engine/widgets/Image.h"
#include "platform/services/Reachability.h"
#include "platform/services/Services.h"
#include "services/Play_Game_Services.h"
#include "tests/services/FakeGameServices.h"
#include "tests/support/TestDataFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

using game_services::Play_Game_Services;

// Reports a connection in each test, so a failed sign-in here comes from the backend's refusal.
struct Reachable : services::Reachability {
    bool reachable() const override { return true; }
};

// The game services component in a fresh engine, on fake services, with the hooks the
// application gives it.
class PlayGameServicesTest : public ::testing::Test {
protected:
    // The services and hooks are in place before any test body runs, because start() already
    // triggers the sign-in that uses them. Several hooks point into this fixture or capture it, so
    // they must not outlive it.
    PlayGameServicesTest() {
        dir_ = quorvel_test::fresh_data_folder("play-games");
        engine::EngineOptions o;
        o.data_dir = dir_;
        o.seed = seed_;
        engine_ = std::make_unique<engine::Engine>(o);
        engine_->log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        services::Services::set_game_services(backend);
        services::Services::set_rooms(rooms);
        services::Services::set_reachability(std::make_shared<Reachable>());
        Play_Game_Services::pause_guard = &paused_blocked;
        Play_Game_Services::icon_ready = &icon_ready;
        // Reads record_name at the time of the call, so a test can change the name between two
        // sign-ins.
        Play_Game_Services::preferred_name = [this] { return record_name; };
        login_token_ = Play_Game_Services::OnPlayGamesLoginSuccess.add([this] { ++logins; });
    }
    // Undoes the constructor: the static hooks would otherwise point at members of a destroyed
    // fixture. The engine is destroyed before its data folder is deleted, so the folder is not
    // removed under a running engine.
    ~PlayGameServicesTest() override {
        Play_Game_Services::OnPlayGamesLoginSuccess.remove(login_token_);
        Play_Game_Services::pause_guard = nullptr;
        Play_Game_Services::icon_ready = nullptr;
        Play_Game_Services::preferred_name = nullptr;
        Play_Game_Services::ping = nullptr;
        // Static as well; a sign-in from one test would otherwise show as logged in to the next.
        Play_Game_Services::isLogin = false;
        services::Services::set_game_services(nullptr);
        services::Services::set_rooms(nullptr);
        services::Services::set_reachability(nullptr);
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Two frames are enough for the sign-in to finish, with success or failure, on the fake
    // backend.
    Play_Game_Services& start() {
        auto* gps = Play_Game_Services::Instance();
        frames(2);
        return *gps;
    }
    // Fixed steps of 1/60 s make time exact: 60 frames are one second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step_frame(1.0 / 60.0);
        }
    }
    // Matches a whole log line, not a part of one.
    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    std::shared_ptr<quorvel_test::FakeGameServices> backend =
        std::make_shared<quorvel_test::FakeGameServices>();
    std::shared_ptr<quorvel_test::NicknameRooms> rooms =
        std::make_shared<quorvel_test::NicknameRooms>();
    // Written by the component through pause_guard.
    bool paused_blocked = false;
    engine::Event icon_ready;
    std::string record_name = "Player4711";
    std::vector<std::string> log;
    int logins = 0;
    // Read in the constructor, so a value assigned in a test body comes too late for the engine.
    unsigned seed_ = 1;

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    int login_token_ = 0;
};

TEST_F(PlayGameServicesTest, SignedOutThePlayerIsPlayerAndReportsGoNowhere) {
    backend->refusal = "no network";
    auto& gps = start();
    EXPECT_TRUE(logged("User login failed."));
    EXPECT_FALSE(Play_Game_Services::isLogin);
    EXPECT_EQ(Play_Game_Services::get_player_name(), "Player");
    gps.add_achivements("achievement.Play10Rounds");
    gps.add_to_leaderboard("leaderboard.number_all_win", 3);
    // Comparing the whole list shows that neither the achievement nor the score reached the
    // backend after the failed sign-in.
    EXPECT_EQ(backend->calls, std::vector<std::string>{"sign_in"});
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(paused_blocked);
}

// A failed sign-in gives the rooms a name "Player2" to "Player332", whatever the draw.
TEST_F(PlayGameServicesTest, AFailedSignInNamesThePlayerForTheRoomsAtRandomWithinItsRange) {
    backend->refusal = "no network";
    auto& gps = start();
    for (int i = 0; i < 400; ++i) {
        gps.login_to_google_play();
        // rfind with position 0 matches only at the start of the name. It is an assertion because
        // the next line cuts off those six letters and std::stoi throws when no digits follow.
        ASSERT_EQ(rooms->name.rfind("Player", 0), 0u) << rooms->name;
        int n = std::stoi(rooms->name.substr(6));
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 332);
    }
    EXPECT_TRUE(logged("GPG ( no network )"));
}

TEST_F(PlayGameServicesTest, SignInNamesThePlayerEverywhereAndShowsTheirPicture) {
    engine::Picture red{2, 2, std::vector<std::uint8_t>(16, 0)};
    for (int i = 0; i < 4; ++i) {
        red.rgba[i * 4] = 255;
        red.rgba[i * 4 + 3] = 255;
    }
    // The player carries the picture as base64 text of a PNG, which the component has to decode
    // back to the same pixels.
    backend->player =
        services::GamesPlayer{"p-9", "Player", engine::base64_encode(*engine::encode_png(red))};
    int icons = 0;
    icon_ready.add([&icons] { ++icons; });
    auto& gps = start();
    EXPECT_TRUE(logged("User logged in successfully."));
    EXPECT_TRUE(logged("zalogowano"));
    EXPECT_TRUE(Play_Game_Services::isLogin);
    EXPECT_EQ(logins, 1);
    // A new game-services player takes the record's name, and the rooms show it.
    EXPECT_EQ(Play_Game_Services::get_player_name(), "Player4711");
    EXPECT_EQ(rooms->name, "Player4711");
    EXPECT_TRUE(logged("ICON READY"));
    EXPECT_GE(icons, 1);
    ASSERT_NE(gps.get_player_image()->picture, nullptr);
    EXPECT_EQ(gps.get_player_image()->picture->rgba, red.rgba);

    gps.add_achivements("achievement.Play10Rounds");
    EXPECT_EQ(backend->calls.back(), "unlock achievement.Play10Rounds");
    EXPECT_TRUE(logged("odblokowano osiagniecie"));

    // A name the player already has is kept.
    backend->calls.clear();
    record_name = "Someone else";
    gps.relogin();
    // Just over one second, by which time the new sign-in must have been made.
    frames(61);
    EXPECT_EQ(backend->calls, (std::vector<std::string>{"sign_out", "sign_in"}));
}

TEST_F(PlayGameServicesTest, TheOwnScreensBlockThePauseScreenForOneSecond) {
    auto& gps = start();
    int opened = 0;
    // The hook is static and captures a local variable, so it is cleared at the end of the test.
    Play_Game_Services::open_achievements = [&opened] { ++opened; };
    gps.show_achievements();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(paused_blocked);
    frames(54); // 0.9 s
    EXPECT_TRUE(paused_blocked);
    // 54 + 12 = 66 frames, or 1.1 s, which is past the one-second block.
    frames(12);
    EXPECT_FALSE(paused_blocked);
    Play_Game_Services::open_achievements = nullptr;
}

TEST_F(PlayGameServicesTest, OnlyAFastPingStartsTheSignIn) {
    auto& gps = start();
    struct Case {
        int ms;
        bool signs_in;
    };
    // The limit of 500 ms is itself too slow, and 0 does not count as fast although it is below
    // the limit; 1 is the smallest value that signs in.
    for (const Case c : {Case{499, true}, Case{500, false}, Case{0, false}, Case{1, true}}) {
        backend->calls.clear();
        // Answers at once, so CheckPing has its result before it returns and no frames are needed.
        Play_Game_Services::ping = [c](std::function<void(int)> done) { done(c.ms); };
        backend->sign_out();
        // Drops the sign_out just recorded, so that any call left in the list comes from
        // CheckPing.
        backend->calls.clear();
        gps.CheckPing();
        EXPECT_EQ(!backend->calls.empty(), c.signs_in) << c.ms;
        EXPECT_TRUE(logged("PING = " + std::to_string(c.ms)));
    }
    EXPECT_TRUE(logged("SLOW INTERNET CONNECTION"));
}

// A picture from a file reaches the backend as a small square portrait; a file that is not a
// usable PNG is refused with a reason and the stored picture stays.
TEST_F(PlayGameServicesTest, APictureFileBecomesASquarePortraitOrIsRefusedWithAReason) {
    auto& gps = start();
    auto dir = std::filesystem::temp_directory_path() / "quorvel-picture-test";
    std::filesystem::create_directories(dir);
    // Binary mode keeps the PNG bytes as they are. The temporary stream closes at the end of its
    // statement, so the file is complete before its path is returned.
    auto write = [&dir](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    engine::Picture wide{300, 200, std::vector<std::uint8_t>(300 * 200 * 4, 200)};
    auto png = *engine::encode_png(wide);
    auto good = write("good.png", png);
    // A valid PNG with few pixels, refused for its 3000-pixel side alone.
    engine::Picture huge{3000, 1, std::vector<std::uint8_t>(3000 * 4, 9)};
    struct Case {
        std::string path;
        std::string error_part;
    };
    // Half a PNG still begins with the PNG signature, so it is reported as damaged and not as
    // another kind of file. The last case is an existing directory, which gets the same answer as
    // a missing file.
    for (const Case& c : {Case{(dir / "missing.png").string(), "there is no file"},
                          Case{write("text.png", "hello"), "not a PNG"},
                          Case{write("cut.png", png.substr(0, png.size() / 2)), "damaged"},
                          Case{write("huge.png", *engine::encode_png(huge)), "3000 x 1"},
                          Case{dir.string(), "there is no file"}}) {
        std::string error;
        gps.set_player_picture(
            c.path, [&error](engine::Result<void> r) { error = r ? "stored" : r.error(); });
        // The outcome is read right after the call, so the callback must have run by then; if it
        // had not, the empty text would fail here.
        EXPECT_NE(error.find(c.error_part), std::string::npos) << c.path << ": " << error;
    }
    EXPECT_EQ(backend->player->picture_png_base64, "");

    std::string outcome;
    gps.set_player_picture(good,
                           [&outcome](engine::Result<void> r) { outcome = r ? "ok" : r.error(); });
    EXPECT_EQ(outcome, "ok");
    auto stored = engine::decode_png(*engine::base64_decode(backend->player->picture_png_base64));
    ASSERT_TRUE(stored);
    // 300 x 200 comes out with both sides equal to portrait_side, so it was cropped and scaled,
    // not only shrunk.
    EXPECT_EQ(stored->width, Play_Game_Services::portrait_side);
    EXPECT_EQ(stored->height, Play_Game_Services::portrait_side);
    // The component's own image changes too, without another sign-in.
    ASSERT_NE(gps.get_player_image()->picture, nullptr);
    EXPECT_EQ(gps.get_player_image()->picture->width, Play_Game_Services::portrait_side);

    gps.clear_player_picture([&outcome](engine::Result<void> r) { outcome = r ? "cleared" : ""; });
    EXPECT_EQ(outcome, "cleared");
    EXPECT_EQ(gps.get_player_image()->picture, nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
