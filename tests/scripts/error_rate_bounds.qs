# Error rates outside 1..100 (a bad remote value, a custom game) never break the computer:
# the rate is clamped where it divides.
set ai_mistake_percent 0
load Game
frames 1
tap info_ok_bt
wait 2
tap 0:0
tap 0:1
tap 0:2
wait 1
set ai_mistake_percent 150
load Game
frames 1
wait 2
tap 2:0
tap 2:1
tap 2:2
wait 1
get ai_mistake_percent
