# Trying a locked skin while no rewarded video is ready shows the waiting panel, which checks
# again every second while it stays open.
set aiMode false
load Game
frames 1
tap info_ok_bt
wait 0.6
tap change_theme_bt
frames 2
tap Canvas/skins_ui/skin_holder/#1/try_bt
prefs get Try_skin
active reward_ui
wait 1
wait 1
active reward_ui
