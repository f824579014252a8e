# A short two-person match played through the window path (on SDL's offscreen video driver
# in the tests), with a screenshot of the won board.
set aiMode false
set board_size 3
set win_line_size 3
load Game
frames 2
tap info_ok_bt
wait 1.4
tap 0:0
tap 0:1
tap 1:1
tap 0:2
tap 2:2
wait 1
screenshot SHOT
board
