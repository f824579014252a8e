# Prints the line the other script waits for only once.
#! together
#! device one
load MenuScene
scene
