# The winner's phone starts again, now through node b: the record it reads is the one node a
# wrote into the shared database.
#! cluster
#! node b
#! device first
start
until log Save Exist 20
record
quit
