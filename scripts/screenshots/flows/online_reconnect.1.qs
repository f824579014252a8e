# drawn
# The server is stopped in the middle of a 3 x 3 match and started again at once. Its rooms
# live in its memory and do not survive it: both players try to take their seats back (with a
# growing pause while it is down), the new server knows no such place, and the match ends for
# both with the message, what it cost (nothing: the server saw no result) and a way back.
# This one makes the room and moves first; the runner restarts the server after the second mark.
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
screenshot OUT/online_reconnecting.png
visible Canvas/mp_reconnect_ui/card/reconnect_txt
text Canvas/mp_reconnect_ui/card/reconnect_txt
until log Could not rejoin the match 20
until log Away from the match 10
wait 0.5
screenshot OUT/online_reconnect_ended.png
text Canvas/mp_reconnect_ui/card/reconnect_txt
text Canvas/mp_reconnect_ui/card/reconnect_cost_txt
tap reconnect_menu_bt
until scene MenuScene 10
online record
quit
