# The out-of-lives panel: counting down to the refill, then with the lives back.
start
until log Button Multi aktywny
player lives 0
tap online_bt
wait 0.6
tap mode3
wait 4
wait 125
screenshot OUT/online_lives_countdown.png
wait 480
screenshot OUT/online_lives_refilled.png
