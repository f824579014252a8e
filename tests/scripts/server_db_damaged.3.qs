# The next start plays on the new database as usual.
start
wait 4
active notice_ui
quit
