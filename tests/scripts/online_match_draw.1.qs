# A 3 x 3 match that fills the board with no line: a draw, which changes neither rating, wins, losses nor lives.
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
tap mode3
until scene MultiplayerScene 10
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 10
tap cell_0
until active Canvas/local_view/timer 10
tap cell_2
until active Canvas/local_view/timer 10
tap cell_7
until active Canvas/local_view/timer 10
tap cell_3
until active Canvas/local_view/timer 10
tap cell_8
until log Game over: draw 5
until visible mp_draw_panel 5
online board
online record
active Canvas/mp_board/win_line
tap game_over_menu_bt
until scene MenuScene 10
quit
