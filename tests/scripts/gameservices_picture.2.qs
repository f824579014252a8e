# drawn
#! server
# At the next start the picture comes back from the server; choosing the drawn portrait again
# changes the top bar back.
start
until log ICON READY
wait 1
snap portrait 20 46 128 154
tap player_icon_bt
wait 0.6
tap picture_clear_bt
wait 0.5
text picture_feedback
back
wait 1
changed portrait
quit
