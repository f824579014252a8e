#include "match/GlobalStats.h"

#include "match/GameConstants.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/widgets/Text.h"

#include <cmath>
#include <string>

namespace match {

using engine::Prefs;

void GlobalStats::start() {
    if (Prefs::get_int("Pscore") == 0) {
        Prefs::set_int("Pscore", 0);
    }
    if (Prefs::get_int("Cscore") == 0) {
        Prefs::set_int("Cscore", 0);
    }
}

void GlobalStats::update() {
    bool two_people = !GameConstants::aiMode;
    int first = Prefs::get_int(two_people ? "MultiPlayerOneScore" : "Pscore");
    int second = Prefs::get_int(two_people ? "MultiPlayerTwoScore" : "Cscore");
    if (pscoretxttotal) {
        pscoretxttotal->text = std::to_string(first);
    }
    if (cscoretxttotal) {
        cscoretxttotal->text = std::to_string(second);
    }
    // The ratio always uses the player's and the computer's totals; with both 0 it is not a
    // number, and rounding keeps it so.
    float p = static_cast<float>(Prefs::get_int("Pscore"));
    float c = static_cast<float>(Prefs::get_int("Cscore"));
    total = p / (p + c) * 100.0F;
    total2 = std::nearbyint(total * 100.0F) / 100.0F; // halves to the even neighbour
}

} // namespace match
