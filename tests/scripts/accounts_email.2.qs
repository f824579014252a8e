#! device second
# A second device starts as a guest of its own, then signs in to the account: a wrong password
# is refused with its reason on the panel; the right one brings the account's record here.
start
wait 4
player
tap account_bt
wait 0.6
type EmailInput ann@example.com
type PasswordInput wrong-password
tap LogInButton
wait 0.5
text FeedbackLabel
type PasswordInput \b\b\b\b\b\b\b\b\b\b\b\b\b\b123456
tap LogInButton
wait 1
player
text account_txt
quit
