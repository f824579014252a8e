#pragma once

#include <string>

namespace match {

// What the match controller asks of the screen around it, which knows the skins, the popups
// and the unlocks: the controller decides when, the screen how. The scene builder wires the
// screen in; without one (tests of the controller alone) these steps are skipped.
class Match_Screen {
public:
    virtual ~Match_Screen() = default;

    // When a level is won: stores the skin it unlocks, if any, and notes it on the controller
    // (skin_unlocked).
    virtual void check_skin_unlock() = 0;
    // Opens the panel of the skin the won level unlocked.
    virtual void skin_unlock_panel_in() = 0;
    // After a match: the queued popups, or the next match when there are none.
    virtual void show_popups() = 0;
    // Puts on the skin a watched video pays for.
    virtual void change_skin_id(int id) = 0;
    // The name of skin `id` for the analytics, or its number when there is no such skin.
    virtual std::string skin_name(int id) const = 0;
};

} // namespace match
