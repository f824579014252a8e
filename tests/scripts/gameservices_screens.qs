#! server
#! seed gameservices_seed.json
#! server-config online_remote_config.json
# The game's own achievements and leaderboard screens and the online ranking show what the
# server holds: three players put there before the game starts, and this device's player
# "Dee", who reaches 10 matches and 7 wins and signs in at start; its new online account has
# played no online match, so the ranking holds the three seeded players only.
prefs set number_all_played_rounds 10
prefs set number_all_win 7
start
until log odblokowano osiagniecie
wait 1
tap achievements_bt
wait 1
text Canvas/achievements_ui/achievements_summary
text Canvas/achievements_ui/achievements_list/achievement_1/name
text Canvas/achievements_ui/achievements_list/achievement_1/state
text Canvas/achievements_ui/achievements_list/achievement_2/state
tap achievements_next_bt
text Canvas/achievements_ui/achievements_page
text Canvas/achievements_ui/achievements_list/achievement_7/name
active Canvas/achievements_ui/achievements_next_bt
back
wait 1
tap leaderboard_bt
wait 1
text Canvas/leaderboards_ui/leaderboards_board
text Canvas/leaderboards_ui/leaderboard_row_1/name
text Canvas/leaderboards_ui/leaderboard_row_1/score
active Canvas/leaderboards_ui/leaderboard_row_1/highlight
text Canvas/leaderboards_ui/leaderboard_row_2/name
text Canvas/leaderboards_ui/leaderboard_row_2/score
active Canvas/leaderboards_ui/leaderboard_row_2/highlight
text Canvas/leaderboards_ui/leaderboard_row_3/name
active Canvas/leaderboards_ui/leaderboard_row_5
# The 3 x 3 board: one seeded player, and this device's player with no win there.
tap leaderboards_next_bt
wait 1
text Canvas/leaderboards_ui/leaderboards_board
text Canvas/leaderboards_ui/leaderboard_row_1/name
text Canvas/leaderboards_ui/leaderboard_row_2/name
text Canvas/leaderboards_ui/leaderboard_row_2/score
active Canvas/leaderboards_ui/leaderboard_row_3
back
wait 1
tap online_bt
wait 0.6
tap mp_ranking_bt
until visible Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#2 10
wait 1
text Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#0/PlayerIdTxt
text Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#0/PlayerNameTxt
text Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#0/PlayerScoreTxt
active Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#0/Crown
active Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#0/PlayerPanel
text Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#2/PlayerIdTxt
text Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#2/PlayerNameTxt
text Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#2/PlayerScoreTxt
active Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#2/Crown
active Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#2/PlayerPanel
# Back and in again: the rows are not added twice.
back
wait 1
tap mp_ranking_bt
wait 1
text Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#2/PlayerNameTxt
until hidden Canvas/mp_leaderboard_ui/mp_leaderboard_rows/#3 1
back
wait 1
back
wait 1
scene
quit
