# Node a of a cluster dies in the middle of a 3 x 3 match it holds: both of that match's players
# lose their rooms connection, try to take their places back until the grace is over (the room
# died with its node), and are told the match ended, with a way back to the menu and no result. A 6 x 6 match on node b goes on to its end meanwhile. The
# runner kills node a once both matches are under way: it waits for the cue ("scene") of the
# second player of each match.
# This one makes the 3 x 3 room on node a and moves first.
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
until log Connection lost in the match 10
until log Could not rejoin the match 20
text Canvas/mp_reconnect_ui/card/reconnect_txt
tap reconnect_menu_bt
until scene MenuScene 10
quit
