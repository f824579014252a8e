# Undo takes back the last two marks: both cells are empty and pressable again, every other
# mark is rebuilt in place, and the circle side is to move.
set aiMode false
set board_size 3
set win_line_size 3
load Game
frames 1
tap info_ok_bt
wait 0.6
tap 0:0
tap 0:1
tap 2:0
tap 1:1
tap 2:2
board
tap undo_bt
frames 1
board
tap 0:0
tap 2:2
tap 1:1
board
