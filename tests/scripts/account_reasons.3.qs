#! server-down
#! device third
# With the server down the panel says it cannot be reached.
start
wait 4
tap account_bt
wait 0.6
type EmailInput bea@example.com
type PasswordInput 123456
tap LogInButton
until log SignInWithEmailAndPasswordAsync encountered an error
text FeedbackLabel
quit
