# Two scripts that each wait for the other: the flow fails at once instead of hanging.
#! together
#! device one
load MenuScene
#! after after_each_other.2.qs log scene=MenuScene
scene
