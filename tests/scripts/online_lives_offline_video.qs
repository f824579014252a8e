# A player with no lives, offline, presses the video button of the out-of-lives panel: nothing
# was loaded, so the show says it is not ready, no video is asked for and no life is given.
start
until log Button Multi aktywny
player lives 0
tap online_bt
wait 0.6
tap mode3
until visible lives_panel 10
server stop
# The network check notices within a few seconds.
until log The game's server cannot be reached 20
tap one_life_bt
until log Reward based video ad is not ready yet 5
wait 1
visible lives_panel
text lives_info_txt
record
quit
