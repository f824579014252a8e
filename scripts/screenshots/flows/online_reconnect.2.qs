# The other player of the match through the server's restart.
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
#! after online_reconnect.1.qs log Online: Waiting for an opponent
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
until log Connection lost in the match 15
visible Canvas/mp_reconnect_ui/card/reconnect_txt
text Canvas/mp_reconnect_ui/card/reconnect_txt
until log Could not rejoin the match 20
until log Away from the match 10
text Canvas/mp_reconnect_ui/card/reconnect_txt
text Canvas/mp_reconnect_ui/card/reconnect_cost_txt
tap reconnect_menu_bt
until scene MenuScene 10
online record
quit
