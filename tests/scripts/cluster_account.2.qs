# A second device, connected to node b, starts as a guest of its own and signs in to the
# account made through node a: the account's record comes here.
#! cluster
#! node b
#! device second
start
until log User logged in successfully
tap account_bt
wait 0.6
type EmailInput ann@example.com
type PasswordInput 123456
tap LogInButton
until log Account Restored 10
wait 1
player
text account_txt
quit
