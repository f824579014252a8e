# A win adds one to the winner's total on the panel the match is started from: the first
# player's after two people play, the computer's after it wins a quick game.
load MenuScene
wait 1
tap two_players_bt
wait 1
text Canvas/LocalMultiUi/local_score_totals/first_total
tap local_3x3_bt
until scene Game
frames 1
tap info_ok_bt
wait 0.5
tap 0:0
tap 0:1
tap 1:0
tap 1:1
tap 2:0
wait 2
tap menu_bt
until scene MenuScene
wait 1
text Canvas/LocalMultiUi/local_score_totals/first_total
text Canvas/LocalMultiUi/local_score_totals/second_total
tap local_back_bt
wait 1
tap quick_game_bt
wait 1
set ai_mistake_percent 10
tap quick_3x3_bt
until scene Game
frames 1
wait 2
put 0 0 x
put 0 1 x
put 0 2 .
put 2 2 o
put 2 1 o
tap 1:0
wait 3
tap menu_bt
until scene MenuScene
wait 1
text Canvas/QuickGameUi/quick_score_totals/first_total
text Canvas/QuickGameUi/quick_score_totals/second_total
