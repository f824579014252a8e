#pragma once

#include <string>
#include <vector>

namespace match {

// The process-wide game settings: the configuration of the next or current match, the
// computer's tuning (overwritten by the remote values at every menu start), and the cloud
// save's constants. Values live for the whole process; what must survive a restart is kept in
// the preference store by its owner.
struct GameConstants {
    // Cloud save. The database address is a build setting.
    static const std::string FIREBASE_DATABASE_LINK;
    static inline std::string FIREBASE_DATABASE_PLAYER_SAVE_PARENT = "";
    static inline const std::string FIREBASE_DEBUG_USERS_PATH = "Debug";
    static inline const std::string FIREBASE_OPENTEST_USERS_PATH = "OpenTest";
    static inline const std::string FIREBASE_PRODUCTION_USERS_PATH = "Production";

    // The next or current match.
    static inline int board_size = 3;
    static inline int win_line_size = 3;
    static inline int before_win_line_size = 0;
    static inline bool aiMode = true;
    static inline bool adventure = false;
    // The match was set up on the custom game panel (the way back leads there).
    static inline bool custom_game = false;
    static inline bool progress = false;
    static inline int skin_id = 0;
    static inline int CurrentGamePlayed = 0;

    // The computer opponent and the remote values.
    static inline int ai_mistake_percent = 50;
    static inline int ai_oryginal_mistake_percent = 50;
    static inline bool ai_adapted_to_the_player = false;
    static inline std::string Interstitial_play_again = "always";
    static inline int very_easy_levels = 5;
    static inline bool ai_random_moves = false;
    static inline int interstitial_main_request_every_x_seconds = 30;
    static inline bool isMultiplayerEnable = false;
    static inline int multiplayerStartLives = 5;

    // Levels: completed levels, and the level chosen for the next match (from 1).
    static inline int current_level = 0;
    static inline int select_level = 0;

    static inline bool Player0LiveEvent = false;

    // Fields reachable by their code name (the script driver's set/get).
    struct Field {
        std::string name;
        int* int_value = nullptr;
        bool* bool_value = nullptr;
    };
    static const std::vector<Field>& fields();
    static const Field* field(const std::string& name);
};

} // namespace match
