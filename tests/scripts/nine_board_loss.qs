# A nine-board match at level 8 that the computer wins; the lose panel comes 2.5 s after its
# winning move and the level falls back to 2.
prefs set nine_board_rules_seen 1   # the rules panel of the first match is its own flow
prefs set special_progress 8
load special
frames 1
tap game_board/5/#6
frames 70
tap game_board/4/#6
frames 70
tap game_board/3/#2
frames 70
tap game_board/4/#3
frames 70
tap game_board/6/#1
frames 70
tap game_board/6/#3
frames 70
tap game_board/5/#1
frames 70
tap game_board/3/#5
frames 70
tap game_board/1/#5
frames 70
tap game_board/0/#7
wait 1.05
wait 2.35
active panels/lose_panel
wait 0.2
active panels/lose_panel
prefs get special_progress
