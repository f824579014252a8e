# Two people on 3x3 play to a position where neither side can complete a line any more,
# with one cell still empty: the match is drawn at once.
set aiMode false
load Game
frames 1
tap info_ok_bt
wait 0.5
tap 0:0
tap 0:1
tap 0:2
tap 1:1
tap 1:0
tap 2:0
tap 2:1
tap 1:2
board
tap 2:2
board
wait 1.3
active draw_ui
prefs get number_all_played_rounds
