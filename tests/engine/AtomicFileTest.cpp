// Bounded reads of data files: a file past its limit is refused by its size before anything
// is read, and one that grows past it while being read is refused too.

#include "platform/engine/AtomicFile.h"

#include "tests/support/TestDataFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(ReadFile, ReadsUpToItsLimitAndRefusesMore) {
    auto dir = quorvel_test::fresh_data_folder("read-file");
    auto write = [&dir](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    EXPECT_EQ(*engine::read_file(write("empty", ""), 4), "");
    EXPECT_EQ(*engine::read_file(write("four", "abcd"), 4), "abcd");
    EXPECT_EQ(*engine::read_file(write("large", std::string(100000, 'x'))),
              std::string(100000, 'x'));

    auto five = engine::read_file(write("five", "abcde"), 4);
    ASSERT_FALSE(five);
    EXPECT_NE(five.error().find("larger than 4 bytes"), std::string::npos) << five.error();
    auto missing = engine::read_file(dir / "missing");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("no such file"), std::string::npos) << missing.error();
    EXPECT_FALSE(engine::read_file(dir));
}

// A 64 MiB file (sparse: it takes no disk) where a data file of a few hundred bytes belongs.
TEST(ReadFile, AHugeDataFileIsRefusedBeforeItIsRead) {
    auto file = quorvel_test::fresh_data_folder("read-file-huge") / "PlayerSave.json";
    std::ofstream(file, std::ios::binary) << "{";
    fs::resize_file(file, 64u << 20);
    auto read = engine::read_file(file);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("larger than " + std::to_string(engine::data_file_limit)),
              std::string::npos)
        << read.error();
}

} // namespace
