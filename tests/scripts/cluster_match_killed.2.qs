# The other player, on node b, sent to node a to take the place; it loses the match and its game
# dies with the winner's (see .1).
#! cluster
#! node b
#! together
#! device second
#! kill-games when-log Game over: 
start
until log Button Multi aktywny
#! after cluster_match_killed.1.qs log Online: Waiting for an opponent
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
# The script driver hands on what the game printed at the end of each line: this one ends the
# moment the result arrives.
until log Game over: lose 10
until scene MenuScene 30
