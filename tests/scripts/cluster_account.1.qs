# An e-mail account made on one node of a cluster signs in on the other: both nodes keep their
# accounts in one PostgreSQL database. Here the first device, connected to node a, turns its
# guest record into an e-mail account.
#! cluster
#! node a
start
until log User logged in successfully
tap account_bt
wait 0.6
type EmailInput ann@example.com
type PasswordInput 123456
tap SignInButton
until log Player Creation based on current data 10
wait 1
player
text account_txt
quit
