# Two players who choose 9 x 9 at the same moment meet: when both found no room and made one
# each, the one in the younger room moves into the older one at its next look.
#! server
#! server-config online_remote_config.json
#! together
#! device first
start
until log Button Multi aktywny
player lives 5
tap online_bt
wait 0.6
tap mode9
until scene MultiPlayerConnecting 5
until log Joined a room! 15
until visible joined_ok_bt 20
text join_info
back
until scene MenuScene 10
quit
