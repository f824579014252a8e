# A 6 x 6 match lost on time: the room's creator (the circle) moves, the other never does, and after 10 s the turn timer gives the match away; the game-over panel left open declares nothing more.
#! server
#! server-config online_remote_config.json
#! together
#! device first
start
until log Button Multi aktywny
player lives 5
online rating 1000
online seat first
tap online_bt
wait 0.6
tap mode6
until scene MultiplayerScene 10
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 10
text Canvas/local_view/timer/timer_txt
tap cell_14
until active Canvas/guest_view/timer 5
until log Game over: win 15
until visible mp_win_panel 5
# No line was completed: no win line (nor its head, a dot in the first cell) is drawn.
active Canvas/mp_board/win_line
online record
# Longer than a turn: nothing further is decided.
idle 11
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
