# After a restart the spent allowance is still spent: the next match starts with the refill
# button, which says there is no video, and undo does nothing.
set aiMode false
load Game
frames 1
tap info_ok_bt
wait 0.5
prefs get undo_amount
active undo_bt_reward
tap 0:0
tap 1:1
tap undo_bt_reward
board
