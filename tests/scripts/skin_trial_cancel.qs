# drawn
# Trying a locked skin with no video to show: the notice covers the screen until its OK or the
# back key closes it, and the skin list is still there under it.
set aiMode false
load Game
frames 1
click 540 1190         # the rules panel's OK
wait 0.6
click 720 110          # the skin list
wait 0.6
click 540 710          # TRY on the second skin
wait 0.6
active no_video_ui
snap notice 0 0 1080 1920
click 540 1260         # OK
wait 0.6
active no_video_ui
changed notice
click 540 710
wait 0.6
active no_video_ui
back                   # Escape in the window
wait 0.6
active no_video_ui
# The skin list is still there, and the back key closes it too.
active skins_ui
back
wait 0.6
active skins_ui
