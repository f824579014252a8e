# The out-of-lives panel in the dark neon skin, counting down.
prefs set skin_id 1
prefs set skin_Neon 1
start
until log Button Multi aktywny
player lives 0
tap online_bt
wait 0.6
tap mode3
wait 4
wait 125
screenshot OUT/online_lives_neon.png
