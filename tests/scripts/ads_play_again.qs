# Play again asks for the "PlayAgain" interstitial, before and after its 120 s cooldown. The
# built-in server's house inventory is empty, so nothing ever loads: each request asks for a
# load again, nothing shows and the next match starts.
set aiMode false
set board_size 3
set win_line_size 3
prefs set rate_uishowing 1
start
wait 3.5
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
scene
wait 121
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
scene
