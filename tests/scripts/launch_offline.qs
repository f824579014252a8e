# With no game server at all the game starts from the device alone, on built-in settings.
cloud off
start
wait 4
scene
get ai_mistake_percent
get isMultiplayerEnable
