#pragma once

#include "platform/engine/Component.h"

namespace match {

// The pause screen shown when the game comes back after losing focus to something it did not
// cause itself (an interstitial, the share sheet and the game-services sign-in set IsBlocked
// first, so their own focus loss does not count). Its canvas is the pause screen.
class PauseMenager : public engine::Component {
public:
    static inline bool IsBlocked = false;
    bool isPaused = false;

    void on_application_focus(bool focused) override;
    void QuitBt();
    void ResumeBt();
};

} // namespace match
