/*
 * Fills the online ranking screen and builds its widgets. Each time the screen opens signed in,
 * the old rows go and a chain of asynchronous requests starts: scores first, then the profiles of
 * their holders, then, if no row is highlighted, the player's own score and rank. Every answer
 * checks a shared token that is replaced when the rows are cleared, so a late one cannot add to a
 * newer list. The free functions at the end build the panel and supply the row template that the
 * manager instantiates for each place.
 */
#include "online/MPLeaderboardManager.h"

#include "online/MPLeaderboardPlayerPrefab.h"
#include "online/MPPlayerView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "services/GameServicesIds.h"
#include "services/Play_Game_Services.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"

#include <algorithm>

namespace online {

using engine::GameObject;
using game_services::Play_Game_Services;
using part = ui::skin_look::part;

std::string MPLeaderboardManager::leaderboard_id() {
    return game_services::ids::leaderboard("Multiplayer");
}

// Keeps the untranslated text in mStatus and puts its translation on the label, so the status is
// recorded even when no label is set.
void MPLeaderboardManager::status(const std::string& text) {
    mStatus = text;
    if (status_txt) {
        status_txt->text = services::translate(text);
    }
}

// The list is read again each time the screen opens signed in: the server changes the
// ratings with every match.
void MPLeaderboardManager::on_enable() {
    if (!Play_Game_Services::isLogin) {
        status("SIGN IN TO THE GAME SERVICES TO SEE THE RANKING");
        return;
    }
    // Must come before Init: the requests sent there hold the token that clear_rows makes. In the
    // other order their answers would arrive with an expired token and be dropped.
    clear_rows();
    Init();
    // The flag only limits the log line to the first opening; the load above runs at every
    // signed-in opening.
    if (!InitComplete) {
        engine::Log::info("Multiplayer Leaderboard Init");
        InitComplete = true;
    }
}

// Answers still on their way for the rows shown before are dropped with them.
void MPLeaderboardManager::clear_rows() {
    // The callbacks hold weak pointers to the old token, so replacing it expires them all at once.
    // The value 0 is not used; only the token's lifetime counts.
    alive_ = std::make_shared<int>(0);
    for (auto* prefab : playerPrefabs) {
        GameObject::destroy(&prefab->game_object());
    }
    // The pointers refer to components of the objects just destroyed, and the size of this list
    // also sets the slot of the next row, so it has to start again from empty.
    playerPrefabs.clear();
}

// The places shown start at 1: the best players, then the player's own place.
void MPLeaderboardManager::Init() {
    auto* backend = services::Services::game_services();
    if (!backend) {
        status("THE GAME SERVICES ARE NOT AVAILABLE");
        return;
    }
    status("LOADING...");
    backend->load_scores(
        leaderboard_id(), 1, numberOfRecords, services::LeaderboardTimeSpan::AllTime,
        services::LeaderboardCollection::Global,
        [this, alive = std::weak_ptr<int>(alive_)](
            engine::Result<std::vector<services::LeaderboardScore>> scores) {
            // Checked before any member is touched, because the screen may have been reopened, or
            // this manager may be gone, by the time the answer comes.
            if (alive.expired()) {
                return;
            }
            if (!scores) {
                engine::Log::warning("Online leaderboard not loaded: " + scores.error());
                status("THE RANKING COULD NOT BE LOADED");
                return;
            }
            OnScoresLoaded(leaderboard_id(), *scores);
        });
}

void MPLeaderboardManager::OnScoresLoaded(const std::string&,
                                          const std::vector<services::LeaderboardScore>& scores) {
    PlaceCounter = 1;
    if (scores.empty()) {
        engine::Log::info("No score loaded.");
        status("NO RATINGS YET");
        return;
    }
    usersIDs.clear();
    for (const auto& s : scores) {
        usersIDs.push_back(s.player_id);
    }
    // The scores are captured by value: the vector passed in belongs to the first answer and need
    // not outlive it, while the profiles arrive later.
    services::Services::game_services()->load_profiles(
        usersIDs, [this, scores, alive = std::weak_ptr<int>(alive_)](
                      engine::Result<std::vector<services::GamesPlayer>> users) {
            if (alive.expired()) {
                return;
            }
            if (!users) {
                engine::Log::warning("Online leaderboard not loaded: " + users.error());
                status("THE RANKING COULD NOT BE LOADED");
                return;
            }
            status("");
            // Goes through the scores, not the profiles, so the rows keep the ranking's order
            // whatever order the profiles come in. A score without a matching profile gets no row.
            for (const auto& s : scores) {
                if (const auto* user = FindUser(*users, s.player_id)) {
                    add_row(*user, s.value, PlaceCounter);
                    ++PlaceCounter;
                }
            }
            // Has to follow the loop, since it looks for a highlighted row among those just added.
            add_own_place();
        });
}

// The result points into `users`, so it is valid only as long as that vector lives unchanged; null
// means the id is not in it.
const services::GamesPlayer*
MPLeaderboardManager::FindUser(const std::vector<services::GamesPlayer>& users,
                               const std::string& userid) {
    auto found = std::find_if(users.begin(), users.end(),
                              [&userid](const auto& u) { return u.player_id == userid; });
    return found == users.end() ? nullptr : &*found;
}

void MPLeaderboardManager::add_row(const services::GamesPlayer& user, std::int64_t score,
                                   int place) {
    GameObject* row = Prefab.instantiate(PrefabParent);
    auto* prefab = row->get_component<MPLeaderboardPlayerPrefab>();
    if (!prefab) {
        return;
    }
    prefab->player_id = user.player_id;
    prefab->local_player_id = Play_Game_Services::get_player_id();
    if (prefab->AvatarImage) {
        // A missing or undecodable picture becomes null here, and CreateSpriteFromTexture then
        // picks a substitute, so the row still gets an image shape.
        auto sprite = CreateSpriteFromTexture(ReadTextureFromBytes(user.picture_png_base64));
        prefab->AvatarImage->picture = sprite.texture;
        prefab->AvatarImage->sprite = sprite.shape;
    }
    prefab->Init(user.display_name, std::to_string(score), place);
    // Rows stack from the top of their container in the order they come.
    const auto index = static_cast<float>(playerPrefabs.size());
    // The index is read before the row is stored, so the first row has 0. With rows 62 high the
    // pitch is 66; in a container 1386 high the top is at 693, so the first row is centred at 693
    // - 33 = 660 and the twenty-first at 693 - 66 * 20.5 = -660, which fills the container
    // exactly.
    const float pitch = row->rect().size.y + 4.0F;
    row->rect().position = {0.0F, PrefabParent->rect().size.y / 2.0F - pitch * (index + 0.5F)};
    playerPrefabs.push_back(prefab);
}

// A player below the list sees their own place after it, with its true number.
void MPLeaderboardManager::add_own_place() {
    const std::string me = Play_Game_Services::get_player_id();
    if (me.empty() || std::any_of(playerPrefabs.begin(), playerPrefabs.end(),
                                  [](const auto* p) { return p->highlighted(); })) {
        return;
    }
    services::Services::game_services()->load_player_centered_scores(
        leaderboard_id(), 1, services::LeaderboardTimeSpan::AllTime,
        services::LeaderboardCollection::Global,
        [this, me, alive = std::weak_ptr<int>(alive_)](
            engine::Result<services::PlayerCenteredScores> around) {
            // A failed or empty answer, or one without a rank, leaves the list as it stands, with
            // no message: the ranking itself has loaded already.
            if (alive.expired() || !around || !around->player_rank || around->scores.empty()) {
                return;
            }
            auto* backend = services::Services::game_services();
            auto player = backend ? backend->local_player() : std::nullopt;
            // A window centred on the player is asked for with one entry; the id is compared so
            // that another player's score is never shown under the local name.
            if (player && around->scores.front().player_id == me) {
                // Takes the rank from the service instead of PlaceCounter: a player ranked 57th
                // gets 57, though the row is placed directly under the last one shown.
                add_row(*player, around->scores.front().value,
                        static_cast<int>(*around->player_rank));
            }
        });
}

// Gives the picture as base64 text of its PNG form, or an empty string when the encoding fails.
std::string MPLeaderboardManager::WriteTextureToBytes(const engine::Picture& image) {
    auto png = engine::encode_png(image);
    return png ? engine::base64_encode(*png) : std::string{};
}

engine::PicturePtr MPLeaderboardManager::ReadTextureFromBytes(const std::string& text) {
    if (text.empty()) {
        return nullptr;
    }
    auto picture = engine::decode_portrait(text);
    return picture ? std::make_shared<const engine::Picture>(std::move(*picture)) : nullptr;
}

// Prefers the given picture, then borrows picture and shape from the first player view that has an
// image, and at last returns no picture with the plain avatar shape.
PictureSprite MPLeaderboardManager::CreateSpriteFromTexture(const engine::PicturePtr& image) {
    if (image) {
        return {image, {0.0F, 0.0F}, "avatar"};
    }
    for (auto* view : engine::SceneManager::find_objects_of_type<MPPlayerView>(true)) {
        if (view->playerImage) {
            return {view->playerImage->picture, {0.0F, 0.0F}, view->playerImage->sprite};
        }
    }
    return {nullptr, {0.0F, 0.0F}, "avatar"};
}

// Copies the pixels into a new picture, so the result does not share the sprite's object.
engine::PicturePtr MPLeaderboardManager::CreateTextureFromSprite(const PictureSprite& sprite) {
    return sprite.texture ? std::make_shared<const engine::Picture>(*sprite.texture) : nullptr;
}

namespace {

// Returns the object it was given, so that creating a widget and giving it its role fit in one
// expression.
GameObject* dressed(GameObject* o, part role) {
    o->add_component<ui::skin_look>().role = role;
    return o;
}

engine::Text* line(GameObject* parent, const std::string& name, const std::string& text,
                   engine::Vec2 position, engine::Vec2 size, float font_size,
                   part role = part::label) {
    GameObject* o = dressed(ui::kit::label(parent, name, text, position), role);
    o->rect().size = size;
    auto* label = o->get_component<engine::Text>();
    label->font_size = font_size;
    return label;
}

// A row: a card, the highlight ring of the local player over it, the place, a crown, the
// picture, the name and the rating.
void build_row(GameObject& row) {
    // Positions are centres measured from the middle of the row, which is 980 wide and so reaches
    // from -490 to 490. The place covers -475 to -365, the crown -358 to -302, the picture -278 to
    // -222, the name -200 to 280 and the rating 300 to 480; widening one means moving its
    // neighbours.
    auto& prefab = row.add_component<MPLeaderboardPlayerPrefab>();
    prefab.Panel = &row.add_component<engine::Image>();
    dressed(&row, part::card);
    GameObject* ring = ui::kit::node(&row, "PlayerPanel", {}, row.rect().size);
    ring->add_component<engine::Image>().sprite = "frame:w=0.08,r=0.2";
    dressed(ring, part::circle);
    prefab.PlayerPanelSprite = ring->get_component<engine::Image>();
    // The ring and the crown start hidden, so a fresh row is plain until something turns them on.
    ring->set_active(false);
    prefab.PlayerIdTxt = line(&row, "PlayerIdTxt", "", {-420.0F, 0.0F}, {110.0F, 60.0F}, 40.0F);
    GameObject* crown = ui::kit::node(&row, "Crown", {-330.0F, 0.0F}, {56.0F, 56.0F});
    prefab.Crown = &crown->add_component<engine::Image>();
    crown->set_active(false);
    GameObject* avatar = ui::kit::node(&row, "AvatarImage", {-250.0F, 0.0F}, {56.0F, 56.0F});
    prefab.AvatarImage = &avatar->add_component<engine::Image>();
    prefab.AvatarImage->sprite = "avatar";
    dressed(avatar, part::portrait);
    prefab.PlayerNameTxt = line(&row, "PlayerNameTxt", "", {40.0F, 0.0F}, {480.0F, 60.0F}, 38.0F);
    prefab.PlayerScoreTxt =
        line(&row, "PlayerScoreTxt", "", {390.0F, 0.0F}, {180.0F, 60.0F}, 40.0F);
}

} // namespace

MPLeaderboardManager& build_online_leaderboard(GameObject* canvas, std::function<void()> back) {
    GameObject* panel = dressed(ui::kit::panel(canvas, "mp_leaderboard_ui", false), part::screen);
    line(panel, "mp_leaderboard_title", "ONLINE RANKING", {0.0F, 780.0F}, {1000.0F, 130.0F}, 80.0F);
    auto& manager = panel->add_component<MPLeaderboardManager>();
    manager.status_txt =
        line(panel, "mp_leaderboard_status", "", {0.0F, 690.0F}, {1000.0F, 60.0F}, 38.0F);
    // Twenty rows and the player's own place below them.
    manager.PrefabParent =
        ui::kit::node(panel, "mp_leaderboard_rows", {0.0F, -10.0F}, {1000.0F, 21 * 66.0F});
    manager.Prefab.name = "MPLeaderboardPlayerPrefab";
    // The height feeds the pitch in add_row: 62 plus the gap of 4 gives the 66 used for the
    // container above, so the two numbers must change together.
    manager.Prefab.rect.size = {980.0F, 62.0F};
    manager.Prefab.build = build_row;
    // Clear of the banner along the bottom edge (86 high) with a margin.
    auto* bt = dressed(ui::kit::button(panel, "mp_leaderboard_back_bt", std::move(back),
                                       {0.0F, -785.0F}, {600.0F, 120.0F}, "BACK"),
                       part::button);
    bt->get_component_in_children<engine::Text>(true)->font_size = 52.0F;
    bt->set_tag(engine::Input::back_tag);
    return manager;
}

} // namespace online
