/*
 * Writes language tables into a fresh folder, builds the localisation from it and checks both the
 * texts returned and the lines logged. Lookups go from the chosen language to English and then to
 * the term itself, and gaps are reported through the engine's log, which the fixture collects.
 * Tables have to be on disk before the object is built, because its problems are already known
 * right after construction. The last tests go through the global service and the shipped tables.
 */
#include "platform/locale/TableLocalization.h"

#include "platform/engine/Engine.h"
#include "platform/locale/LocalizationData.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "tests/support/TestDataFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using localisation::TableLocalization;

constexpr const char* english = R"({"language": "ENGLISH", "items": [
    {"key": "QUICK GAME", "value": "QUICK GAME"},
    {"key": "BACK", "value": "BACK"},
    {"key": "ONLY ENGLISH", "value": "ONLY ENGLISH"}]})";
// Leaves out ONLY ENGLISH on purpose, so that the fallback to English has a term to work on.
constexpr const char* polish = R"({"language": "POLSKI", "items": [
    {"key": "QUICK GAME", "value": "SZYBKA GRA"},
    {"key": "BACK", "value": "WSTECZ"}]})";

// A folder of language tables and an engine whose log the test reads.
class Tables : public ::testing::Test {
protected:
    Tables() : dir_(quorvel_test::fresh_data_folder("locale")) {
        // Added before a test builds its tables, so that lines logged during their construction
        // are caught too.
        engine_.log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
    }
    ~Tables() override {
        // The service registry is global: without this reset it would keep a test's tables alive
        // into later tests.
        services::Services::set_localization(nullptr);
        fs::remove_all(dir_);
    }
    void write(const std::string& file, const std::string& text) {
        std::ofstream(dir_ / file) << text;
    }
    // Counts the log lines containing the given part, so that a test can tell one report from
    // several.
    std::size_t logged(const std::string& part) const {
        return static_cast<std::size_t>(std::count_if(
            log_.begin(), log_.end(), [&](auto& l) { return l.find(part) != std::string::npos; }));
    }

    fs::path dir_;
    engine::Engine engine_;
    std::vector<std::string> log_;
};

TEST_F(Tables, TranslatesAndFallsBackToEnglishLoggingEachMissingTermOnce) {
    write("en.json", english);
    write("pl.json", polish);
    TableLocalization tables(dir_);
    EXPECT_TRUE(tables.problems().empty());
    EXPECT_EQ(tables.languages(), (std::vector<std::string>{"en", "pl"}));
    EXPECT_EQ(tables.language_name("pl"), "POLSKI");
    ASSERT_TRUE(tables.set_language("pl"));
    EXPECT_EQ(tables.translate("QUICK GAME"), "SZYBKA GRA");
    // Repeats the lookups, since the log must hold one line per term and not one per call.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tables.translate("ONLY ENGLISH"), "ONLY ENGLISH");
        EXPECT_EQ(tables.translate("IN NO TABLE"), "IN NO TABLE");
    }
    EXPECT_EQ(logged("no pl text for \"ONLY ENGLISH\"; showing it in English"), 1U);
    EXPECT_EQ(logged("no pl text for \"IN NO TABLE\"; showing it as written"), 1U);
    // Back in English, a term no table has is said once more, for English.
    ASSERT_TRUE(tables.set_language("en"));
    EXPECT_EQ(tables.translate("BACK"), "BACK");
    tables.translate("IN NO TABLE");
    tables.translate("IN NO TABLE");
    EXPECT_EQ(logged("\"IN NO TABLE\" is in no table"), 1U);
    // A language without a table is refused, and the current one stays in force.
    EXPECT_FALSE(tables.set_language("de"));
    EXPECT_EQ(tables.language(), "en");
}

TEST_F(Tables, AMalformedTableIsAnErrorAndEnglishStays) {
    write("en.json", english);
    write("pl.json", R"({"language": "POLSKI", "items": [{"key": "BACK"}]})");
    TableLocalization tables(dir_);
    ASSERT_EQ(tables.problems().size(), 1U);
    // The problem names the file as well as the place in it, and the same fault is also logged
    // once.
    EXPECT_NE(tables.problems()[0].find("pl.json: items[0]: no text \"value\""), std::string::npos)
        << tables.problems()[0];
    EXPECT_EQ(logged("pl.json: items[0]"), 1U);
    EXPECT_EQ(tables.languages(), (std::vector<std::string>{"en"}));
    EXPECT_FALSE(tables.set_language("pl"));
    EXPECT_EQ(tables.translate("QUICK GAME"), "QUICK GAME");
}

TEST_F(Tables, WithoutAnEnglishTableTermsShowAsWritten) {
    write("en.json", "{ not json");
    write("pl.json", polish);
    TableLocalization tables(dir_);
    // The unreadable English table does not stop the Polish one from loading, as the switch below
    // shows.
    EXPECT_EQ(tables.problems().size(), 2U);
    EXPECT_EQ(logged("no English table"), 1U);
    ASSERT_TRUE(tables.set_language("pl"));
    EXPECT_EQ(tables.translate("BACK"), "WSTECZ");
    // Polish lacks this term and there is no English table to fall back on, so the term itself is
    // returned.
    EXPECT_EQ(tables.translate("ONLY ENGLISH"), "ONLY ENGLISH");
}

TEST_F(Tables, ATooLargeTableIsNotRead) {
    write("en.json", english);
    // Blanks alone are not valid JSON either, so the size message below shows that the size is
    // checked before parsing.
    write("pl.json", std::string(localisation::LocalizationData::max_file_bytes + 1, ' '));
    TableLocalization tables(dir_);
    ASSERT_EQ(tables.problems().size(), 1U);
    EXPECT_NE(tables.problems()[0].find("larger than"), std::string::npos);
}

// The game's own calls: the service when wired, the term itself otherwise, and never a
// lookup for texts that are not words.
TEST_F(Tables, TranslateGoesThroughTheWiredServiceForWordsOnly) {
    // No service is wired yet, so the term comes back unchanged.
    EXPECT_EQ(services::translate("QUICK GAME"), "QUICK GAME");
    write("en.json", english);
    write("pl.json", polish);
    auto tables = std::make_shared<TableLocalization>(dir_);
    tables->set_language("pl");
    services::Services::set_localization(tables);
    EXPECT_EQ(services::translate("QUICK GAME"), "SZYBKA GRA");
    // These texts hold no letters; they must come back as they are and leave no localisation line
    // in the log.
    for (const char* not_words : {"", "0", "3 : 1", "\u2605", "\u2713"}) {
        EXPECT_EQ(services::translate(not_words), not_words);
    }
    EXPECT_EQ(logged("localisation"), 0U);
}

// The tables the game ships: all readable, and Polish has a text for every English term.
TEST_F(Tables, TheShippedTablesAreCompleteInPolish) {
    TableLocalization tables(QUORVEL_LOCALE_DIR);
    EXPECT_TRUE(tables.problems().empty());
    // Loaded a second time on its own to get the list of English keys to try.
    auto en = localisation::LocalizationData::load(fs::path(QUORVEL_LOCALE_DIR) / "en.json");
    ASSERT_TRUE(en) << en.error();
    ASSERT_TRUE(tables.set_language("pl"));
    for (const auto& item : en->items) {
        tables.translate(item.key);
    }
    // Each key missing from the Polish table would have logged such a line, so zero means that
    // none is missing.
    EXPECT_EQ(logged("no pl text"), 0U);
}

} // namespace
