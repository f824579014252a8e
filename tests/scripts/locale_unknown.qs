#! lang de_DE.UTF-8
# A system language without a table shows English, and says so once.
start
wait 3.5
language
text Canvas/menu_ui/quick_game_bt/label
