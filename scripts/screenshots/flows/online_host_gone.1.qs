# drawn
# The room's creator is killed in the middle of a 3 x 3 match: the other player's badge for it says "Reconnecting" with the seconds of grace left, the match goes on meanwhile, and once the room gives the seat up the other player wins, told that the opponent disconnected.
#! server
#! server-config online_remote_config.json
#! together
#! device first
#! kill-games when-log Canvas/guest_view/emoji_smile=true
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
tap cell_4
# The other player's emoji says the mark has reached it; then the game is killed, in the
# other player's turn: no leave, no result sent.
until visible Canvas/guest_view/emoji_smile 10
visible Canvas/guest_view/emoji_smile
idle 30
