# A new player has three undos. Undo takes back the last two marks and gives the move to the
# circle side; with one mark on the board it does nothing.
set aiMode false
load Game
frames 1
tap info_ok_bt
wait 0.5
prefs get first_play
prefs get undo_amount
tap 1:1
tap undo_bt
board
tap 0:0
board
tap undo_bt
board
prefs get undo_amount
# The cleared cells can be pressed again, by the circle side.
tap 1:1
tap 0:0
tap 2:2
board
tap undo_bt
tap 0:1
tap undo_bt
frames 1
prefs get undo_amount
# The allowance is spent: the refill button takes the undo button's place.
active undo_bt
active undo_bt_reward
tap 1:1
tap 1:2
tap undo_bt_reward
board
