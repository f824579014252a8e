# drawn
# The room's creator is killed in the middle of a 3 x 3 match: the other player's badge for it says "Reconnecting" with the seconds of grace left, the match goes on meanwhile, and once the room gives the seat up the other player wins, told that the opponent disconnected.
#! server
#! server-config online_remote_config.json
#! together
#! device second
start
until log Button Multi aktywny
player lives 5
online rating 1000
#! after online_host_gone.1.qs log Online: Waiting for an opponent
tap online_bt
wait 0.6
tap mode3
until scene MultiplayerScene 15
until visible joined_ok_bt 20
wait 0.6
tap joined_ok_bt
wait 0.6
until active Canvas/local_view/timer 15
tap chat_bt
wait 0.5
tap Canvas/chat_panel/emoji_buttons/emoji_smile
#! after online_host_gone.1.qs log Canvas/guest_view/emoji_smile=true
until log Opponent away 10
until visible Canvas/guest_view/away 2
text Canvas/guest_view/away/away_txt
idle 2
screenshot OUT/online_opponent_reconnecting.png
# The room handed the match to this side, which plays on: its mark counts and the turn passes
# to the one away, whose turn then waits for them until the grace is over.
tap cell_0
until log Opponent left the match 15
until visible mp_opponent_left_ui 5
wait 0.6
screenshot OUT/online_opponent_disconnected.png
active Canvas/guest_view/away
text left_txt
text left_rating_txt
text left_lives_txt
online board
online record
tap opponent_left_menu_bt
until scene MenuScene 10
quit
