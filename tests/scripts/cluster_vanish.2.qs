# The second player, on node b, joins the room on node a and loses; it quits at once.
#! cluster
#! node b
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
# It looks for a room once the first player waits in the room it made.
#! after cluster_vanish.1.qs log Online: Waiting for an opponent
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
until active Canvas/local_view/timer 10
tap cell_4
until log Game over: lose 10
quit
