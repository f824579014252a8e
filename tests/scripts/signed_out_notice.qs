# drawn
# Nobody is signed in to the game services: the achievements and leaderboard buttons say so
# in a notice instead of doing nothing, and OK or the back key closes it. Without the game
# server nobody can be signed in (with it, the game services sign the player in at start).
cloud off
start
wait 3.5
scene
snap menu 0 0 1080 1920
click 450 100          # achievements
wait 0.2
active notice_ui
text notice_line_1
changed menu
click 540 1160         # OK
wait 0.2
active notice_ui
changed menu
click 560 100          # leaderboard
wait 0.2
text notice_line_1
back
wait 0.2
active notice_ui
changed menu
