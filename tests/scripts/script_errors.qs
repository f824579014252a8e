# Mistakes in a script are reported with their line, and the run ends with status 2.
load Game
frames 1
jump 3
tap no_such_button
wait soon
