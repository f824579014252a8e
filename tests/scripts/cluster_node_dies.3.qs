# The 6 x 6 match on node b: its creator moves first; the other player never moves, and the
# turn timer gives this one the match after node a died.
#! cluster
#! node b
#! server-config online_remote_config.json
#! together
#! device third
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
tap cell_14
until log Game over: win 20
until visible mp_win_panel 5
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
