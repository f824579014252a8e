# Against a careful computer (error rate 10) on 3x3: it moves first, 1.5 s after the scene
# starts, in the centre, and answers every move 0.75 s later.
set ai_mistake_percent 10
load Game
frames 1
tap info_ok_bt
wait 1.45
board
wait 0.05
board
tap 0:0
wait 0.7
board
wait 0.05
board
# The player leaves the middle column open and the computer completes it.
tap 0:2
wait 0.75
board
# The match is over: the board takes no more marks.
tap 2:0
wait 1.3
active lose_ui
active win_ui
prefs get number_all_played_rounds
prefs get number_win_rounds_in_the_row
