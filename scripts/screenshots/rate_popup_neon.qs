# The rating request after the second finished match, in the neon skin.
prefs set sessions_number 1
prefs set skin_id 1
set aiMode false
set board_size 3
set win_line_size 3
load Game
frames 2
tap info_ok_bt
wait 1
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
screenshot OUT/neon_rate_popup.png
