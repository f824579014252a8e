# The other player of the 3 x 3 match: connected to node b, sent to node a for the room.
#! cluster
#! node b
#! server-config online_remote_config.json
#! together
#! device second
#! kill-node a when-log scene=MultiplayerScene
start
until log Button Multi aktywny
player lives 5
online rating 1000
# The second player looks for a room once the first one waits in the room it made.
#! after cluster_node_dies.1.qs log Online: Waiting for an opponent
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
scene
until log Connection lost in the match 10
until log Could not rejoin the match 20
text Canvas/mp_reconnect_ui/card/reconnect_txt
tap reconnect_menu_bt
until scene MenuScene 10
quit
