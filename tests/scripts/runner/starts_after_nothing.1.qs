# starts-after names a script that does not run with this one: refused before anything runs.
#! together
#! starts-after nothing.qs
scene
