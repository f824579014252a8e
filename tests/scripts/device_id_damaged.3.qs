# The next start finds the new id linked to the account.
start
wait 4
player
quit
