# The winner's phone starts again: the record read from the server is the match's result.
#! server
#! device first
start
until log Save Exist
record
quit
