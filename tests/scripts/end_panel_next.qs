# drawn
# The win panel's "NEXT LEVEL" is a way on: pressed, the next level starts. The undo button
# tells how many undos are left.
set adventure true
set current_level 0
set select_level 1
set ai_mistake_percent 50
load Game
frames 1
click 540 1190         # the rules panel's OK
wait 2
text undo_bt
put 0 0 o
put 0 1 o
put 0 2 .
put 1 1 x
put 2 2 x
tap 0:2
wait 2.5
active win_ui
text play_again_text_var
snap panel 0 0 1080 1920
tap next_level_bt
frames 2
scene
get select_level
changed panel
active win_ui
# In the next level's match: one move each, then an undo.
wait 2
tap 2:0
wait 1.5
click 940 110          # UNDO
frames 1
text undo_bt
