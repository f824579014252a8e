/*
 * Creates, checks and stores the device's id. Loading prefers a valid stored id; otherwise it
 * generates one and tries to save it, and a failed save is logged without withholding the id from
 * the caller.
 */
#include "platform/engine/DeviceId.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <random>

namespace engine {

bool DeviceId::valid(std::string_view id) {
    return id.size() == length && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string DeviceId::generate() {
    static const char* hex = "0123456789abcdef";
    std::random_device source; // the kernel's random source
    std::string id;
    while (id.size() < length) {
        // Each draw gives 32 bits, used four at a time from the low end, so four draws make the 32
        // digits.
        auto bits = source();
        for (int i = 0; i < 8 && id.size() < length; ++i, bits >>= 4) {
            id += hex[bits & 15];
        }
    }
    return id;
}

std::string DeviceId::load_or_create(const std::filesystem::path& file) {
    if (file.empty()) {
        return generate();
    }
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        // No more than an id and its line break is ever read, whatever the file's size.
        auto read = read_file(file, length + 1);
        // A failed or over-limit read becomes empty text, which valid() refuses, so it follows the
        // same path as bad content.
        std::string text = read ? *read : std::string();
        // The line break is optional: 32 bare digits are accepted too.
        if (text.size() == length + 1 && text.back() == '\n') {
            text.pop_back();
        }
        if (valid(text)) {
            return text;
        }
        // This must precede the write below, whose rename would replace the old file.
        auto aside = keep_aside(file);
        Log::warning("the device id file holds no valid id; a new id replaces it" +
                     (aside.empty()
                          ? std::string()
                          : " (the old file is kept as " + aside.filename().string() + ")"));
    }
    auto id = generate();
    if (auto written = write_file_atomically(file, id + "\n"); !written) {
        Log::warning("device id not stored: " + written.error());
    }
    return id;
}

} // namespace engine
