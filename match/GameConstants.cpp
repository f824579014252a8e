/*
 * Gives the database address its value and maps setting names to the live static variables, so
 * that a caller holding only a name can read or write a setting. Lookup scans one shared table in
 * order and hands back a pointer into it.
 */
#include "match/GameConstants.h"

#include "match/BuildSettings.h"

namespace match {

const std::string GameConstants::FIREBASE_DATABASE_LINK = build_settings::database_link;

const std::vector<GameConstants::Field>& GameConstants::fields() {
    using G = GameConstants;
    // Built on the first call and never changed, so pointers to its entries stay valid. Each entry
    // sets exactly one of the two pointers, which tells the caller the type: "board_size" has an
    // int pointer and a null bool pointer.
    static const std::vector<Field> all = {
        {"board_size", &G::board_size, nullptr},
        {"win_line_size", &G::win_line_size, nullptr},
        {"before_win_line_size", &G::before_win_line_size, nullptr},
        {"aiMode", nullptr, &G::aiMode},
        {"adventure", nullptr, &G::adventure},
        {"custom_game", nullptr, &G::custom_game},
        {"progress", nullptr, &G::progress},
        {"skin_id", &G::skin_id, nullptr},
        {"CurrentGamePlayed", &G::CurrentGamePlayed, nullptr},
        {"ai_mistake_percent", &G::ai_mistake_percent, nullptr},
        {"ai_oryginal_mistake_percent", &G::ai_oryginal_mistake_percent, nullptr},
        {"ai_adapted_to_the_player", nullptr, &G::ai_adapted_to_the_player},
        {"very_easy_levels", &G::very_easy_levels, nullptr},
        {"ai_random_moves", nullptr, &G::ai_random_moves},
        {"interstitial_main_request_every_x_seconds", &G::interstitial_main_request_every_x_seconds,
         nullptr},
        {"isMultiplayerEnable", nullptr, &G::isMultiplayerEnable},
        {"multiplayerStartLives", &G::multiplayerStartLives, nullptr},
        {"current_level", &G::current_level, nullptr},
        {"select_level", &G::select_level, nullptr},
        {"Player0LiveEvent", nullptr, &G::Player0LiveEvent},
    };
    return all;
}

const GameConstants::Field* GameConstants::field(const std::string& name) {
    for (const auto& f : fields()) {
        // The match is exact and case-sensitive: "aiMode" is found, "aimode" yields null.
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

} // namespace match
