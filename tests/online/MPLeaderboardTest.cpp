/*
 * Drives the ranking screen in a real engine against fake game services, and checks the picture
 * conversions and the player badge that go with it. A test fills the fake board, signs a player
 * in, opens the screen and reads back the rows it built. Signing in has to come before opening,
 * because a signed-out screen asks for nothing. The sign-in flag and the registered services are
 * static state shared with other tests, so the fixture puts them back when it goes.
 */
#include "online/MPLeaderboardManager.h"
#include "online/MPLeaderboardPlayerPrefab.h"
#include "online/MPPlayerView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Services.h"
#include "services/Play_Game_Services.h"
#include "tests/services/FakeGameServices.h"
#include "tests/support/TestDataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using game_services::Play_Game_Services;
using online::MPLeaderboardManager;

// The ranking screen in a fresh engine on fake game services holding one leaderboard.
class MPLeaderboardTest : public ::testing::Test {
protected:
    // The fake services are registered before the screen is built, and the log sink is in place by
    // then too, so lines written during building are also captured.
    MPLeaderboardTest() {
        dir_ = quorvel_test::fresh_data_folder("mp-leaderboard");
        engine::EngineOptions o;
        o.data_dir = dir_;
        engine_ = std::make_unique<engine::Engine>(o);
        engine_->log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        services::Services::set_game_services(backend);
        canvas_ = engine::GameObject::create("Canvas");
        manager = &online::build_online_leaderboard(canvas_, [] {});
    }
    // The engine goes before its data folder is removed. It also has to go while the log vector
    // still exists, since its sink writes there.
    ~MPLeaderboardTest() override {
        Play_Game_Services::isLogin = false;
        services::Services::set_game_services(nullptr);
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Sets both halves of a sign-in: the player the backend reports and the static flag on
    // Play_Game_Services.
    void sign_in_as(const std::string& id) {
        backend->player = services::GamesPlayer{id, "Me", ""};
        backend->signed_in = true;
        Play_Game_Services::isLogin = true;
    }
    void rate(const std::string& id, const std::string& name, std::int64_t value) {
        // The rank is the board's size before the insertion plus one, so the first call gets 1 and
        // the third gets 3. Nothing sorts here: call this from the highest score down, or ranks
        // and scores disagree.
        backend->board.push_back({id, value, static_cast<std::int64_t>(backend->board.size()) + 1});
        backend->profiles.push_back({id, name, ""});
    }
    void open() {
        // Switching off first makes the next line a real activation even when the screen is
        // already showing, so a second call counts as a reopening.
        manager->game_object().set_active(false);
        manager->game_object().set_active(true);
        engine_->step_frame(1.0 / 60.0);
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (auto* row : manager->playerPrefabs) {
            // One string per row, such as "5 Me 900 mine", lets a single comparison cover place,
            // name, score, crown and highlight together with the order.
            out.push_back(row->PlayerIdTxt->text + " " + row->PlayerNameTxt->text + " " +
                          row->PlayerScoreTxt->text +
                          (row->Crown->game_object().active_self() ? " crown" : "") +
                          (row->highlighted() ? " mine" : ""));
        }
        return out;
    }

    std::shared_ptr<quorvel_test::FakeGameServices> backend =
        std::make_shared<quorvel_test::FakeGameServices>();
    MPLeaderboardManager* manager = nullptr;
    std::vector<std::string> log;

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    engine::GameObject* canvas_ = nullptr;
};

TEST_F(MPLeaderboardTest, SignedOutThereAreNoRowsAndNothingIsAsked) {
    // A rated player is on the board, so the missing rows come from being signed out and not from
    // an empty list.
    rate("a", "Ann", 1600);
    open();
    EXPECT_TRUE(manager->playerPrefabs.empty());
    EXPECT_TRUE(backend->calls.empty());
    EXPECT_FALSE(manager->InitComplete);
}

TEST_F(MPLeaderboardTest, AnEmptyLeaderboardSaysSoAndShowsNoRows) {
    sign_in_as("me");
    open();
    EXPECT_NE(std::find(log.begin(), log.end(), "No score loaded."), log.end());
    EXPECT_TRUE(manager->playerPrefabs.empty());
}

// Places count from 1; the first three wear crowns; a player below the list gets their own
// row after it with their true place; opening again adds nothing.
TEST_F(MPLeaderboardTest, PlacesFromOneWithCrownsAndTheOwnPlaceBelowTheList) {
    // With three records asked for, the list covers ranks 1 to 3: Ann, Bob and "gone". The last
    // has no profile and gets no row, and Cid at rank 4 doesn't move up to fill the gap. The
    // player's own rank 5 is outside the list, so that row is added at the end.
    manager->numberOfRecords = 3;
    rate("a", "Ann", 1600);
    rate("b", "Bob", 1400);
    rate("gone", "", 1300);
    rate("c", "Cid", 1200);
    rate("me", "Me", 900);
    // Profiles are stored in the order of the rate() calls, so index 2 is "gone". The score stays
    // on the board with its rank.
    backend->profiles.erase(backend->profiles.begin() + 2); // a player without a profile
    sign_in_as("me");
    open();
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"1 Ann 1600 crown", "2 Bob 1400 crown", "5 Me 900 mine"}));
    open();
    EXPECT_EQ(manager->playerPrefabs.size(), 3u);
    // Two openings but one initialisation line: the second opening must not set the screen up
    // again.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Multiplayer Leaderboard Init"), 1);
}

TEST(MPLeaderboardPictures, PicturesTravelAsBase64PngAndBadTextIsNoPicture) {
    // Two pixels in one row, four bytes each as RGBA. The second has alpha 128, so the round trip
    // must keep partial transparency as well as colour.
    engine::Picture p{2, 1, {1, 2, 3, 255, 4, 5, 6, 128}};
    auto text = MPLeaderboardManager::WriteTextureToBytes(p);
    auto back = MPLeaderboardManager::ReadTextureFromBytes(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rgba, p.rgba);
    // Unusable text gives a null pointer, not an exception, so callers can test the result
    // directly.
    EXPECT_EQ(MPLeaderboardManager::ReadTextureFromBytes(""), nullptr);
    EXPECT_EQ(MPLeaderboardManager::ReadTextureFromBytes("bm90IGEgcGljdHVyZQ=="), nullptr);
    EXPECT_EQ(MPLeaderboardManager::ReadTextureFromBytes("%%%%"), nullptr);
    auto sprite = MPLeaderboardManager::CreateSpriteFromTexture(back);
    EXPECT_EQ(sprite.texture, back);
    EXPECT_EQ(sprite.pivot.x, 0.0F);
    EXPECT_EQ(MPLeaderboardManager::CreateTextureFromSprite(sprite)->rgba, p.rgba);
}

// Without a picture the sprite is the mark of the first player view in the scene.
TEST_F(MPLeaderboardTest, NoPictureTakesThePlayerViewsMark) {
    // With no player view in the scene yet, the shape falls back to "avatar". The same call below
    // gives "ring" once a view exists, so the mark is looked up at each call.
    EXPECT_EQ(MPLeaderboardManager::CreateSpriteFromTexture(nullptr).shape, "avatar");
    auto* view = engine::GameObject::create("view");
    auto& player_view = view->add_component<online::MPPlayerView>();
    player_view.playerImage = &view->add_component<engine::Image>();
    player_view.playerImage->sprite = "ring";
    EXPECT_EQ(MPLeaderboardManager::CreateSpriteFromTexture(nullptr).shape, "ring");
}

// A badge shows the picture a player sent; anything else, including the fully transparent
// picture of a player without one, leaves their initial.
TEST_F(MPLeaderboardTest, ABadgeShowsThePictureSentAndTheInitialOtherwise) {
    auto* badge = engine::GameObject::create("badge");
    auto& view = badge->add_component<online::MPPlayerView>();
    auto* initial = engine::GameObject::create("initial");
    view.avatarImage = &initial->add_component<engine::Text>();
    auto* picture = engine::GameObject::create("picture");
    view.avatarPicture = &picture->add_component<engine::Image>();
    const std::string seen = MPLeaderboardManager::WriteTextureToBytes({1, 1, {200, 10, 10, 255}});
    // The colour bytes are not zero here; alpha 0 in both pixels is what makes the picture count
    // as absent.
    const std::string clear =
        MPLeaderboardManager::WriteTextureToBytes({2, 1, {9, 9, 9, 0, 9, 9, 9, 0}});
    struct Case {
        std::string avatar;
        bool shows_picture;
    };
    // The case with a picture comes first, so the later ones also prove that a picture already
    // shown is taken down and its pointer cleared.
    for (const auto& [avatar, shows_picture] :
         {Case{seen, true}, Case{"", false}, Case{"%%%%", false}, Case{clear, false}}) {
        view.ShowAvatar("Zoe", avatar);
        EXPECT_EQ(picture->active_self(), shows_picture) << avatar;
        EXPECT_EQ(view.avatarPicture->picture != nullptr, shows_picture) << avatar;
        EXPECT_EQ(initial->active_self(), !shows_picture) << avatar;
        EXPECT_EQ(view.avatarImage->text, "Z");
    }
    // The initial is the name's first character, not its first byte.
    for (const auto& [name, letter] : {std::pair<std::string, std::string>{"Łucja", "Ł"},
                                       {"東京", "東"},
                                       {"😀 smile", "😀"},
                                       {"", "?"},
                                       {"\xff bad", "?"}}) {
        // In UTF-8 these first characters take two, three and four bytes, so cutting after one
        // byte would give broken text. The byte 0xff can't begin a character, and it falls back to
        // "?" just as an empty name does.
        view.ShowAvatar(name, "");
        EXPECT_EQ(view.avatarImage->text, letter) << name;
    }
}

} // namespace
