#pragma once

#include "platform/engine/Component.h"

namespace ui {

// On a menu button: opens the e-mail panel.
class ShowLogIn : public engine::Component {
public:
    void ShowPanel();
};

} // namespace ui
