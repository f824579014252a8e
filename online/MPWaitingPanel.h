#pragma once

#include "platform/engine/Component.h"

namespace online {

// The panel the room's creator sees until an opponent comes; the screen shows and hides it.
// It carries the way back (cancel) and a spinner.
class MPWaitingPanel final : public engine::Component {};

} // namespace online
