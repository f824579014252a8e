# After a restart the menu is still in Polish, the board-size panel's heading too.
start
wait 3.5
language
text Canvas/menu_ui/two_players_bt/label
tap two_players_bt
wait 0.6
text quick_title
back
wait 0.6
tap quick_game_bt
wait 0.6
text quick_title
