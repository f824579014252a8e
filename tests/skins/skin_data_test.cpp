// Skin data files: the shipped skins, and clear errors for broken ones that lose nothing.
#include "platform/engine/Engine.h"
#include "ui/theme_holder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty skin folder of its own. The loaded skins are shared by the whole
// process, so a test that loads from this folder must not leave its list behind for the next one.
class SkinFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Ids are reused, so
        // the folder is removed before it is made, in case a run that broke off left files there.
        folder_ = fs::temp_directory_path() / ("quorvel-skins-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        // Loading replaces the shared list, so without this a later test would still see the skins
        // of this folder.
        ui::theme_holder::Load_data(ui::theme_holder::default_folder());
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a test calls Load_data.
        std::ofstream(folder_ / name) << text;
    }
    engine::Engine engine_;
    fs::path folder_;
};

TEST(ShippedSkins, EightSkinsThatLookAndSoundDifferent) {
    engine::Engine engine;
    auto errors = ui::theme_holder::Load_data(ui::theme_holder::default_folder());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    const auto& skins = ui::theme_holder::skins();
    ASSERT_GE(skins.size(), 8U);
    EXPECT_EQ(skins[0].skin_name, "Classic");
    // Sets drop duplicates, so a set ends up as large as the skin list only when no two skins
    // share that value.
    std::set<std::string> names;
    std::set<std::string> music;
    std::set<std::string> looks;
    for (const auto& s : skins) {
        names.insert(s.skin_name);
        music.insert(s.music);
        char key[64];
        // Two decimals decide what counts as the same look: 0.501 and 0.502 both give 0.50. With
        // components from 0 to 1 the key is 25 characters (six times four and the slash), well
        // within the buffer.
        std::snprintf(key, sizeof key, "%.2f%.2f%.2f/%.2f%.2f%.2f", s.style.circle.r,
                      s.style.circle.g, s.style.circle.b, s.style.cross.r, s.style.cross.g,
                      s.style.cross.b);
        looks.insert(key);
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix.
        EXPECT_EQ(s.music.rfind("music ", 0), 0U) << s.skin_name;
        EXPECT_EQ(s.o_put.rfind("tone ", 0), 0U) << s.skin_name;
    }
    EXPECT_EQ(names.size(), skins.size());
    EXPECT_EQ(music.size(), skins.size());
    EXPECT_EQ(looks.size(), skins.size());
}

TEST_F(SkinFolder, BrokenFilesAreReportedAndKeepTheirPlace) {
    const std::string good = R"({"name": "Mint", "colors": {"circle": "#00ff88"}})";
    write("00_base.json", R"({"name": "Base", "colors": {}})");
    // The text stops after a comma, so it is not valid JSON and even the name in it is lost: the
    // skin is expected as Broken, not Oops.
    write("01_broken.json", "{\"name\": \"Oops\", ");
    write("02_mint.json", good);
    auto errors = ui::theme_holder::Load_data(folder_);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find("01_broken.json"), std::string::npos) << errors[0];
    const auto& skins = ui::theme_holder::skins();
    ASSERT_EQ(skins.size(), 3U);
    EXPECT_EQ(skins[0].skin_name, "Base");
    // The broken skin keeps index 1 (with the built-in look), so Mint stays skin 2.
    EXPECT_EQ(skins[1].skin_name, "Broken");
    EXPECT_EQ(skins[2].skin_name, "Mint");
    // Green is the middle pair of #00ff88: ff is 255, and 255/255 gives 1.0.
    EXPECT_FLOAT_EQ(skins[2].style.circle.g, 1.0F);
}

TEST_F(SkinFolder, AnEmptyOrMissingFolderStillHasTheBuiltInSkin) {
    // An empty folder is no error but a missing one is; both leave the one built-in skin.
    EXPECT_TRUE(ui::theme_holder::Load_data(folder_).empty());
    ASSERT_EQ(ui::theme_holder::skins().size(), 1U);
    EXPECT_EQ(ui::theme_holder::skins()[0].skin_name, "Classic");
    EXPECT_FALSE(ui::theme_holder::Load_data(folder_ / "nowhere").empty());
    // Index 5 lies outside a list of one, and at() still has to answer with a usable skin.
    EXPECT_EQ(ui::theme_holder::at(5).skin_name, "Classic");
}

TEST(SkinFile, ErrorsNameTheFieldAndWhatIsWrong) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Each text is valid JSON, so the error comes from the skin check and not from the parser.
    // From the shapes cases on, name and colors are present, so a missing required field cannot
    // hide the fault under test.
    const Case cases[] = {
        {R"([1, 2])", "not a JSON object"},
        {R"({"colors": {}})", "name: missing"},
        {R"({"name": "", "colors": {}})", "name: expected a non-empty text"},
        {R"({"name": "A"})", "colors: missing"},
        {R"({"name": "A", "colors": {"circle": "blue"}})", "colors.circle"},
        {R"({"name": "A", "colors": {"cross": "#12345G"}})", "colors.cross"},
        {R"({"name": "A", "colors": {}, "shapes": {"cell": "blob"}})", "shapes.cell"},
        {R"({"name": "A", "colors": {}, "shapes": {"stroke": 3}})", "shapes.stroke"},
        {R"({"name": "A", "colors": {}, "shapes": {"glow": "yes"}})", "shapes.glow"},
        {R"({"name": "A", "colors": {}, "font": "Comic"})", "font"},
        {R"({"name": "A", "colors": {}, "sounds": {"boom": {}}})", "sounds.boom"},
        {R"({"name": "A", "colors": {}, "sounds": {"win": {"freq": "high pitch"}}})",
         "sounds.win.freq"},
        {R"({"name": "A", "colors": {}, "music": {"tempo": [1.5]}})", "music.tempo"},
    };
    for (const Case& c : cases) {
        auto result = ui::skin::from_json(nlohmann::json::parse(c.json), "x.json");
        // Ends the test when a bad file is accepted, because error() is read next.
        ASSERT_FALSE(result) << c.json;
        EXPECT_NE(result.error().find("skin file x.json"), std::string::npos) << result.error();
        EXPECT_NE(result.error().find(c.says), std::string::npos) << result.error();
    }
}

TEST(SkinFile, SoundsBecomeSynthesisDescriptions) {
    auto result = ui::skin::from_json(nlohmann::json::parse(R"({"name": "A", "colors": {},
            "sounds": {"o_put": {"wave": "square", "freq": 660, "notes": [0, 4]}},
            "music": {"tempo": 120, "bass": true}})"),
                                      "a.json");
    ASSERT_TRUE(result) << result.error();
    // The keys come out in alphabetical order, not in the order of the file, where wave stands
    // first. The list [0, 4] becomes 0/4, and in the music line below true becomes 1.
    EXPECT_EQ(result->o_put, "tone freq=660 notes=0/4 wave=square");
    EXPECT_EQ(result->music, "music bass=1 tempo=120");
}

} // namespace
