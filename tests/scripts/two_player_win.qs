# Two people on one 3x3 board: circles complete the left column.
set aiMode false
set board_size 3
set win_line_size 3
load Game
frames 1
visible info_ui
# The rules panel covers the board until it is dismissed.
tap 0:0
tap info_ok_bt
wait 0.5
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
board
# The match is over: further presses do nothing.
tap 2:2
wait 1.25
active win_ui
wait 0.05
active win_ui
visible next_level_bt   # no next level after a match between two people
