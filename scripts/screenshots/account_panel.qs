# The account panel from the menu after a refused sign-up (a badly formed address).
start
wait 4
tap account_bt
wait 0.6
type EmailInput ann@example
type PasswordInput 123456
tap SignInButton
wait 0.5
screenshot OUT/account_panel.png
