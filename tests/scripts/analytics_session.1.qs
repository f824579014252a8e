# One player's whole session, checked at the backend: the events the game makes reach the
# server once each, in order, although the server is down for part of it. First start, with
# the server up: the menu, level 1 won, the next level, level 2 lost.
#! server
start
wait 4
scene
tap levels_bt
wait 0.6
tap level_1
frames 2
tap info_ok_bt
wait 2
put 0 0 o
put 0 1 o
put 0 2 .
put 1 1 x
put 2 2 x
tap 0:2
wait 1.5
active win_ui
tap next_level_bt
wait 2
# Level 2, lost to a computer that makes no mistakes and completes its row.
set very_easy_levels 0
set ai_mistake_percent 0
put 0 0 x
put 0 1 x
put 0 2 .
put 1 1 o
put 2 2 .
tap 2:0
wait 2.1
active lose_ui
tap play_again_bt
wait 1
quit
