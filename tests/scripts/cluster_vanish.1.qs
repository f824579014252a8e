# Two players on different nodes of a cluster play a 3 x 3 match and both games go away the
# moment it is decided: the winner quits right after its last mark, the loser as soon as it
# sees it. The relay counted the match from that mark, so both records on the server hold the
# Elo result (read back through the other node by 3 and 4).
#! cluster
#! node a
#! server-config online_remote_config.json
#! together
#! device first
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
tap cell_1
until active Canvas/local_view/timer 10
tap cell_2
quit
