# The board-size panels show the score totals of their kind of match: the player's and the
# computer's on the quick game, the two people's on the two-player panel.
prefs set Pscore 7
prefs set Cscore 3
prefs set MultiPlayerOneScore 4
prefs set MultiPlayerTwoScore 9
load MenuScene
wait 1
tap quick_game_bt
wait 1
text Canvas/QuickGameUi/quick_score_totals/first_total
text Canvas/QuickGameUi/quick_score_totals/second_total
tap quick_back_bt
wait 1
tap two_players_bt
wait 1
text Canvas/LocalMultiUi/local_score_totals/first_total
text Canvas/LocalMultiUi/local_score_totals/second_total
