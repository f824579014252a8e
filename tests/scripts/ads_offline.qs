# Offline nothing loads: once the game's server has gone, no rewarded video is asked for, the
# refill button and a skin trial say at once that there is no video and grant nothing,
# and no advertisement covers the screen.
set aiMode false
prefs set rate_uishowing 1
start
wait 3.5
scene
server stop
# The network check notices within a few seconds.
until log The game's server cannot be reached 20
load Game
frames 1
tap info_ok_bt
wait 0.5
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
active undo_bt_reward
tap undo_bt_reward
wait 0.6
tap no_video_ok_bt
wait 0.6
tap change_theme_bt
frames 2
tap Canvas/skins_ui/skin_holder/#1/try_bt
wait 16
active reward_ui
skin
prefs get undo_amount
ad banner
