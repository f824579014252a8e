#include "MenuFixture.h"
#include "apps/quorvel/CloudWiring.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Text.h"
#include "startup/InitialiazeFirebase.h"
#include "ui/Menu_Engine.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/theme_holder.h"

#include <chrono>
#include <thread>

namespace ui {
namespace {

// The two menu screens that remote values drive, with the values served by the game's own
// server and fetched by the real client at start-up.
class MenuRemoteTest : public testing::MenuFixture {
protected:
    ~MenuRemoteTest() override { app::disconnect_cloud_suite(); }

    void serve_and_fetch(const std::string& values_json) {
        std::filesystem::create_directories(dir_ / "server");
        ASSERT_TRUE(
            engine::write_file_atomically(dir_ / "server" / "remote-config.json", values_json));
        // The game's own client wiring and its built-in server.
        app::connect_cloud_suite(dir_, std::nullopt);
        ASSERT_TRUE(app::cloud_suite_connected());
        int fetched = 0;
        int token = startup::InitialiazeFirebase::remoteEnable.add([&] { ++fetched; });
        engine::GameObject::create("InitialiazeFirebase")
            ->add_component<startup::InitialiazeFirebase>();
        for (int i = 0; i < 500 && fetched == 0; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        startup::InitialiazeFirebase::remoteEnable.remove(token);
        ASSERT_EQ(fetched, 1);
    }
    std::string skin_name(int index) {
        return theme_holder::skins().at(static_cast<std::size_t>(index)).skin_name;
    }
};

// Skins 2 and 5 are unlocked by the event, skin 2 already was: only skin 5 is unlocked, and
// its popup opens at its place in the list (one clip later), not at once.
TEST_F(MenuRemoteTest, EventUnlocksOnlyLockedSkinsAndAnnouncesThemInTurn) {
    ASSERT_GE(theme_holder::skins().size(), 6U);
    Unlocked_skin_info::unlock(2);
    serve_and_fetch(R"({"event_skin_unlocking":"2,5"})");
    open_menu();
    wait(0.6);
    EXPECT_TRUE(logged("FIREBASE EVENT:2,5"));
    EXPECT_FALSE(logged("FIREBASE REMOTE - UNLOCK SKIN ID:2 NAME=" + skin_name(2)));
    EXPECT_TRUE(logged("FIREBASE REMOTE - UNLOCK SKIN ID:5 NAME=" + skin_name(5)));
    EXPECT_EQ(engine::Prefs::get_int("skin_" + skin_name(5)), 1);
    auto* menu = engine::SceneManager::find_object_of_type<Menu_Engine>();
    wait(1.6); // 1.5 s after the values were applied: the first place in the list is past
    EXPECT_NE(menu->popup_animation->current_state(), "unlock_skin_panel");
    wait(1.0);
    EXPECT_EQ(menu->popup_animation->current_state(), "unlock_skin_panel");
    EXPECT_EQ(menu->skin_name->text, skin_name(5));
    EXPECT_EQ(tap("skin_accept_bt"), "ok");
    EXPECT_EQ(match::GameConstants::skin_id, 5);
    EXPECT_EQ(engine::Prefs::get_int("skin_id"), 5);
    match::GameConstants::skin_id = 0;
}

TEST_F(MenuRemoteTest, UnreadableSkinListEndsTheApplyingWithAnError) {
    serve_and_fetch(R"({"event_skin_unlocking":"1,x","ai_mistake_percent":"20"})");
    int completed = 0;
    int token = Menu_Engine::onRemoteConfigFetchComplete.add([&] { ++completed; });
    open_menu();
    wait(0.6);
    Menu_Engine::onRemoteConfigFetchComplete.remove(token);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(logged("FIREBASE DOWNLOAD INFORMATION: \"x\" is not a skin index"));
    EXPECT_NE(match::GameConstants::ai_oryginal_mistake_percent, 20);
}

// The rate-us panel: never in the first session, twice at most, and never again after a good
// rating, which opens the store page and settles the rating popup for good.
TEST_F(MenuRemoteTest, RateUsPanelShowsFromTheSecondSessionTwiceAtMost) {
    serve_and_fetch(R"({"rate_us_menu":"true"})");
    engine::Prefs::set_int("sessions_number", 1);
    open_menu();
    wait(0.6);
    EXPECT_FALSE(active("rate_us_menu_ui"));
    engine::Prefs::set_int("sessions_number", 2);
    for (int showing = 1; showing <= 3; ++showing) {
        open_menu();
        wait(0.6);
        EXPECT_EQ(active("rate_us_menu_ui"), showing <= 2) << showing;
    }
    EXPECT_EQ(engine::Prefs::get_int("rate_us_menu_view"), 2);
}

TEST_F(MenuRemoteTest, GoodRatingOpensTheStoreAndStopsThePanel) {
    serve_and_fetch(R"({"rate_us_menu":"true"})");
    engine::Prefs::set_int("sessions_number", 3);
    open_menu();
    wait(1.1);
    ASSERT_TRUE(active("rate_us_menu_ui"));
    EXPECT_EQ(tap("star_5"), "ok");
    EXPECT_EQ(engine::Prefs::get_int("show_rate_canvas"), 1);
    wait(2.6);
    EXPECT_EQ(engine::Prefs::get_int("rate_uishowing"), 1);
    EXPECT_FALSE(active("rate_us_menu_ui"));
    EXPECT_TRUE(active("top_menu_ui"));
    EXPECT_EQ(tap("quick_game_bt"), "ok");
    open_menu();
    wait(0.6);
    EXPECT_FALSE(active("rate_us_menu_ui"));
}

// The panel covers the menu, so it carries its own way back, which the back key presses too.
TEST_F(MenuRemoteTest, RateUsPanelCanBeLeftWithoutRating) {
    serve_and_fetch(R"({"rate_us_menu":"true"})");
    engine::Prefs::set_int("sessions_number", 3);
    open_menu();
    wait(1.1);
    ASSERT_TRUE(active("rate_us_menu_ui"));
    EXPECT_TRUE(engine::Input::back_key());
    wait(0.6);
    EXPECT_FALSE(active("rate_us_menu_ui"));
    EXPECT_TRUE(active("top_menu_ui"));
    EXPECT_EQ(tap("quick_game_bt"), "ok");
    EXPECT_EQ(engine::Prefs::get_int("show_rate_canvas"), 0);
}

} // namespace
} // namespace ui
