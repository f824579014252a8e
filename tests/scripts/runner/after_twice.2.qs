# Held twice on the same line of the other script: each hold takes a line of its own.
#! together
#! device two
#! after after_twice.1.qs log scene=MenuScene
load MenuScene
#! after after_twice.1.qs log scene=MenuScene
scene
