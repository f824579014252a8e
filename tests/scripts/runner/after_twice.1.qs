# Prints the line the other script waits for twice, a little apart.
#! together
#! device one
load MenuScene
scene
idle 0.5
scene
