#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Result.h"
#include "ui/screens/ScreenParts.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
class Image;
class InputField;
class Text;
} // namespace engine

namespace ui::screens {

// Where the player chooses their picture: the path of a PNG file on this computer, which the
// game services keep with the player (and show to opponents and on the leaderboards), or the
// drawn portrait again.
class PlayerPicturePanel : public engine::Component {
public:
    engine::GameObject* panel = nullptr;
    engine::Image* preview = nullptr;
    engine::InputField* path = nullptr;
    engine::Text* feedback = nullptr;
    Transitions transitions;

    void open();
    void close();
    void use_file();
    void use_drawn_portrait();

private:
    void show_current();
    void answered(engine::Result<void> result, const std::string& success);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

PlayerPicturePanel& build_player_picture_panel(engine::GameObject* canvas, Transitions transitions);

} // namespace ui::screens
