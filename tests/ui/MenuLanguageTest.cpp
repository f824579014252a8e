#include "platform/engine/widgets/Text.h"
#include "platform/locale/TableLocalization.h"
#include "platform/services/Services.h"
#include "tests/ui/MenuFixture.h"

namespace ui::testing {
namespace {

class MenuLanguageTest : public MenuFixture {
protected:
    MenuLanguageTest() {
        auto tables = std::make_shared<localisation::TableLocalization>(QUORVEL_LOCALE_DIR);
        tables->set_language("pl");
        services::Services::set_localization(tables);
    }
    ~MenuLanguageTest() override { services::Services::set_localization(nullptr); }
    std::string text(const std::string& path) {
        engine::GameObject* o = find(path);
        auto* t = o ? o->get_component<engine::Text>() : nullptr;
        return t ? t->text : "?";
    }
};

// Every text of the menu and its panels, the ones set when a panel opens too, has its Polish
// text in the shipped tables: a new text without one is logged, and fails here.
TEST_F(MenuLanguageTest, EveryMenuTextIsInPolish) {
    open_menu();
    EXPECT_EQ(text("Canvas/menu_ui/quick_game_bt/label"), "SZYBKA GRA");
    EXPECT_EQ(tap("two_players_bt"), "ok");
    wait(0.6);
    EXPECT_EQ(text("quick_title"), "DWÓCH GRACZY");
    EXPECT_EQ(text("Canvas/more_ui/language_bt/label"), "JĘZYK: POLSKI");
    for (const auto& l : log) {
        if (l.rfind("localisation:", 0) == 0) {
            ADD_FAILURE() << l;
        }
    }
}

} // namespace
} // namespace ui::testing
