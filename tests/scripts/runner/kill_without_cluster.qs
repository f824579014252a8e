#! kill-node a when-log scene=MenuScene
load MenuScene
scene
