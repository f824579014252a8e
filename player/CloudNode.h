#pragma once

#include "platform/services/Database.h"

#include <optional>
#include <string>

namespace player {

// The node `<top>/<branch>/<id>` of the player data in the cloud database, where <top> is the
// build type's node. Nothing when no database is attached, the top node is not set yet, or the
// id is empty or not a single plain path segment: an empty id would address the whole branch
// (every player at once), and one holding '/' would reach somewhere else entirely.
std::optional<services::DatabaseRef> cloud_node(const std::string& branch, const std::string& id);
// The node `<branch>/<id>` at the root of the database, outside the build type's node (where
// the online record lives), with the same checks of the id.
std::optional<services::DatabaseRef> root_cloud_node(const std::string& branch,
                                                     const std::string& id);

// A device id as the log shows it: its first characters only. The id is the device's secret
// (whoever knows it may re-link the device), and logs travel further than the device.
std::string shown_device_id(const std::string& id);

} // namespace player
