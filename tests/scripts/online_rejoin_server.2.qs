# The other player of the match through the server's restart: it takes its seat back too and
# loses to the creator's row, counted once on the server.
#! server
#! server-config online_remote_config.json
#! server-records
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
#! after online_rejoin_server.1.qs log Online: Waiting for an opponent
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
until log Rejoined the match 20
# The creator's next mark gives the turn back here.
until active Canvas/local_view/timer 40
tap cell_4
until log Game over: lose 15
until visible mp_lose_panel 5
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
