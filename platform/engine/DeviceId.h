#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The device's id: 32 lower-case hexadecimal digits (128 random bits), made once per data
// folder and kept in its "device_id" file. It is a secret as much as a name: the server keys
// the device's link to an account by it, so whoever knows it can act as the device.
class DeviceId {
public:
    static constexpr std::size_t length = 32;

    static bool valid(std::string_view id);
    static std::string generate();

    // The id kept in `file` (one line), or a new one written there. A file that holds anything
    // else (empty, cut short, other bytes, far too long) is moved aside for inspection and
    // replaced; only the first bytes of it are ever read. With an empty path nothing is kept.
    static std::string load_or_create(const std::filesystem::path& file);
};

} // namespace engine
