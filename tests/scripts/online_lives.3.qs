# The next start resumes the kept counter less the time the game was closed (a moment here),
# and refills when that has run out, not a full countdown later.
start
until log Button Multi aktywny
tap online_bt
wait 0.6
tap mode3
wait 4
visible lives_panel
visible wait_bt
wait 450
visible wait_bt
wait 60
text lives_info_txt
visible wait_bt
record
quit
