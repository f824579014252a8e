# The player starts the countdown again with no lives, goes back to the menu and closes the
# game in the middle of the countdown: the counter and the time are kept, and the refill
# notification is scheduled on the way out.
start
until log Button Multi aktywny
player lives 0
tap online_bt
wait 0.6
tap mode3
wait 4
visible lives_panel
wait 100
tap lives_back_bt
until scene MenuScene 5
scene
quit
