# Neon skin, 11x11 with six in a row: a diagonal win line growing towards 5:5.
prefs set skin_id 1
set aiMode false
set board_size 11
set win_line_size 6
load Game
frames 2
tap info_ok_bt
wait 1.4
tap 0:0
tap 0:10
tap 1:1
tap 9:3
tap 2:2
tap 4:8
tap 3:3
tap 7:7
tap 4:4
tap 10:0
tap 5:5
wait 0.5
screenshot OUT/neon_11x11_diagonal.png
