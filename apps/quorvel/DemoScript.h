#pragma once

namespace app {

// A short two-person match that the headless demo plays and prints.
inline constexpr const char* demo_script =
    R"(# A two-person match on 3x3: circles take the left column.
set aiMode false
set board_size 3
set win_line_size 3
start
frames 2
tap info_ok_bt
wait 0.6
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
board
wait 1.5
active win_ui
)";

} // namespace app
