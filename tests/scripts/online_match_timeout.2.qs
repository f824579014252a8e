# A 6 x 6 match lost on time: the room's creator (the circle) moves, the other never does, and after 10 s the turn timer gives the match away; the game-over panel left open declares nothing more.
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
# The second player looks for a room once the first one waits in the room it made.
#! after online_match_timeout.1.qs log Online: Waiting for an opponent
tap online_bt
wait 0.6
tap mode6
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
text join_info
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
# The turn timer shows here too: a whole turn, then the master's streamed time.
text Canvas/local_view/timer/timer_txt
until log Game over: lose 15
until visible mp_lose_panel 5
text Canvas/mp_game_over_ui/mp_lose_panel/reason_txt
# No line was completed: no win line (nor its head, a dot in the first cell) is drawn.
active Canvas/mp_board/win_line
online board
online record
idle 11
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
