#! server
#! server-config online_remote_config.json
#! server-ads ads_inventory.json
# A device that believes its player has no lives watches a house video from the out-of-lives
# panel to its end. The video's reward is recorded by the server's ad network, but the server
# holds this account at five lives and gives no sixth: the panel shows the server's five, with
# no more video offered, and PLAY.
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
until log No life for the video 5
frames 2
record
text lives_title
text lives_back_bt
visible one_life_bt
ad records
quit
