// The device id file: a valid id is kept as it is; anything else is moved aside, never read
// whole, and replaced by a fresh id.

#include "platform/engine/DeviceId.h"

#include "platform/engine/AtomicFile.h"
#include "tests/support/TestDataFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using engine::DeviceId;
namespace fs = std::filesystem;

void write_raw(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(DeviceId, AValidIdIsKeptAndANewOneIsPrivateAndRandom) {
    auto dir = quorvel_test::fresh_data_folder("device-id");
    auto file = dir / "device_id";
    auto made = DeviceId::load_or_create(file);
    EXPECT_TRUE(DeviceId::valid(made));
    // The stored form is the id and one line break, while the returned id has none.
    EXPECT_EQ(*engine::read_file(file), made + "\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask leaves only the permission bits: read and write for the owner, nothing for anyone
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(DeviceId::load_or_create(file), made);
    EXPECT_NE(DeviceId::generate(), DeviceId::generate());

    write_raw(file, "0123456789abcdef0123456789abcdef"); // no line break: still valid
    EXPECT_EQ(DeviceId::load_or_create(file), "0123456789abcdef0123456789abcdef");
}

TEST(DeviceId, AnythingElseIsKeptAsideAndReplaced) {
    const std::string valid = "0123456789abcdef0123456789abcdef";
    // The random bytes are built with an explicit length of 5, since they hold a zero byte that
    // would otherwise end the string; with the valid id added the content is 37 bytes long. A
    // valid id inside other content does not count.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"only a line break", "\n"},
        {"empty", ""},
        {"too short", "0123456789abcdef\n"},
        {"upper case", "0123456789ABCDEF0123456789ABCDEF\n"},
        {"random bytes", std::string("\x01\xff\x00 \x7f", 5) + valid},
        {"a valid id with more after it", valid + "\n" + valid + "\n"},
        {"very large", std::string(8 << 20, 'a')},
    };
    for (const auto& c : cases) {
        // Each case needs a folder of its own, so that the count of other files below concerns
        // this case alone.
        auto dir = quorvel_test::fresh_data_folder("device-id-bad");
        auto file = dir / "device_id";
        write_raw(file, c.content);
        auto id = DeviceId::load_or_create(file);
        EXPECT_TRUE(DeviceId::valid(id)) << c.what;
        EXPECT_EQ(*engine::read_file(file), id + "\n") << c.what;
        std::size_t kept = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename() != "device_id") {
                ++kept;
                // The limit is raised to 16 MiB so that the 8 MiB case can be read back and
                // compared byte for byte.
                EXPECT_EQ(*engine::read_file(entry.path(), 16 << 20), c.content) << c.what;
            }
        }
        EXPECT_EQ(kept, 1u) << c.what << ": the old file is kept aside";
    }
}

} // namespace
