#! server
# An achievement whose count was passed unlocks: 19 matches played unlock "PLAY 10 ROUNDS"
# at the menu, and the match that makes them 20 unlocks "PLAY 20 ROUNDS" at its end; each is
# reported once.
prefs set number_all_played_rounds 19
start
until log odblokowano osiagniecie
wait 1
tap two_players_bt
wait 1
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
until log AchivementsName=Play20Rounds
scene
wait 2
tap menu_bt
until scene MenuScene
wait 1
tap local_back_bt
wait 1
tap achievements_bt
wait 1
text Canvas/achievements_ui/achievements_summary
text Canvas/achievements_ui/achievements_list/achievement_1/state
text Canvas/achievements_ui/achievements_list/achievement_2/state
