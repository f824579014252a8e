/*
 * Tests the queue of popups shown between two matches. FindPopUps collects from the database the
 * popups due for a session and match number, ShowPopUps opens the next one, and hiding a popup
 * moves on to the one after it or, at the end, loads the "Game" scene again. The tests follow this
 * through the active state of the popups, current_id, Popups_to_show and the number of scene
 * loads. Whether a popup is dealt with is kept in the preferences under its id followed by
 * "showing".
 */
#include "ui/UI_Popup_Controller.h"

#include "match/Game_Engine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "tests/support/GameSettingsGuard.h"
#include "tests/support/TestDataFolder.h"
#include "ui/ShowRateSecondRun.h"
#include "ui/UI_Popup.h"
#include "ui/UI_Popup_Database.h"
#include "ui/UI_Popup_Rate_us.h"
#include "ui/backbutton.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using engine::GameObject;
using ui::UI_Popup;
using ui::UI_Popup_Controller;
using ui::UI_Popup_Database;

// A fresh engine whose "Game" scene is a bare match controller; counts how often it is loaded.
class PopupQueue : public ::testing::Test {
protected:
    PopupQueue() {
        dir_ = quorvel_test::fresh_data_folder("popup-test");
        engine::EngineOptions o;
        o.data_dir = dir_;
        engine_ = std::make_unique<engine::Engine>(o);
        engine::SceneManager::register_scene("Game", [this] {
            ++games_loaded;
            GameObject::create("Game_Engine")->add_component<match::Game_Engine>();
        });
        engine::SceneManager::load_scene("Game");
        // The fixture's own load of the scene must not count as a started match.
        games_loaded = 0;
        controller = UI_Popup_Controller::Instance();
        database = UI_Popup_Database::Instance();
        rate = database->find(ui::UI_Popup_Rate_us::popup_id);
    }
    ~PopupQueue() override {
        // Members are destroyed after this body has run, so the engine is ended by hand while its
        // data folder still exists.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Another popup of the database, queued after the rating request.
    UI_Popup* add_popup(const std::string& id, int session, int games) {
        GameObject* o = GameObject::create(id, &database->game_object());
        // Switched off so that the popup starts closed; open() reads this same flag.
        o->set_active(false);
        auto& popup = o->add_component<UI_Popup>();
        popup.id = id;
        popup.session_nr_to_show = session;
        popup.GamePlayedToShow = games;
        database->UI_Popups.push_back(&popup);
        return &popup;
    }
    bool open(const UI_Popup* popup) const { return popup->game_object().active_self(); }

    quorvel_test::GameSettingsGuard settings_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    int games_loaded = 0;
    UI_Popup_Controller* controller = nullptr;
    UI_Popup_Database* database = nullptr;
    UI_Popup* rate = nullptr;
};

TEST_F(PopupQueue, DueOnlyFromItsSessionAfterExactlyItsMatchCount) {
    // Drops the rating request, which would otherwise be due after match 2 as well and add to the
    // sizes checked below.
    database->UI_Popups.clear();
    add_popup("tip", 3, 2);
    struct Case {
        int session;
        int matches;
        bool dealt_with;
        bool due;
    };
    // The session is a lower bound, so 7 passes for a popup set to 3, while the match number must
    // be equal: 3 fails where 2 is set. The first two cases are both due and both expect a size of
    // 1, so each search has to replace the earlier result and not append to it.
    for (Case c : {Case{3, 2, false, true}, Case{7, 2, false, true}, Case{2, 2, false, false},
                   Case{3, 1, false, false}, Case{3, 3, false, false}, Case{3, 2, true, false}}) {
        engine::Prefs::set_int("tipshowing", c.dealt_with ? 1 : 0);
        controller->FindPopUps(c.session, c.matches, true);
        EXPECT_EQ(controller->Popups_to_show.size(), c.due ? 1U : 0U)
            << "session " << c.session << ", match " << c.matches << ", done " << c.dealt_with;
    }
}

TEST_F(PopupQueue, PlayAgainWalksTheQueueThenStartsTheNextMatch) {
    UI_Popup* tip = add_popup("tip", 1, 2);
    controller->FindPopUps(1, 2, true);
    ASSERT_EQ(controller->Popups_to_show.size(), 2U);

    controller->ShowPopUps();
    EXPECT_TRUE(open(rate));
    // Already the index of the next popup to open, not of the one on screen.
    EXPECT_EQ(controller->current_id, 1);
    EXPECT_EQ(games_loaded, 0);

    // Closing the first opens the second, and the queue is done with at that moment.
    rate->Hide();
    EXPECT_TRUE(open(tip));
    EXPECT_TRUE(controller->Popups_to_show.empty());
    EXPECT_EQ(controller->current_id, 0);
    EXPECT_EQ(games_loaded, 0);

    tip->Hide();
    EXPECT_EQ(games_loaded, 1);
    // Hiding alone does not mark a popup as dealt with, so it can become due again.
    EXPECT_EQ(engine::Prefs::get_int("tipshowing"), 0);
}

TEST_F(PopupQueue, EmptyQueueStartsTheNextMatchAtOnce) {
    // The rating request waits for match 2, so after match 1 nothing is due.
    controller->FindPopUps(1, 1, true);
    controller->ShowPopUps();
    EXPECT_EQ(games_loaded, 1);
    EXPECT_FALSE(open(rate));
}

TEST_F(PopupQueue, NewSkinTakesPlayAgainAndItsContinueOnlyHidesThePanel) {
    controller->FindPopUps(1, 2, true);
    auto* game = engine::SceneManager::find_object_of_type<match::Game_Engine>();
    game->skin_unlocked = true;
    controller->ShowPopUps();
    EXPECT_FALSE(open(rate));
    EXPECT_EQ(games_loaded, 0);
    // The due popup stays queued and is not lost when the new skin goes first.
    EXPECT_EQ(controller->Popups_to_show.size(), 1U);
}

TEST_F(PopupQueue, OffTheMatchScreenNothingHappens) {
    // The queue is filled before the scene changes, so an empty queue cannot be why nothing opens.
    // The rating popup is still read afterwards, which relies on the database outliving the scene.
    controller->FindPopUps(1, 2, true);
    engine::SceneManager::register_scene("Menu", [] { GameObject::create("menu"); });
    engine::SceneManager::load_scene("Menu");
    controller->ShowPopUps();
    EXPECT_FALSE(open(rate));
    EXPECT_EQ(games_loaded, 0);
}

TEST_F(PopupQueue, DeclinedRatingComesBackFiveMatchesLaterAndRatedNeverAgain) {
    engine::Prefs::set_int("sessions_number", 4);
    controller->FindPopUps(4, 2, true);
    controller->ShowPopUps();
    auto* rating = dynamic_cast<ui::UI_Popup_Rate_us*>(rate);
    ASSERT_NE(rating, nullptr);
    rating->click_no();
    EXPECT_EQ(engine::Prefs::get_int("rate_us_session_to_show"), 4);
    EXPECT_EQ(engine::Prefs::get_int("rate_uishowing"), 0);
    // The decline moves the due match from 2 to 2 + 5 = 7, so the search at match 2 finds nothing
    // and the one at 7 finds it again.
    EXPECT_EQ(rate->GamePlayedToShow, 7);

    controller->FindPopUps(4, 2, true);
    EXPECT_TRUE(controller->Popups_to_show.empty());
    controller->FindPopUps(4, 7, true);
    ASSERT_EQ(controller->Popups_to_show.size(), 1U);
    controller->ShowPopUps();
    rating->click_yes();
    EXPECT_EQ(engine::Prefs::get_int("rate_uishowing"), 1);
    // Match 12 is 7 + 5, where another decline would have brought the popup back; the stored 1
    // keeps it out.
    controller->FindPopUps(4, 12, true);
    EXPECT_TRUE(controller->Popups_to_show.empty());
}

TEST_F(PopupQueue, AbandonedQueueKeepsItsPlaceForTheNextOne) {
    database->UI_Popups.clear();
    add_popup("news", 1, 2);
    add_popup("tip", 1, 2);
    controller->FindPopUps(1, 2, true);
    controller->ShowPopUps(); // the first opens; the player leaves the match screen
    EXPECT_EQ(controller->current_id, 1);
    controller->FindPopUps(1, 2, true);
    // The new search keeps the index at 1, so the next showing opens the second entry, "tip", and
    // passes over "news", which was already opened.
    EXPECT_EQ(controller->current_id, 1);
    controller->ShowPopUps();
    EXPECT_TRUE(open(controller->currentPopups.back()));
    EXPECT_EQ(controller->currentPopups.back()->id, "tip");
}

TEST_F(PopupQueue, SecondAppStartHidesTheMenuOnce) {
    // The preferences last through the loop, so each pass stands for another start of the app.
    for (int start = 1; start <= 3; ++start) {
        ui::ShowRateSecondRun::OnBeforeSceneLoad();
        GameObject* menu = GameObject::create("mainmenu");
        GameObject* sound = GameObject::create("buttonSoundMenu");
        auto& back = GameObject::create("back")->add_component<ui::backbutton>();
        back.mainmenu = menu;
        back.buttonSoundMenu = sound;
        engine_->step_frame(1.0 / 60.0);
        EXPECT_EQ(menu->active_self(), start != 2) << "start " << start;
        EXPECT_EQ(sound->active_self(), start != 2) << "start " << start;
        // The stored value reads 1, 3 and 4 after the three starts. It moves two steps on the
        // second start, the one that hides the menu, so the third does not hide it again.
        EXPECT_EQ(engine::Prefs::get_int("rateusshow"), start == 1 ? 1 : start == 2 ? 3 : 4);
    }
}

} // namespace
