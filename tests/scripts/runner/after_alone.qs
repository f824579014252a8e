# A barrier on a script that does not run at the same time: refused before the game runs.
#! after after_twice.1.qs log scene=MenuScene
load MenuScene
scene
