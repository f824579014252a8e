# A later run: once rated, the request is never queued again.
prefs set sessions_number 2
set aiMode false
set board_size 3
set win_line_size 3
load Game
frames 1
tap info_ok_bt
wait 0.5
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
active rate_ui
scene
