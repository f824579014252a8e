start
wait 4
scene
player
prefs get sessions_number
quit
