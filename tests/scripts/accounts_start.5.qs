# Fifth start: the cloud now holds what the device had (four start-ups before this one).
start
wait 4
player
quit
