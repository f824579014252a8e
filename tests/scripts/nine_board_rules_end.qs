# The first nine-board match opens on its rules (any board still in play, what finished boards
# mean); the back key closes them. Won, the match shows the main match's end card below the
# final board, which stays in sight, and its MENU leads to the menu. The rules stay closed in
# the next match; the "?" of the top bar opens them again.
prefs set special_progress 0
load special
frames 2
visible panels/rules_ui
text panels/rules_ui/rules_card/rules_line_4
back
wait 1
visible panels/rules_ui
prefs get nine_board_rules_seen
text Canvas/selector_panel/turn_txt
tap game_board/6/#3
frames 70
tap game_board/6/#6
frames 70
tap game_board/6/#0
frames 70
tap game_board/4/#7
frames 70
tap game_board/0/#2
frames 70
tap game_board/0/#1
frames 70
tap game_board/0/#0
frames 70
tap game_board/8/#8
frames 70
tap game_board/3/#7
frames 70
tap game_board/8/#2
frames 70
tap game_board/8/#5
frames 70
tap game_board/5/#8
frames 70
tap game_board/2/#5
frames 70
tap game_board/3/#8
frames 70
tap game_board/3/#6
wait 3
visible panels/win_panel/end_card/card/play_again_bt
visible game_board/0
text panels/win_panel/end_card/card/title
visible panels/win_panel/end_card/card/totals_txt
click 540 1555         # MENU of the end card
until scene MenuScene
load special
frames 2
visible panels/rules_ui
click 965 110          # the "?" of the top bar
wait 1
visible panels/rules_ui
click 540 1320         # the rules' OK
wait 1
visible panels/rules_ui
