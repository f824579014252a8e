# The server is stopped in the middle of a 3 x 3 match (a clean stop, as for an update) and
# started again at once on its port and database. It saved the room as it stopped and holds it
# again for the grace: both players take their seats back (with a growing pause while it is
# down) and play on, and this one, the room's creator moving first, wins with a row.
# The runner restarts the server after the second mark.
#! server
#! server-config online_remote_config.json
#! together
#! device first
#! server-restart when-log X..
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
online board
until log Connection lost in the match 15
visible Canvas/mp_reconnect_ui/card/reconnect_txt
text Canvas/mp_reconnect_ui/card/reconnect_txt
until log Rejoined the match 20
until active Canvas/local_view/timer 10
tap cell_1
until active Canvas/local_view/timer 20
tap cell_2
until log Game over: win 15
until visible mp_win_panel 5
online board
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
