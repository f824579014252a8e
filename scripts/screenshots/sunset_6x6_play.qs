# Sunset skin, 6x6 with five in a row, in the middle of a match (cross to move).
prefs set skin_id 4
set aiMode false
set board_size 6
set win_line_size 5
load Game
frames 2
tap info_ok_bt
wait 1.4
tap 2:2
tap 3:3
tap 2:3
tap 1:1
tap 3:2
tap 4:4
tap 1:2
wait 1
screenshot OUT/sunset_6x6_play.png
