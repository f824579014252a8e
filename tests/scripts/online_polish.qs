# In Polish: the online ranking and the out-of-lives panel show every text in the player's
# language, none falls back to English.
#! lang pl_PL.UTF-8
#! server
start
until log Button Multi aktywny
player lives 0
tap online_bt
wait 0.6
text mp_ranking_bt
tap mp_ranking_bt
wait 1
text mp_leaderboard_title
text mp_leaderboard_status
back
wait 1
tap mode3
wait 4
visible lives_panel
text lives_title
text one_life_bt
text wait_bt
text counter_txt
quit
