#! write server/quorvel.db this is not a database
# The built-in server's database is damaged: it is set aside, a fresh one starts, the
# device's copy of the record is published again, and the player is told.
start
wait 4
scene
active notice_ui
text notice_line_1
tap notice_ok_bt
player
quit
