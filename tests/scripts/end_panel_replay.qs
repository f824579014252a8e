# PLAY AGAIN after a won level plays that level again; the loss card has no NEXT LEVEL.
set adventure true
set current_level 0
set select_level 1
set ai_mistake_percent 50
load Game
frames 1
tap info_ok_bt
wait 2
put 0 0 o
put 0 1 o
put 0 2 .
put 1 1 x
put 2 2 x
tap 0:2
wait 2.5
visible next_level_bt
tap play_again_bt
until log Check Popups after game
frames 2
scene
get select_level
get current_level
