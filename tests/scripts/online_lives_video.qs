#! server
#! server-config online_remote_config.json
#! server-ads ads_inventory.json
# A player with no lives watches a house video from the out-of-lives panel: played to its end,
# it gives exactly one life and goes straight back to matchmaking.
start
ad wait
ad close
until log Button Multi aktywny
player lives 0
tap online_bt
wait 0.6
tap mode3
until visible lives_panel 10
visible lives_panel
frames 2
text one_life_bt
tap one_life_bt
ad wait
ad watch
frames 2
record
until log Start Main Game from Rematch 10
quit
