load MenuScene
