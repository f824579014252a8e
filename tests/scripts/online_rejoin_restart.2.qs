# The other player of the match: it sees the creator go and come back, and loses to its row.
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
#! after online_rejoin_restart.1.qs log Online: Waiting for an opponent
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
tap cell_3
# The creator is killed and started again; its next mark gives the turn back here.
until active Canvas/local_view/timer 40
online board
tap cell_4
until log Game over: lose 15
until visible mp_lose_panel 5
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
