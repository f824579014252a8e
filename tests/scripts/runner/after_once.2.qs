# The second hold waits for a line the other script never prints: the rest does not run.
#! together
#! device two
#! after after_once.1.qs log scene=MenuScene
load MenuScene
#! after after_once.1.qs log scene=MenuScene
scene
