# The account panel from the menu, a password being typed into it after a refused sign-up.
start
wait 4
tap account_bt
wait 0.6
type EmailInput ann@example.com
type PasswordInput 12345
tap SignInButton
wait 0.5
screenshot OUT/account_panel.png
