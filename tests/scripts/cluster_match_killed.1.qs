# Two players on different nodes of a cluster play a 3 x 3 match, won with a row by the room's
# creator on node a, where the room is; both phones die (SIGKILL, not a quit) the moment the
# last mark is played. The room's node decided the result from the mark its relay passed on and
# wrote it into the database the nodes share: the restarts that follow, through node b, find
# exactly the Elo result in both records, and the loser's life gone.
#! cluster
#! node a
#! server-config online_remote_config.json
#! together
#! device first
#! kill-games when-log Game over: 
start
until log Button Multi aktywny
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
until scene MenuScene 30
