/*
 * Exercises the preference store against real files in the fixture's folder, both directly and
 * through the engine's own store. Each test opens a second store on the same path, or reads the
 * file back, so only what reached the disk counts.
 */
#include "platform/engine/PreferenceStore.h"

#include "EngineFixture.h"
#include "platform/engine/AtomicFile.h"

#include <fstream>
#include <gtest/gtest.h>

class PreferenceStoreTest : public EngineFixture {};

TEST_F(PreferenceStoreTest, MissingKeysReadZeroAndValuesSurviveARestart) {
    auto file = dir_ / "prefs.json";
    {
        engine::PreferenceStore prefs(file);
        EXPECT_EQ(prefs.get_int("never"), 0);
        EXPECT_EQ(prefs.get_float("never"), 0.0F);
        EXPECT_EQ(prefs.get_string("never"), "");
        prefs.set_int("undo_amount", 2);
        prefs.set_float("volume", 0.25F);
        prefs.set_string("name", "Ola");
        ASSERT_TRUE(prefs.save());
    }
    // The first store's scope has ended, so these values can only come from the file.
    engine::PreferenceStore again(file);
    EXPECT_EQ(again.get_int("undo_amount"), 2);
    EXPECT_EQ(again.get_float("volume"), 0.25F);
    EXPECT_EQ(again.get_string("name"), "Ola");
    // A finished save must leave no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(PreferenceStoreTest, EngineWritesChangesAtTheEndOfTheFrame) {
    engine::Prefs::set_int("first_play", 1);
    frames(1);
    engine::PreferenceStore reread(dir_ / "prefs.json");
    EXPECT_EQ(reread.get_int("first_play"), 1);
}

TEST_F(PreferenceStoreTest, UnreadableFileIsKeptAsideAndNeverOverwritten) {
    // An ofstream does not create missing folders, so the folder must exist first.
    std::filesystem::create_directories(dir_);
    auto file = dir_ / "prefs.json";
    std::ofstream(file) << "{\"undo_amount\": 3,"; // torn write
    engine::PreferenceStore prefs(file);
    EXPECT_EQ(prefs.get_int("undo_amount"), 0);
    auto aside = dir_ / "prefs.json.bad-1";
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(*engine::read_file(aside), "{\"undo_amount\": 3,");
}
