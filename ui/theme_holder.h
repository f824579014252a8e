#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Result.h"
#include "ui/skin.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// The ordered skin list; a skin is known everywhere by its index. The list is read from the
// skin data files (assets/skins/NN_name.json, in file-name order) the first time it is needed.
// Skin 0 always exists: without a readable "00_" file it is the built-in skin. A file that
// cannot be read keeps its place in the list with the built-in look under the file's name, so
// that stored indices and unlock keys keep meaning the same skins, and the error is logged.
class theme_holder : public engine::Component {
public:
    static std::vector<skin>& skins();
    // The skin at `index`; an index outside the list (a stale "skin_id") gives skin 0.
    static skin& at(int index);
    static bool contains(int index);

    // Replaces the list with the skins of `folder`; returns the errors of unreadable files.
    static std::vector<std::string> Load_data(const std::filesystem::path& folder);
    // The folder of the shipped skins: $QUORVEL_ASSETS/skins, else the source tree's.
    static std::filesystem::path default_folder();
    // Reads one skin data file.
    static engine::Result<skin> load_file(const std::filesystem::path& file);

    // A window wider or taller than the screen shows the skin's backdrop colour in its bars.
    static void show_backdrop_around(const skin& look);

    // Whether the scene counts as playing the skin (the loading screens only wear it).
    bool report_play = true;

    // Reads "skin_id" and reports which skin is played.
    void start() override;
};

} // namespace ui
