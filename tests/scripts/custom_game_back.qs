# From a custom game the way back leads to the custom game panel, not to the quick game's.
load MenuScene
wait 1
tap custom_game_bt
wait 1
tap custom_play_bt
until scene Game
frames 1
tap info_ok_bt
wait 0.6
tap back_bt
until scene MenuScene
wait 1
visible custom_game_ui
visible QuickGameUi
tap custom_back_bt
wait 1
visible menu_ui
