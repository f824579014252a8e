# The server's record has lost its last life, but this game counts five all the same (as a
# modified one that skips its own count would): the relay refuses it a rated match, and the
# player reads why and when lives come back, with a way back to the menu.
#! server
#! server-lives-out
start
until log Save Exist 20
until log Button Multi aktywny 20
player lives 5
tap online_bt
wait 0.6
tap mode3
until log Online play stopped: No lives left: back in 20
until visible cancel_bt 5
tap cancel_bt
until scene MenuScene 10
quit
