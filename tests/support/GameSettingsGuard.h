#pragma once

#include "match/GameConstants.h"

#include <string>
#include <vector>

namespace quorvel_test {

// Keeps every process-wide game setting as it was when made and puts each one back when it
// goes, so that a test may change any of them without leaking into the next test. The numbers
// and switches are the ones the script driver can set (GameConstants::fields()); the texts are
// listed here.
class GameSettingsGuard {
public:
    GameSettingsGuard() {
        for (const auto& f : match::GameConstants::fields()) {
            values_.push_back(f.int_value ? *f.int_value : *f.bool_value ? 1 : 0);
        }
        texts_ = {match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT,
                  match::GameConstants::Interstitial_play_again};
    }
    ~GameSettingsGuard() {
        const auto& fields = match::GameConstants::fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].int_value) {
                *fields[i].int_value = values_[i];
            } else {
                *fields[i].bool_value = values_[i] != 0;
            }
        }
        match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT = texts_[0];
        match::GameConstants::Interstitial_play_again = texts_[1];
    }
    GameSettingsGuard(const GameSettingsGuard&) = delete;
    GameSettingsGuard& operator=(const GameSettingsGuard&) = delete;

private:
    std::vector<int> values_;
    std::vector<std::string> texts_;
};

} // namespace quorvel_test
