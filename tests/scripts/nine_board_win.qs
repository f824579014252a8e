# A nine-board match at level 2 that the player wins with the left column of the master
# board; the win panel comes 2.5 s after the winning move and the level rises to 4.
prefs set nine_board_rules_seen 1   # the rules panel of the first match is its own flow
prefs set special_progress 0
load special
frames 1
active game_board/4/#0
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
# The match is over: the touch blocker stays on, also once the computer's wait has run out.
wait 1.2
tap game_board/4/#4
wait 1.25
active panels/win_panel
wait 0.1
active panels/win_panel
active panels/lose_panel
prefs get special_progress
# Play again starts a new match at the new level.
tap panels/win_panel/end_card/card/play_again_bt
frames 1
scene
