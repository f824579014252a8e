#include "ui/AppShare.h"

#include "match/PauseMenager.h"
#include "platform/engine/Application.h"
#include "platform/services/Services.h"
#include "tests/ui/MenuFixture.h"
#include "ui/StoreLinks.h"

#include <algorithm>

namespace ui::testing {
namespace {

// The first analytics service's event names, in order.
class EventNames final : public services::Analytics {
public:
    void log_event(const std::string& name, const std::string&,
                   const services::EventValue&) override {
        names.push_back(name);
    }
    void set_current_screen(const std::string&, const std::string&) override {}
    void set_collection_enabled(bool) override {}
    std::vector<std::string> names;
};

class AppShareTest : public MenuFixture {
protected:
    AppShareTest() { services::Services::analytics().attach(events_); }
    ~AppShareTest() override {
        services::Services::analytics().detach(events_);
        match::PauseMenager::IsBlocked = false;
    }
    std::size_t count(const std::string& name) const {
        return static_cast<std::size_t>(
            std::count(events_->names.begin(), events_->names.end(), name));
    }
    std::shared_ptr<EventNames> events_ = std::make_shared<EventNames>();
};

// One share at a time: a second press while the notice (the desktop's share sheet) is up or
// the focus is away does nothing but its log line, and the pause guard is held until the
// share is over, then let go so that the player's own next focus loss pauses the game.
TEST_F(AppShareTest, CopiesTheInvitationOnceAndWaitsForTheNoticeAndTheFocus) {
    open_menu();
    auto* share = find("Menu_Engine")->get_component<AppShare>();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(tap("share_bt"), "ok");
    EXPECT_EQ(engine::Application::clipboard_text(), StoreLinks::invitation());
    EXPECT_NE(StoreLinks::invitation().find("\n" + StoreLinks::game_page()), std::string::npos);
    EXPECT_TRUE(active("notice_ui"));
    EXPECT_TRUE(match::PauseMenager::IsBlocked);
    engine::Application::set_clipboard_text("something else");
    share->ShareText();
    EXPECT_EQ(engine::Application::clipboard_text(), "something else");
    EXPECT_EQ(count("share_with_friends"), 1U);
    EXPECT_EQ(count(services::predefined_event::share), 1U);
    EXPECT_EQ(std::count(log.begin(), log.end(), "SHARE BUTTON CLICK"), 2);

    engine_->dispatch_focus(false);
    EXPECT_EQ(tap("notice_ok_bt"), "ok");
    frames(3);
    EXPECT_TRUE(share->isProcessing);
    EXPECT_TRUE(match::PauseMenager::IsBlocked);
    engine_->dispatch_focus(true);
    frames(2);
    EXPECT_FALSE(share->isProcessing);
    EXPECT_FALSE(match::PauseMenager::IsBlocked);

    share->ShareText();
    EXPECT_EQ(count("share_with_friends"), 2U);
}

} // namespace
} // namespace ui::testing
