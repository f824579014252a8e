# A player signs up with e-mail against the built-in server.
start
wait 4
tap account_bt
wait 0.6
type EmailInput ann@example.com
type PasswordInput 123456
tap SignInButton
wait 1
player
quit
