// The match screen's card while the connection is gone, frame by frame in game time: the tries
// and their pauses, a refusal, the grace running out, and what the card says then.
#include "online/MPReconnect.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/widgets/Text.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace online {
namespace {

// Holds the card in a small scene and plays the connection's part: the card asks for a try through
// Attempt, and the test answers with AttemptFailed or Rejoined.
class MPReconnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.data_dir = quorvel_test::fresh_data_folder("reconnect");
        engine_ = std::make_unique<engine::Engine>(o);
        // The builder sets reconnect_, which is null until the scene has been loaded.
        engine::SceneManager::register_scene("Match", [this] {
            engine::GameObject* panel = engine::GameObject::create("mp_reconnect_ui");
            reconnect_ = &panel->add_component<MPReconnect>();
            reconnect_->panel = panel;
            reconnect_->message =
                &engine::GameObject::create("reconnect_txt", panel)->add_component<engine::Text>();
            reconnect_->detail = &engine::GameObject::create("reconnect_cost_txt", panel)
                                      ->add_component<engine::Text>();
            reconnect_->menuButton = engine::GameObject::create("reconnect_menu_bt", panel);
            reconnect_->spinner = engine::GameObject::create("reconnect_spinner", panel);
            panel->set_active(false);
            // A try is just noted with its time; no connection is made, so the outcome is up to
            // the test.
            reconnect_->Attempt = [this] { tries_.push_back(now_); };
            reconnect_->GaveUp = [this](const std::string& why) { gave_up_ = why; };
        });
        engine::SceneManager::load_scene("Match");
        frame();
    }

    void frame() {
        engine_->step_frame(1.0 / 60.0);
        // The clock moves after the step, so a try made during the first frame after a reset is
        // recorded at 0.0, not at 1/60.
        now_ += 1.0 / 60.0;
    }
    // Frames until a try is made (false after `seconds`).
    bool until_try(double seconds) {
        const std::size_t before = tries_.size();
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
            frame();
            if (tries_.size() > before) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<engine::Engine> engine_;
    MPReconnect* reconnect_ = nullptr;
    std::vector<double> tries_;
    // A value the card never passes itself, so a test can tell that GaveUp was not called at all.
    std::string gave_up_ = "(not yet)";
    double now_ = 0.0;
};

TEST_F(MPReconnectTest, TriesAgainAfterGrowingPausesUntilTheGraceIsOverAndThenEnds) {
    // SetUp has already run a frame; starting again from zero makes the recorded times count from
    // the drop.
    now_ = 0.0;
    reconnect_->Lost("socket closed");
    EXPECT_TRUE(reconnect_->panel->active_self());
    EXPECT_EQ(reconnect_->message->text, MPReconnect::reconnecting_text);
    EXPECT_TRUE(reconnect_->spinner->active_self());
    EXPECT_FALSE(reconnect_->menuButton->active_self());
    reconnect_->Lost("a second drop"); // changes nothing
    // The longest pause is 2 s, so 3 s without a try means that no more are coming. That wait also
    // carries the clock past the end of the grace period.
    while (until_try(3.0)) {
        reconnect_->AttemptFailed("connection refused", false);
    }
    // Running sums of the pauses 0.25, 0.5, 1 and then 2 s each. After 9.75 the next would fall at
    // 11.75, beyond the 10 s of grace.
    const std::vector<double> expected = {0.0, 0.25, 0.75, 1.75, 3.75, 5.75, 7.75, 9.75};
    ASSERT_EQ(tries_.size(), expected.size());
    for (std::size_t i = 0; i < tries_.size(); ++i) {
        // Each pause can end up to a frame late and the delays add up, so the tolerance grows with
        // the index: about 0.04 s for the first try and 0.15 s for the eighth.
        EXPECT_NEAR(tries_[i], expected[i], static_cast<double>(i + 1) / 60.0 + 0.02)
            << "try " << i;
    }
    // The reason in brackets is that of the last failed try, not the text given to Lost.
    EXPECT_EQ(gave_up_, "the grace period is over (connection refused)");
    EXPECT_FALSE(reconnect_->reconnecting());
}

TEST_F(MPReconnectTest, ARefusalEndsAtOnceAndTheCardLeadsBack) {
    reconnect_->Lost("socket closed");
    ASSERT_TRUE(until_try(1.0));
    // The second argument marks a refusal, which ends the tries without waiting for the grace
    // period.
    reconnect_->AttemptFailed("no such place", true);
    EXPECT_EQ(gave_up_, "no such place");
    EXPECT_FALSE(until_try(3.0));

    // The ended card is the reverse of the reconnecting one: the menu button is shown and the
    // spinner is hidden.
    reconnect_->ShowEnded(1000, 5);
    EXPECT_TRUE(reconnect_->panel->active_self());
    EXPECT_EQ(reconnect_->message->text, MPReconnect::ended_text);
    EXPECT_TRUE(reconnect_->menuButton->active_self());
    EXPECT_FALSE(reconnect_->spinner->active_self());
}

TEST_F(MPReconnectTest, TheSeatBackHidesTheCard) {
    reconnect_->Lost("socket closed");
    ASSERT_TRUE(until_try(1.0));
    reconnect_->Rejoined();
    EXPECT_FALSE(reconnect_->panel->active_self());
    EXPECT_FALSE(until_try(3.0));
    reconnect_->AttemptFailed("late", false); // a failure after the seat is back is old news
    EXPECT_EQ(gave_up_, "(not yet)");
}

} // namespace
} // namespace online
