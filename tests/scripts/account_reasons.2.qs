#! device second
# Another device: the address is taken and a wrong password is refused as wrong.
start
wait 4
tap account_bt
wait 0.6
type EmailInput bea@example.com
type PasswordInput 123456
tap SignInButton
wait 0.5
text FeedbackLabel
type PasswordInput 7
tap LogInButton
wait 0.5
text FeedbackLabel
quit
