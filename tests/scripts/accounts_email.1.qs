#! server
# Two devices and one e-mail account, against one quorvel-server. On the first device the
# player turns the record into an e-mail account from the menu's account panel: a
# five-character password is refused, the buttons stay pressable, and a longer one goes through.
start
wait 4
tap account_bt
wait 0.6
visible EmailSingInPrefab
type EmailInput ann@example.com
type PasswordInput 12345
text Canvas/EmailSingInPrefab/PasswordInput/text
tap SignInButton
wait 0.5
text FeedbackLabel
type PasswordInput 6
tap SignInButton
wait 1
player
text account_txt
# The back key closes the panel.
back
wait 1
visible EmailSingInPrefab
quit
