# A new player starts the game: the first scene and its loading bar, start-up, "Main", the
# menu; a quick game back to the quick-game panel; the level list, level 1 won, and back to the
# level list with level 2 as the one to play.
start
frames 1
scene
wait 0.1
scene
wait 0.2
scene
wait 3
scene
player
prefs get sessions_number
tap quick_game_bt
wait 0.6
tap quick_3x3_bt
frames 2
scene
tap info_ok_bt
wait 2
# Whatever the computer opened with, set up a row the player completes with the next press.
put 0 0 o
put 0 1 o
put 0 2 .
put 1 1 x
put 2 2 x
tap 0:2
wait 1.5
active win_ui
tap menu_bt
wait 1.2
scene
active QuickGameUi
tap quick_back_bt
wait 0.6
tap levels_bt
wait 0.6
active adventure_ui
active Canvas/adventure_ui/levels_area/page_1/level_1/current
tap level_1
frames 2
scene
get select_level
get progress
wait 2
put 0 0 o
put 0 1 o
put 0 2 .
put 1 1 x
put 2 2 x
tap 0:2
wait 1.5
active win_ui
tap menu_bt
wait 1.2
scene
active adventure_ui
active Canvas/adventure_ui/levels_area/page_1/level_2/current
prefs get current_level
quit
