# Second start, while the server is down: a quick game from the menu's board button, a skin
# tried (no video is ready: the waiting panel, the skin list and the match are each left with
# the back key), then the nine-board mode from the menu. Every event waits on the device.
#! server
#! server-down
start
wait 4
scene
tap quick_game_bt
wait 0.6
tap quick_3x3_bt
frames 2
scene
tap info_ok_bt
wait 0.6
tap change_theme_bt
wait 0.6
tap Canvas/skins_ui/skin_holder/#1/try_bt
wait 0.6
active no_video_ui
back
wait 0.6
back
wait 0.6
back
wait 1.2
scene
active QuickGameUi
tap quick_back_bt
wait 0.6
tap nine_board_bt
frames 2
scene
tap game_board/4/#4
frames 70
quit
