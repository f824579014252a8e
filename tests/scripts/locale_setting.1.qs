# The language entry of the links panel switches the menu to Polish at once, with the
# invitation too, and the choice holds at the next start.
start
wait 3.5
text Canvas/menu_ui/quick_game_bt/label
tap more_bt
wait 0.6
text Canvas/more_ui/language_bt/label
tap language_bt
frames 2
language
tap more_bt
wait 0.6
text Canvas/more_ui/language_bt/label
back
wait 0.6
text Canvas/menu_ui/quick_game_bt/label
tap share_bt
clipboard
