# A player with no lives picks a board size: the out-of-lives panel counts down to the refill
# in game time (ten minutes, five lives at its end), keeps the counter when the app goes to the
# background, and schedules the refill notification then.
start
until log Button Multi aktywny
player lives 0
tap online_bt
wait 0.6
tap mode3
wait 4
visible lives_panel
text lives_info_txt
text counter_txt
visible wait_bt
wait 300
text counter_txt
pause true
prefs get LivesCounter
notifications
pause false
wait 290
visible wait_bt
text lives_info_txt
wait 12
text lives_info_txt
visible counter_txt
visible wait_bt
prefs get LivesCounter
record
# With lives back, the panel's button plays: matchmaking again on a fresh connection.
text lives_back_bt
tap lives_back_bt
wait 4
quit
