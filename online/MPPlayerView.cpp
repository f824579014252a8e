/*
 * Shows one seat of an online match: name, rating, picture, mark, turn timer, notice of absence
 * and emoji. Initialize ties the view to a seat, and from then on it compares that seat's actor
 * number with the match's current player or guest to decide what to show. Match events switch the
 * parts on and off, while update rewrites the running numbers each frame. Emojis run apart from
 * this in a routine, with a counter that tells an old showing from the newest.
 */
#include "online/MPPlayerView.h"

#include "online/EmojiArt.h"
#include "online/MPGameController.h"
#include "online/MPLeaderboardManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "ui/skin_look.h"

#include <cmath>
#include <numbers>
#include <string>

namespace online {

namespace {

float elastic_out(float t) {
    // The ends are returned exactly, since the formula only comes near them. Between them it
    // overshoots: at t = 0.15 the sine is 1 and the result is about 1.35, so an emoji grows past
    // its full size before it settles.
    if (t <= 0.0F || t >= 1.0F) {
        return t <= 0.0F ? 0.0F : 1.0F;
    }
    const float c = 2.0F * std::numbers::pi_v<float> / 3.0F;
    return std::pow(2.0F, -10.0F * t) * std::sin((t * 10.0F - 0.75F) * c) + 1.0F;
}

// A player without a profile picture sends a fully transparent one.
bool has_visible_pixel(const engine::Picture& picture) {
    // Pixels are four bytes each with alpha last, so the scan starts at 3 and steps by 4. An empty
    // picture has no visible pixel.
    for (std::size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4) {
        if (picture.rgba[alpha] != 0) {
            return true;
        }
    }
    return false;
}

float elastic_in(float t) {
    return 1.0F - elastic_out(1.0F - t);
}

} // namespace

void MPPlayerView::start() {
    if (MPGameController* gc = Match) {
        listening_.listen(gc->OnTurnSwitched, [this] { on_turn_switched(); });
        // One handler serves all four events because it asks the match for the present state and
        // does not rely on which event came.
        auto show_away = [this] {
            if (away) {
                away->set_active(owner_away());
            }
        };
        listening_.listen(gc->OnOpponentAway, show_away);
        listening_.listen(gc->OnOpponentBack, show_away);
        listening_.listen(gc->OnMatchEnded, show_away);
        listening_.listen(gc->OnOpponentLeft, show_away);
    }
    // Hidden until a turn is known; on_turn_switched shows the timer and selector again for the
    // player to move.
    if (timer) {
        timer->set_active(false);
    }
    if (Selector) {
        Selector->set_active(false);
    }
    if (emojiHolder) {
        emojiHolder->set_active(false);
    }
}

void MPPlayerView::on_destroy() {
    // The handlers capture this view, so they must be gone before it is.
    listening_.stop();
}

void MPPlayerView::Initialize(const std::string& playerName, const MPPlayer& seat) {
    if (name) {
        name->text = playerName;
    }
    // Owner and mark are set before the on_turn_switched call below, which returns early without
    // an owner and draws the mark from fillType.
    viewOwner = seat.player;
    fillType = seat.fillType;
    if (RankingTxt) {
        RankingTxt->text = std::to_string(seat.rating);
    }
    ShowAvatar(playerName, seat.avatar);
    // A badge filled after the turn was given shows it at once.
    on_turn_switched();
}

void MPPlayerView::ShowAvatar(const std::string& playerName, const std::string& avatar) {
    engine::PicturePtr picture = MPLeaderboardManager::ReadTextureFromBytes(avatar);
    // Text that gives no picture and a fully transparent picture are treated alike: both fall back
    // to the initial.
    const bool visible = picture && has_visible_pixel(*picture);
    if (avatarPicture) {
        avatarPicture->picture = visible ? picture : nullptr;
        avatarPicture->game_object().set_active(visible);
    }
    if (avatarImage) {
        const std::string initial = engine::first_character(playerName);
        avatarImage->text = initial.empty() ? "?" : initial;
        // The initial also stays on when the view has no picture widget, as a visible picture
        // would then have nowhere to appear.
        avatarImage->game_object().set_active(!visible || !avatarPicture);
    }
}

void MPPlayerView::GetImage(BoardTileFillType type, bool active) {
    if (!playerImage || type == BoardTileFillType::None) {
        return;
    }
    auto role = type == BoardTileFillType::Cross ? ui::skin_look::part::cross_mark
                                                 : ui::skin_look::part::circle_mark;
    engine::GameObject& mark = playerImage->game_object();
    // An existing look is changed in place, so that repeated turn switches do not pile up
    // components on the mark.
    if (auto* look = mark.get_component<ui::skin_look>()) {
        look->role = role;
    } else {
        mark.add_component<ui::skin_look>().role = role;
    }
    mark.set_active(true);
    // The mark of the player not to move is dimmed.
    mark.rect().scale = active ? engine::Vec2{1.0F, 1.0F} : engine::Vec2{0.8F, 0.8F};
    playerImage->color.a = active ? 1.0F : 0.45F;
}

void MPPlayerView::on_turn_switched() {
    MPGameController* gc = Match;
    if (!gc || !viewOwner) {
        return;
    }
    const auto turn = gc->CurrentTurnPlayer();
    // With no current player this is false, so the mark is dimmed and the timer and selector are
    // hidden.
    const bool mine = turn && turn->actor_number == viewOwner->actor_number;
    GetImage(fillType, mine);
    if (timer) {
        timer->set_active(mine);
    }
    if (Selector) {
        Selector->set_active(mine);
    }
}

bool MPPlayerView::owner_away() const {
    MPGameController* gc = Match;
    const MPPlayer* guest = gc ? gc->GetGuestPlayer() : nullptr;
    // Only the guest's view can report an absence; the local player's view fails the actor number
    // comparison.
    return gc && gc->opponent_away() && viewOwner && guest &&
           guest->player.actor_number == viewOwner->actor_number;
}

void MPPlayerView::update() {
    MPGameController* gc = Match;
    if (gc && away && awayInfo && away->active_self()) {
        // Rounded up, so that 0.2 s left still reads "1s" and 0 appears only when the time is
        // over.
        awayInfo->text = services::translate("Reconnecting") + " " +
                         std::to_string(static_cast<int>(std::ceil(gc->opponent_grace_left()))) +
                         "s";
    }
    // A hidden timer ends the work here, so the view of the player not to move skips the rest.
    if (!gc || !timer || !timer->active_self() || !timerInfo) {
        return;
    }
    const float left = std::max(0.0F, gc->currentTurnTime());
    timerInfo->text = std::to_string(static_cast<int>(std::ceil(left)));
    if (gc->ended()) {
        // No one is to move any more.
        timer->set_active(false);
        if (Selector) {
            Selector->set_active(false);
        }
    }
}

void MPPlayerView::ShowEmoji(const std::string& id) {
    // An unknown id is ignored before anything is cleared, which leaves an emoji already showing
    // in place.
    if (!emojiHolder || !EmojiArt::known(id)) {
        return;
    }
    // A new emoji replaces the one still showing and starts its animation over.
    while (emojiHolder->child_count() > 0) {
        // Detached before it is destroyed, so that child_count falls and the loop ends even if the
        // destruction is carried out later.
        engine::GameObject* old = emojiHolder->child(0);
        old->set_parent(nullptr);
        engine::GameObject::destroy(old);
    }
    EmojiArt::draw(*emojiHolder, id);
    emojiHolder->set_name("emoji_" + id);
    // Scaled to nothing before it is activated, otherwise the emoji could flash at its former size
    // before the routine's first step.
    emojiHolder->rect().scale = {0.0F, 0.0F};
    emojiHolder->set_active(true);
    // Raised before the routine starts, because the routine copies the number as its own and gives
    // up once the two differ.
    ++emoji_shows_;
    stop_all_routines();
    start_routine(emoji_show());
}

// In in 0.75 s with an elastic ease-out, held 2 s, out in 0.5 s with an elastic ease-in.
engine::Routine MPPlayerView::emoji_show() {
    const int show = emoji_shows_;
    // A coroutine lambda reads its captures from the lambda object, so this one must stay a local
    // of emoji_show, whose frame lives on while it is awaited.
    auto scale_over = [this](float seconds, auto ease, bool growing) -> engine::Routine {
        for (float t = 0.0F; t < seconds; t += engine::Time::delta_time()) {
            float k = ease(t / seconds);
            // On the way out, 1 - elastic_in(t) equals elastic_out(1 - t): the entry curve run
            // backwards, swelling to about 1.35 before it shrinks to 0.
            k = growing ? k : 1.0F - k;
            emojiHolder->rect().scale = {k, k};
            co_await engine::next_frame();
        }
    };
    co_await scale_over(0.75F, elastic_out, true);
    // Checked after each wait, so that an older showing cannot resize or hide the emoji that
    // replaced it.
    if (show != emoji_shows_) {
        co_return;
    }
    // The loop stops before t reaches the full time, so its last step is not exactly 1; the held
    // size is set here.
    emojiHolder->rect().scale = {1.0F, 1.0F};
    co_await engine::wait_seconds(2.0);
    if (show != emoji_shows_) {
        co_return;
    }
    co_await scale_over(0.5F, elastic_in, false);
    if (show == emoji_shows_) {
        emojiHolder->set_active(false);
    }
}

} // namespace online
