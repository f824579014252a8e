# Trying a locked skin while no rewarded video is loaded or on its way says so at once: no
# waiting panel, no checks, and OK closes the notice.
set aiMode false
load Game
frames 1
tap info_ok_bt
wait 0.6
tap change_theme_bt
frames 2
tap Canvas/skins_ui/skin_holder/#1/try_bt
prefs get Try_skin
wait 0.6
visible no_video_ui
text no_video_txt
active reward_ui
tap no_video_ok_bt
wait 0.6
active no_video_ui
active skins_ui
