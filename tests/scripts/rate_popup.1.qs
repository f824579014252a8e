# The rating request after the second finished match of a run: play again opens it instead
# of the next match; LATER (here by the back key) brings it back five matches later.
prefs set sessions_number 1
set aiMode false
set board_size 3
set win_line_size 3
load Game
frames 1
tap info_ok_bt
wait 0.5
# Match 1: nothing is due yet.
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
active rate_ui
# Match 2: play again opens the request; the match screen stays behind it.
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
visible rate_ui
# It covers the match screen: the back arrow under it does not take presses.
click 110 110
# A pause while it is up covers it, and RESUME (the back key) comes back to it.
focus false
frames 2
visible resume_bt
back
wait 0.6
visible resume_bt
visible rate_ui
back
wait 1
active rate_ui
prefs get rate_us_session_to_show
prefs get rate_uishowing
# Match 3
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
active rate_ui
# Match 4
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
active rate_ui
# Match 5
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
active rate_ui
# Match 6
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
active rate_ui
# Match 7: due again; RATE opens the store page and ends it for good.
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 1.5
tap play_again_bt
wait 1
visible rate_ui
tap rate_ui_yes_bt
wait 1
active rate_ui
prefs get rate_uishowing
scene
