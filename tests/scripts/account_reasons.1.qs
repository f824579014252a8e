#! server
# The account panel tells why a sign-up or a sign-in is refused. A guest is offered no
# SIGN OUT; a badly formed address is refused as such; an account made here can be signed
# out of.
start
wait 4
tap account_bt
wait 0.6
visible LogOutButton
type EmailInput not-an-address
type PasswordInput 123456
tap SignInButton
wait 0.5
text FeedbackLabel
type EmailInput \b\b\b\b\b\b\b\b\b\b\b\b\b\bbea@example.com
tap SignInButton
wait 1
text account_txt
visible LogOutButton
quit
