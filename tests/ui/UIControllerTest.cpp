/*
 * Checks how the popup controller makes, reuses and forgets popups, using a small scene and one
 * registered popup. FindAndShowPopUp looks up an id, makes the popup under a canvas the first time
 * and afterwards shows the same instance again. The controller outlives the scene while its popups
 * do not, so its record of them has to be emptied on a scene change.
 */
#include "ui/UIController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "ui/UIParent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ui {
namespace {

// The popup finder over a scene with two canvases; "Note" is the one popup it knows.
class UIControllerTest : public ::testing::Test {
protected:
    UIControllerTest() : engine_(engine::EngineOptions{{}, 1}) {
        engine_.log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        engine::SceneManager::register_scene("S", [] {
            engine::GameObject::create("Canvas")->add_component<engine::Canvas>();
            engine::GameObject::create("Second")->add_component<engine::Canvas>();
        });
        engine::SceneManager::load_scene("S");
        engine_.step_frame(1.0 / 60.0);
        // The function is run on the newly made object and gives it its UIParent, the component
        // that the controller returns and that made() counts.
        UIController::Instance()->UIDatabase.add(
            {"Note",
             {"NotePopUp", {}, [](engine::GameObject& o) { o.add_component<UIParent>(); }}});
    }

    std::size_t made() const {
        return engine::SceneManager::find_objects_of_type<UIParent>(true).size();
    }

    engine::Engine engine_;
    std::vector<std::string> log;
};

TEST_F(UIControllerTest, ShowingTwiceMakesOneInstanceUnderTheFirstCanvas) {
    UIParent* first = UIController::Instance()->FindAndShowPopUp("Note", false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->game_object().parent()->name(), "Canvas");
    EXPECT_EQ(first->id, "Note");
    first->Hide();
    // One long frame of a full second lets the hide run to its end, after which the object is
    // inactive but still exists for the next showing.
    engine_.step_frame(1.0);
    EXPECT_FALSE(first->game_object().active_self());
    EXPECT_EQ(UIController::Instance()->FindAndShowPopUp("Note", false), first);
    EXPECT_TRUE(first->game_object().active_self());
    EXPECT_EQ(made(), 1U);
}

TEST_F(UIControllerTest, AnUnknownIdIsLoggedAndMakesNothing) {
    EXPECT_EQ(UIController::Instance()->FindAndShowPopUp("Nope", false), nullptr);
    EXPECT_EQ(log.back(), "There is no Pop with id Nope");
    EXPECT_EQ(made(), 0U);
}

// The instance goes with its scene; the finder, which outlives it, makes a new one in the
// next scene instead of handing out the old one.
TEST_F(UIControllerTest, APopupOfAnUnloadedSceneIsMadeAgain) {
    UIController::Instance()->FindAndShowPopUp("Note", false);
    engine::SceneManager::load_scene("S");
    engine_.step_frame(1.0 / 60.0);
    // Checked before the popup is asked for again: an entry left here would point to an object
    // destroyed with the old scene.
    EXPECT_TRUE(UIController::Instance()->currentUI.empty());
    UIParent* again = UIController::Instance()->FindAndShowPopUp("Note", true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->game_object().sibling_index(), 0U);
    // One and not two, since the first instance went with its scene.
    EXPECT_EQ(made(), 1U);
}

} // namespace
} // namespace ui
