# After a restart the skin is still unlocked, and no panel is owed any more.
prefs get skin_Neon
