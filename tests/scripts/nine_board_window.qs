# drawn
# Nine boards in the window: opened from the menu, a cell pressed with a click (its mark shows
# in that cell's pixels, its neighbour's stay as they were),
# left with the back button while the computer thinks; then a match clicked through to the win
# panel and its MENU.
prefs set nine_board_rules_seen 1   # the rules panel of the first match is its own flow
start
wait 3.5
click 540 1100         # NINE BOARDS
wait 1
scene
snap pressed_cell 70 1260 130 1320
snap next_cell 175 1260 235 1320
pixel 100 1262
click 100 1290         # a cell of the bottom-left board
wait 0.2
visible game_board/6/#0/o
changed pressed_cell
changed next_cell
pixel 100 1262
click 120 80           # back, during the computer's turn
wait 1.5
scene
# The match of the flow nine_board_win, clicked: the player wins with the left column.
prefs set special_progress 0
load special
frames 1
click 100 1395     # 6/#3
frames 70
click 100 1500     # 6/#6
frames 70
click 100 1290     # 6/#0
frames 70
click 540 1165     # 4/#7
frames 70
click 310 620     # 0/#2
frames 70
click 205 620     # 0/#1
frames 70
click 100 620     # 0/#0
frames 70
click 980 1500     # 8/#8
frames 70
click 205 1165     # 3/#7
frames 70
click 980 1290     # 8/#2
frames 70
click 980 1395     # 8/#5
frames 70
click 980 1165     # 5/#8
frames 70
click 980 725     # 2/#5
frames 70
click 310 1165     # 3/#8
frames 70
click 100 1165     # 3/#6
frames 70
wait 2.5
active panels/win_panel
click 540 1555         # MENU
wait 1.5
scene
