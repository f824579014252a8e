#include "online/MPCallBuffer.h"

#include "platform/protocol/MatchReferee.h"
#include "platform/services/Services.h"

namespace online {

namespace {

using R = rooms::MatchReferee;
constexpr std::string_view held_calls[] = {R::SetPlayers,     R::SetPlayerData, R::ShowJoinInfo,
                                           R::SetPlayerReady, R::StartGame,     R::SetButton,
                                           R::SetTurn,        R::PlayerWon,     R::Draw};

} // namespace

void MPCallBuffer::Hold(services::Rooms& rooms, int view) {
    Take();
    rooms_ = &rooms;
    for (std::string_view name : held_calls) {
        bindings_.push_back(
            rooms.bind_call(view, std::string(name), [n = std::string(name)](const auto& call) {
                // A room of the game sees a few dozen calls before its scene is up; anything
                // beyond that is not an honest peer's and is not kept.
                constexpr std::size_t most = 64;
                if (held_.size() < most) {
                    held_.emplace_back(n, call);
                }
            }));
    }
}

std::vector<MPCallBuffer::Held> MPCallBuffer::Take() {
    // The service may have been replaced (or gone) since: its bindings went with it.
    if (rooms_ && rooms_ == services::Services::rooms()) {
        for (int binding : bindings_) {
            rooms_->unbind_call(binding);
        }
    }
    rooms_ = nullptr;
    bindings_.clear();
    return std::exchange(held_, {});
}

} // namespace online
