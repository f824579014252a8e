# A skin tried after a rewarded video lasts one match: the next match start puts the earlier
# skin back. Without a trial the stored skin stays.
prefs set Try_skin 3
prefs set before_skin_id 1
prefs set skin_id 3
set aiMode false
load Game
frames 2
skin
prefs get skin_id
prefs get Try_skin
prefs set skin_id 2
load Game
frames 2
skin
prefs get skin_id
# A stored index beyond the skin list shows skin 0 and says so.
prefs set skin_id 42
load Game
frames 2
skin
