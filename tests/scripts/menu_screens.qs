# drawn
# Every menu screen, opened with a click where it is drawn and left by its way back (its BACK
# button, or the back key), each press changing what the player sees.
start
wait 3.5
scene
snap menu 0 0 1080 1920
click 540 560          # QUICK GAME
wait 0.6
active QuickGameUi
changed menu
click 540 1560         # BACK
wait 0.6
active QuickGameUi
changed menu
click 540 740          # TWO PLAYERS
wait 0.6
active LocalMultiUi
back                   # Escape in the window
wait 0.6
active LocalMultiUi
click 540 920          # LEVELS
wait 0.6
active adventure_ui
back
wait 0.6
active adventure_ui
click 540 1460         # CUSTOM GAME
wait 0.6
active custom_game_ui
# The board-size slider follows a finger dragged along it.
text board_txt
snap board_value 840 500 980 580
drag 300 540 1000 540
text board_txt
changed board_value
click 540 1560         # BACK
wait 0.6
active custom_game_ui
active menu_ui
changed menu
# On the main menu itself the back key has nothing to close.
back
