# The share button copies the invitation with the game's store page to the clipboard and says
# so; once the notice is closed and the focus is back, the next share goes through again.
start
wait 3.5
tap share_bt
clipboard
text notice_line_1
text notice_line_3
# The notice covers the menu: the second press reaches nothing.
tap share_bt
focus false
tap notice_ok_bt
focus true
wait 0.1
tap share_bt
