# Three wins in a row, then a loss: the streak counts the wins that followed a win.
set aiMode false
load Game
frames 1
tap info_ok_bt
wait 0.5
put 0 0 o
put 0 1 o
tap 0:2
wait 1.5
prefs get number_win_rounds_in_the_row
tap play_again_bt
frames 1
put 1 0 o
put 1 1 o
tap 1:2
wait 1.5
prefs get number_win_rounds_in_the_row
tap play_again_bt
frames 1
put 2 0 o
put 2 1 o
tap 2:2
wait 1.5
prefs get number_win_rounds_in_the_row
# Now against a careful computer, which opens in the centre and then completes its own row
# after the player's move.
set aiMode true
set ai_mistake_percent 10
tap play_again_bt
frames 1
wait 2
put 0 0 x
put 0 1 x
put 0 2 .
put 1 0 .
put 1 1 o
put 1 2 .
put 2 0 .
put 2 1 .
put 2 2 .
tap 2:2
wait 0.75
board
wait 1.3
active lose_ui
prefs get number_win_rounds_in_the_row
prefs get number_all_played_rounds
prefs get number_all_win
prefs get number_3x3_win
