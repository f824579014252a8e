# A new player wins level 1 against the computer, with adaptive difficulty on: the level
# advances and is stored, the next level is chosen, and the computer gets 5 points more careful.
set adventure true
set select_level 1
set ai_adapted_to_the_player true
load Game
frames 1
tap info_ok_bt
wait 2
# Whatever the computer opened with, set up a row the player completes with the next press.
put 0 0 o
put 0 1 o
put 0 2 .
put 1 1 x
put 2 2 x
tap 0:2
wait 1.3
active win_ui
text play_again_text_var
get current_level
get select_level
prefs get current_level
prefs get adapted_mistake_percent
prefs get number_all_win
prefs get number_3x3_win
