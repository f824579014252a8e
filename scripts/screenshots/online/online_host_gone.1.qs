# The room's creator, killed mid-match; online_host_gone.2.qs shows what the other player sees.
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
until visible Canvas/guest_view/emoji_smile 10
visible Canvas/guest_view/emoji_smile
idle 30
