#! server
#! server-ads ads_inventory.json
# A rewarded video watched to its end refills the undo moves and starts a skin trial; one
# closed before its end gives nothing. The server records each impression, and a reward only
# for the videos that played to their end.
set aiMode false
set board_size 3
set win_line_size 3
prefs set rate_uishowing 1
start
ad wait
ad close
wait 3.5
load Game
frames 1
tap info_ok_bt
wait 0.5
# Spend the three undos.
tap 0:0
tap 0:1
tap undo_bt
tap 0:0
tap 0:1
tap undo_bt
tap 0:0
tap 0:1
tap undo_bt
frames 2
prefs get undo_amount
active undo_bt_reward
# Watched to its end: one undo back.
tap undo_bt_reward
ad wait
visible ad_close_bt
wait 1
visible ad_close_bt
text ad_countdown
ad watch
frames 2
prefs get undo_amount
# Spent again, and this time the video is closed after a second.
tap 0:0
tap 0:1
tap undo_bt
frames 2
tap undo_bt_reward
ad wait
wait 1.2
tap ad_close_bt
frames 2
prefs get undo_amount
active undo_bt_reward
# A skin trial for a video watched to its end.
tap change_theme_bt
frames 2
tap Canvas/skins_ui/skin_holder/#1/try_bt
ad wait
# Following the advertisement does not stop the video.
tap ad_action_bt
ad watch
frames 2
skin
ad records
