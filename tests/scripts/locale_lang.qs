#! lang pl_PL.UTF-8
# On a system in Polish the menu starts in Polish.
start
wait 3.5
language
text Canvas/menu_ui/quick_game_bt/label
text Canvas/menu_ui/levels_bt/label
tap more_bt
wait 0.6
text Canvas/more_ui/more_back_bt/label
