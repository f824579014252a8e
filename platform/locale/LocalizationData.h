#pragma once

#include "platform/engine/Result.h"
#include "platform/locale/LocalizationItem.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace localisation {

// A language table as kept in its data file (assets/locale/CODE.json):
//
//   {"language": "POLSKI",
//    "items": [
//      {"key": "QUICK GAME", "value": "SZYBKA GRA"},
//      ...]}
//
// `language` is the language's own name for itself, shown in the settings. A table is read
// whole or not at all: any fault is an error naming the file and the item, so that a bad edit
// never half-translates the interface.
struct LocalizationData {
    // Bounds on what a table may make the game read and hold.
    static constexpr std::size_t max_file_bytes = 256 * 1024;
    static constexpr std::size_t max_items = 4096;
    static constexpr std::size_t max_text_bytes = 256;

    std::string language;
    std::vector<LocalizationItem> items;

    static engine::Result<LocalizationData> parse(std::string_view json);
    static engine::Result<LocalizationData> load(const std::filesystem::path& file);
};

} // namespace localisation
