# drawn
# Trying a locked skin with no video ready: the waiting panel can be left with its CANCEL, with
# the back key, and gives up by itself after a while; the checks stop each time.
set aiMode false
load Game
frames 1
click 540 1190         # the rules panel's OK
wait 0.6
click 720 110          # the skin list
wait 0.6
click 540 710          # TRY on the second skin
wait 0.6
active reward_ui
snap waiting 0 0 1080 1920
click 540 1260         # CANCEL
wait 0.6
active reward_ui
changed waiting
# No check runs on: the next lines come from the next try.
wait 3
prefs get Try_skin
click 540 710
wait 0.6
active reward_ui
back                   # Escape in the window
wait 0.6
active reward_ui
# The skin list is still there, and the back key closes it too.
active skins_ui
back
wait 0.6
active skins_ui
# Left alone, the wait ends by itself.
click 720 110
wait 0.6
click 540 710
wait 16
active reward_ui
