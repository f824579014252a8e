# Two players connected to different nodes of a cluster meet and play a whole 3 x 3 match. The
# room's creator, on node a, plays first (the circle) and wins with a row.
#! cluster
#! node a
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
tap cell_1
until active Canvas/local_view/timer 10
tap cell_2
until log Game over: win 5
until visible mp_win_panel 5
online board
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
