/*
 * Presses button targets and enables components, then compares what reaches the analytics services
 * with an exact list of lines. One recorder is attached to both services and also receives the
 * engine's log, so a single list shows the order across all three. Each check takes the list and
 * leaves it empty for the next. The services and the mode flag are static, so the fixture detaches
 * its recorder and sets the flag again when a test ends.
 */
#include "match/GameConstants.h"
#include "match/Match_Settings.h"
#include "match/analitycs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Services.h"
#include "services/Events_Controller.h"
#include "services/FirebaseSceneEvent.h"
#include "services/GameAnalyticsEngine.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Both services' events as one list of lines.
struct Recorder : services::Analytics, services::GameAnalytics {
    std::vector<std::string> lines;
    // Keeps the name alone; the other two arguments are dropped, so these tests say nothing about
    // them.
    void log_event(const std::string& name, const std::string&,
                   const services::EventValue&) override {
        lines.push_back("event " + name);
    }
    void set_current_screen(const std::string& screen, const std::string& screen_class) override {
        lines.push_back("screen " + screen + " " + screen_class);
    }
    // Leaves no line, so a call here would not disturb the exact comparisons. The empty
    // progression, error and ad overrides below behave alike.
    void set_collection_enabled(bool) override {}
    void initialize() override { lines.push_back("initialize"); }
    void design_event(const std::string& id) override { lines.push_back("design " + id); }
    void progression_event(services::ProgressionStatus, const std::string&) override {}
    void error_event(services::ErrorSeverity, const std::string&) override {}
    void ad_event(services::AdAction, services::AdType, const std::string&,
                  const std::string&) override {}
};

// Gives each test a running engine with a loaded scene, an object to put components on, and a
// recorder already attached.
class AnalyticsComponents : public ::testing::Test {
protected:
    AnalyticsComponents() {
        services::Services::analytics().attach(recorder);
        services::Services::game_analytics().attach(recorder);
        // Log lines get a "log " prefix and join the same list, which lets a test check that a
        // message came after the events it reports.
        engine_.log().add_sink([this](engine::LogLevel, const std::string& line) {
            recorder->lines.push_back("log " + line);
        });
        // An empty scene is loaded and one frame stepped before the holder object is created, so
        // the tests' objects are made with a scene in place.
        engine::SceneManager::register_scene("Empty", [] {});
        engine::SceneManager::load_scene("Empty");
        engine_.step_frame(1.0 / 60.0);
        holder = engine::GameObject::create("Analytics");
    }
    // Takes out the same recorder that was attached, so a later test's events do not reach this
    // one's. The mode flag goes back to true because the button test leaves it false.
    ~AnalyticsComponents() override {
        services::Services::analytics().detach(recorder);
        services::Services::game_analytics().detach(recorder);
        match::GameConstants::aiMode = true;
    }
    // Swaps in an empty list and returns the old one, so the next call sees only what was sent in
    // between.
    std::vector<std::string> take() { return std::exchange(recorder->lines, {}); }

    engine::Engine engine_{engine::EngineOptions{{}, 1}};
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // Not owned here; the object is made through the engine and the tests only add components to
    // it.
    engine::GameObject* holder = nullptr;
};

TEST_F(AnalyticsComponents, ButtonTargetsSendTheirSizesEventsByMode) {
    auto& buttons = holder->add_component<match::analitycs>();
    struct Case {
        bool ai_mode;
        // A pointer to a member function, so one loop can press every button target on the same
        // component.
        void (match::analitycs::*press)();
        std::vector<std::string> sent;
    };
    // A play-again press sends a total first and then the outcome. Against the computer a draw is
    // counted with the losses: PlayAgain9x9draw sends 9x9_ai_total, then 9x9_ai_lose. Between two
    // people the outcome is left out, so the win and draw targets for 6x6 send the same pair.
    // Event names are compared literally, including the two-player 3x3 board button, whose name
    // has no "_pvp" ending.
    const std::vector<Case> cases{
        {true,
         &match::analitycs::PlayAgain3x3win,
         {"event btnClick/PlayAgain_3x3_ai_total", "event btnClick/PlayAgain_3x3_ai_win"}},
        {true,
         &match::analitycs::PlayAgain9x9draw,
         {"event btnClick/PlayAgain_9x9_ai_total", "event btnClick/PlayAgain_9x9_ai_lose"}},
        {true,
         &match::analitycs::PlayAgain11x11lose,
         {"event btnClick/PlayAgain_11x11_ai_total", "event btnClick/PlayAgain_11x11_ai_lose"}},
        {false,
         &match::analitycs::PlayAgain6x6win,
         {"event btnClick/PlayAgain_6x6_pvp_total", "event btnClick/PlayAgain_6x6_pvp"}},
        {false,
         &match::analitycs::PlayAgain6x6draw,
         {"event btnClick/PlayAgain_6x6_pvp_total", "event btnClick/PlayAgain_6x6_pvp"}},
        // The board buttons send the same whatever the mode.
        {false, &match::analitycs::PlayBoardAi3x3, {"event btnClick/PlayBoard_3x3_ai"}},
        {true, &match::analitycs::PlayBoardPVP3x3, {"event btnClick/PlayBoard_3x3"}},
        {true, &match::analitycs::PlayBoardPVP11x11, {"event btnClick/PlayBoard_11x11_pvp"}},
        {false, &match::analitycs::PlayBoardAi6x6, {"event btnClick/PlayBoard_6x6_ai"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Adds the case index to a failure message, since the member pointer has no readable name.
        SCOPED_TRACE(i);
        // Set before the press because the play-again targets read the mode when they are called.
        match::GameConstants::aiMode = cases[i].ai_mode;
        (buttons.*cases[i].press)();
        EXPECT_EQ(take(), cases[i].sent);
    }
    // As the scenes bind them: the end panel's target follows the board being played, and a
    // custom size has no events of its own.
    match::Match_Settings played;
    // The last case above left the process-wide flag false, yet the "ai" events are expected
    // below, so the mode must come from these settings and not from the flag.
    played.against_computer = true;
    played.board_size = 9;
    match::analitycs::PlayAgain(played, match::analitycs::Result::Draw);
    match::analitycs::PlayBoard(6, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"event btnClick/PlayAgain_9x9_ai_total",
                                                "event btnClick/PlayAgain_9x9_ai_lose",
                                                "event btnClick/PlayBoard_6x6_pvp"}));
    // Sizes 5 and 7 stand for the custom boards; neither call may send anything, whatever the
    // result or mode.
    played.board_size = 5;
    match::analitycs::PlayAgain(played, match::analitycs::Result::Win);
    match::analitycs::PlayBoard(7, true);
    EXPECT_TRUE(take().empty());
}

TEST_F(AnalyticsComponents, TapsScreensAndTheSecondServiceStart) {
    holder->add_component<game_services::Events_Controller>().add_event("custom_game");
    // One tap reaches both services before it is logged, and the list comparison fixes that order.
    EXPECT_EQ(take(), (std::vector<std::string>{"event custom_game", "design custom_game",
                                                "log ADD NEW EVENTS : custom_game"}));

    auto* screen = engine::GameObject::create("Screen");
    // Switched off while the components are added, so the screen name is already set when the
    // object is first enabled.
    screen->set_active(false);
    screen->add_component<game_services::FirebaseSceneEvent>().ScreenName = "MenuScene";
    screen->add_component<game_services::GameAnalyticsEngine>();
    screen->set_active(true);
    engine_.step_frame(1.0 / 60.0);
    screen->set_active(false);
    screen->set_active(true); // every enable reports the screen; the service starts once
    engine_.step_frame(1.0 / 60.0);
    // The screen name is sent as the screen class too. Two enables give two screen lines but a
    // single "initialize", which falls between them.
    EXPECT_EQ(take(), (std::vector<std::string>{"screen MenuScene MenuScene", "initialize",
                                                "screen MenuScene MenuScene"}));
}

// A backend that fails: the tap is logged as an error and the caller goes on.
struct Failing : services::Analytics {
    // Throws a standard exception, whose text the tap is expected to put in its log line.
    void log_event(const std::string&, const std::string&, const services::EventValue&) override {
        throw std::runtime_error("offline");
    }
    void set_current_screen(const std::string&, const std::string&) override {}
    void set_collection_enabled(bool) override {}
};

TEST_F(AnalyticsComponents, AFailedTapIsLogged) {
    auto failing = std::make_shared<Failing>();
    // Attached beside the recorder, which stays in place to catch the log line.
    services::Services::analytics().attach(failing);
    holder->add_component<game_services::Events_Controller>().add_event("rules");
    services::Services::analytics().detach(failing);
    auto lines = take();
    // Only the last line is compared, since the recorder may have noted other lines from the same
    // tap before the error.
    EXPECT_EQ(lines.back(), "log ADD EVENT ERROR: offline");
}

} // namespace
