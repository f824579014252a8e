#include "services/Play_Game_Services.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/widgets/Image.h"
#include "platform/services/Rooms.h"
#include "platform/services/Services.h"

#include <filesystem>
#include <iterator>

namespace game_services {

using engine::Log;
using services::Services;

namespace {

using Done = std::function<void(engine::Result<void>)>;

// Answers arrive on the main thread, possibly after the component is gone (tests, quit).
Play_Game_Services* alive() {
    return Play_Game_Services::exists() ? Play_Game_Services::Instance() : nullptr;
}

void set_nickname(const std::string& name) {
    if (auto* rooms = Services::rooms()) {
        rooms->set_nickname(name);
    }
}

// The PNG file's bytes, read only when the file is of a size a portrait can come from.
engine::Result<std::string> read_picture_file(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        return engine::Error{"there is no file at " + (path.empty() ? "\"\"" : path)};
    }
    return engine::read_file(path, Play_Game_Services::max_picture_file);
}

} // namespace

void Play_Game_Services::singleton_awake() {
    // The picture widget of this object is the one the menu copies from.
    // It is a model only: this object is not on a screen, so the widget itself is not drawn.
    player_icon = &game_object().add_component<engine::Image>();
    player_icon->sprite = "avatar";
    player_icon->set_enabled(false);
}

// Starting the game services tries to sign the player in; the answer plays the part of the
// SDK's signed-in or sign-in-failed event.
void Play_Game_Services::start() {
    auto* backend = Services::game_services();
    if (!backend) {
        // With no backend the game takes the same way as after a refused sign-in, so the player
        // still gets a nickname.
        on_user_sign_in_failed();
        return;
    }
    backend->sign_in([](engine::Result<services::GamesPlayer> player) {
        if (auto* self = alive()) {
            // The player in the answer is used only as a yes or no; login_to_google_play asks the
            // backend for the details.
            player ? self->on_user_signed_in() : self->on_user_sign_in_failed();
        }
    });
}

void Play_Game_Services::on_user_signed_in() {
    Log::info("User logged in successfully.");
    login_to_google_play();
}

void Play_Game_Services::on_user_sign_in_failed() {
    Log::info("User login failed.");
    random_nickname();
    isLogin = false;
    set_pause_block(false);
}

// Authenticating a player who is already signed in answers at once, as the SDK does.
void Play_Game_Services::login_to_google_play() {
    auto* backend = Services::game_services();
    if (!backend) {
        authenticated(engine::Error{"no game services"});
        return;
    }
    // Covers the usual start, where sign-in has just succeeded, without a second request.
    // Otherwise a new sign-in is sent, and both ways end in authenticated.
    if (auto player = backend->local_player()) {
        authenticated(*player);
        return;
    }
    backend->sign_in([](engine::Result<services::GamesPlayer> player) {
        if (auto* self = alive()) {
            self->authenticated(std::move(player));
        }
    });
}

void Play_Game_Services::authenticated(engine::Result<services::GamesPlayer> player) {
    set_pause_block(true);
    if (player) {
        Log::info("zalogowano");
        // Has to be set before the icon is preloaded, since wait_for_icon gives up when it finds
        // isLogin false.
        isLogin = true;
        preload_player_icon(icon_ready);
        set_nickname(player->display_name);
        // Only sends a request, so the login event below is raised without waiting for the new
        // name.
        adopt_record_name(*player);
        OnPlayGamesLoginSuccess.raise();
    } else {
        Log::info("GPG ( " + player.error() + " )");
        random_nickname();
        isLogin = false;
    }
    set_pause_block(false);
}

// A new game-services player is created as "Player"; it takes the player record's name, so
// that opponents and leaderboards tell players apart.
void Play_Game_Services::adopt_record_name(const services::GamesPlayer& player) {
    auto* backend = Services::game_services();
    std::string name = preferred_name ? preferred_name() : std::string{};
    // Only the default name is replaced, and only by a real one: "Player" with the record name
    // "Rook7" goes on to the update, while a player already called "Rook7" is left alone.
    if (!backend || player.display_name != "Player" || name.empty() || name == "Player") {
        return;
    }
    // The update carries name and picture together, so the current picture is sent along to keep
    // it.
    backend->update_profile(
        name, player.picture_png_base64, [](engine::Result<services::GamesPlayer> updated) {
            if (!updated) {
                Log::warning("The game-services name was not changed: " + updated.error());
                return;
            }
            // Uses the name in the backend's answer, not the one asked for, so rooms show what was
            // stored.
            set_nickname(updated->display_name);
            if (icon_ready) {
                icon_ready->raise();
            }
        });
}

void Play_Game_Services::random_nickname() {
    set_nickname("Player" + std::to_string(engine::Random::range(2, 333)));
}

void Play_Game_Services::set_pause_block(bool blocked) {
    // The guard is optional; while none is set, blocking the pause has no effect.
    if (pause_guard) {
        *pause_guard = blocked;
    }
}

void Play_Game_Services::relogin() {
    if (auto* backend = Services::game_services()) {
        backend->sign_out();
    }
    start_routine(relogin_later());
}

engine::Routine Play_Game_Services::relogin_later() {
    // The new login starts one second after the sign-out, not in the same call.
    co_await engine::wait_seconds(1.0);
    login_to_google_play();
}

// The game's own screens stand for the platform's; the focus change that a platform screen
// would cause is kept from opening the pause screen all the same.
void Play_Game_Services::show_achievements() {
    // Raised before the screen opens, so that a focus change during the opening already finds the
    // pause blocked; the routine lifts it a second later.
    set_pause_block(true);
    if (open_achievements) {
        open_achievements();
    }
    start_routine(unblock_pause_later());
}

void Play_Game_Services::show_leaderboard() {
    set_pause_block(true);
    if (open_leaderboard) {
        open_leaderboard();
    }
    start_routine(unblock_pause_later());
}

engine::Routine Play_Game_Services::unblock_pause_later() {
    co_await engine::wait_seconds(1.0);
    set_pause_block(false);
}

void Play_Game_Services::add_achivements(const std::string& id) {
    auto* backend = Services::game_services();
    // Without a login the unlock is dropped, not kept for later; add_to_leaderboard treats scores
    // the same way.
    if (!isLogin || !backend) {
        return;
    }
    backend->unlock_achievement(id,
                                [](engine::Result<void>) { Log::info("odblokowano osiagniecie"); });
}

void Play_Game_Services::add_to_leaderboard(const std::string& id, std::int64_t score) {
    auto* backend = Services::game_services();
    if (!isLogin || !backend) {
        return;
    }
    backend->submit_score(id, score,
                          [](engine::Result<void>) { Log::info("udalo sie zapisac wynik / GPG"); });
}

std::string Play_Game_Services::get_player_name() {
    auto* backend = Services::game_services();
    if (isLogin && backend) {
        // The backend may have no player even while isLogin is set, so the optional is tested
        // before use. The fallback is the default name, which get_player_id answers with an empty
        // id instead.
        if (auto player = backend->local_player()) {
            return player->display_name;
        }
    }
    return "Player";
}

std::string Play_Game_Services::get_player_id() {
    auto* backend = Services::game_services();
    if (isLogin && backend) {
        if (auto player = backend->local_player()) {
            return player->player_id;
        }
    }
    return {};
}

bool Play_Game_Services::check_icon_availability() const {
    auto* backend = Services::game_services();
    return isLogin && backend && backend->local_player().has_value();
}

void Play_Game_Services::preload_player_icon(engine::Event* callback) {
    // Offline no routine is started, so the callback is not raised either.
    if (!Services::online()) {
        return;
    }
    start_routine(wait_for_icon(callback));
}

engine::Routine Play_Game_Services::wait_for_icon(engine::Event* callback) {
    // Looks again on each frame until the backend has a player. There is no time limit; the ways
    // out are a player arriving or isLogin turning false.
    while (!check_icon_availability()) {
        if (!isLogin) {
            co_return; // signed out while waiting: no picture is coming
        }
        co_await engine::next_frame();
    }
    Log::info("ICON READY");
    // Both the backend and its player can be used unchecked here, because the loop has just tested
    // them and nothing is awaited in between.
    show_picture(Services::game_services()->local_player()->picture_png_base64);
    if (callback) {
        callback->raise();
    }
}

// A picture that does not decode is shown as the drawn portrait; the stored text is left
// as it is, and only its owner can change it.
void Play_Game_Services::show_picture(const std::string& png_base64) {
    if (!player_icon) {
        return;
    }
    player_icon->picture = nullptr;
    player_icon->sprite = "avatar";
    if (png_base64.empty()) {
        return;
    }
    auto picture = engine::decode_portrait(png_base64);
    if (!picture) {
        Log::warning("The player's picture cannot be shown: " + picture.error());
        return;
    }
    player_icon->picture = std::make_shared<const engine::Picture>(std::move(*picture));
}

void Play_Game_Services::set_player_picture(const std::string& path, Done done) {
    // Each failing step from here on reports through done and stops before anything is sent. done
    // is called without a test, so it must not be empty.
    if (!check_icon_availability()) {
        done(engine::Error{"sign in to the game services first"});
        return;
    }
    auto bytes = read_picture_file(path);
    if (!bytes) {
        done(engine::Error{bytes.error()});
        return;
    }
    auto picture = engine::decode_png(*bytes);
    if (!picture) {
        done(engine::Error{picture.error()});
        return;
    }
    // What gets stored is a newly encoded square thumbnail of portrait_side, not the file's own
    // bytes, so the upload does not grow with the chosen file.
    auto png = engine::encode_png(engine::square_thumbnail(*picture, portrait_side));
    if (!png) {
        done(engine::Error{png.error()});
        return;
    }
    store_picture(engine::base64_encode(*png), std::move(done));
}

void Play_Game_Services::clear_player_picture(Done done) {
    if (!check_icon_availability()) {
        done(engine::Error{"sign in to the game services first"});
        return;
    }
    // An empty text means no picture: show_picture then keeps the drawn portrait.
    store_picture({}, std::move(done));
}

void Play_Game_Services::store_picture(const std::string& png_base64, Done done) {
    // The backend is used without a null check, so callers must pass check_icon_availability
    // first. The current name goes along because the update sets name and picture together.
    Services::game_services()->update_profile(
        get_player_name(), png_base64,
        [png_base64, done = std::move(done)](engine::Result<services::GamesPlayer> player) {
            if (!player) {
                done(engine::Error{"the picture could not be stored: " + player.error()});
                return;
            }
            // The widget is updated before the event is raised, so listeners that copy it get the
            // new picture. If the component is gone, the event and done still follow, as the
            // picture has been stored.
            if (auto* self = alive()) {
                self->show_picture(png_base64);
            }
            if (icon_ready) {
                icon_ready->raise();
            }
            done({});
        });
}

void Play_Game_Services::CheckPing() {
    if (!ping) {
        Log::warning("PING: no reachability check is wired");
        return;
    }
    ping([](int milliseconds) {
        if (auto* self = alive()) {
            self->on_ping(milliseconds);
        }
    });
}

void Play_Game_Services::on_ping(int milliseconds) {
    Log::info("PING = " + std::to_string(milliseconds));
    // Zero and negative times count as no connection along with slow ones: 499 goes on to the
    // login, while 500, 0 and -1 stop here.
    if (milliseconds >= 500 || milliseconds <= 0) {
        Log::info("SLOW INTERNET CONNECTION");
        return;
    }
    login_to_google_play();
}

} // namespace game_services
