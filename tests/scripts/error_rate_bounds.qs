# Error rates outside 1..100 (a bad remote value, a custom game) never break the computer:
# the rate is clamped where it divides. Three taps in one frame are one move: the player's
# circle locks the cells at once, then the computer puts its one cross.
set ai_mistake_percent 0
load Game
frames 1
tap info_ok_bt
wait 2
tap 0:0
tap 0:1
tap 0:2
wait 1
board
set ai_mistake_percent 150
load Game
frames 1
wait 2
tap 2:0
tap 2:1
tap 2:2
wait 1
board
get ai_mistake_percent
