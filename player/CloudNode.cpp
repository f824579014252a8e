/*
 * Builds database references for a single node under a branch, refusing an unsuitable id before it
 * can become part of a path.
 */
#include "player/CloudNode.h"

#include "match/GameConstants.h"
#include "platform/services/Services.h"

#include <algorithm>

namespace player {

namespace {

// Accepts 1 to 128 characters from a fixed ASCII set: "dev-01" passes, while "a/b" fails on the
// slash and ".." is refused although its dots are allowed characters.
bool plain_segment(const std::string& id) {
    if (id.empty() || id.size() > 128 || id == "." || id == "..") {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.' || c == ':' || c == '@';
    });
}

} // namespace

std::optional<services::DatabaseRef> cloud_node(const std::string& branch, const std::string& id) {
    const std::string& top = match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT;
    // The database is tested first because the reference built below dereferences its pointer.
    if (!services::Services::database() || top.empty() || !plain_segment(id)) {
        return std::nullopt;
    }
    return services::DatabaseRef(*services::Services::database(), top).child(branch).child(id);
}

std::optional<services::DatabaseRef> root_cloud_node(const std::string& branch,
                                                     const std::string& id) {
    if (!services::Services::database() || !plain_segment(id)) {
        return std::nullopt;
    }
    return services::DatabaseRef(*services::Services::database(), branch).child(id);
}

std::string shown_device_id(const std::string& id) {
    // For example, "ab12" becomes "****" and "abcdefgh" becomes "abcdef...".
    return id.size() <= 6 ? std::string(id.size(), '*') : id.substr(0, 6) + "...";
}

} // namespace player
