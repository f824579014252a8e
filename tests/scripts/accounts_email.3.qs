#! device second
# The second device starts again on the account it signed in to, then signs out: the game
# starts over and ends in the menu as a new guest.
start
wait 4
player
tap account_bt
wait 0.6
tap LogOutButton
wait 6
scene
player
quit
