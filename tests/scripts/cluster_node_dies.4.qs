# The other player of the 6 x 6 match, on node b too; it lets its turn run out.
#! cluster
#! node b
#! server-config online_remote_config.json
#! together
#! device fourth
#! kill-node a when-log scene=MultiplayerScene
start
until log Button Multi aktywny
player lives 5
online rating 1000
# The second player looks for a room once the first one waits in the room it made.
#! after cluster_node_dies.3.qs log Online: Waiting for an opponent
tap online_bt
wait 0.6
tap mode6
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
scene
until log Game over: lose 20
until visible mp_lose_panel 5
online record
tap game_over_menu_bt
until scene MenuScene 10
quit
