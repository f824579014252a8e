#! together
scene
