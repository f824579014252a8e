# Losing the focus opens the pause screen with the "FromBackground" interstitial; the board
# cannot be played under it until the player resumes.
set aiMode false
load Game
frames 1
tap info_ok_bt
wait 0.5
visible pause_ui
focus false
visible pause_ui
tap 1:1
focus true
tap resume_bt
visible pause_ui
tap 1:1
board
