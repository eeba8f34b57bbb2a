#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class ExitAccountEvent;
class LoginAccountEvent;
class QWidget;
class SwitchAccountEvent;

// What happens after a sign-in, an account switch and a sign-out, and the sign-out before an
// exit. The subscriptions are registered by initAppEventBus.

void subscribeLoginAccountEvent(const LoginAccountEvent& event);
void subscribeSwitchAccountEvent(const SwitchAccountEvent& event);
void subscribeExitAccountEvent(const ExitAccountEvent& event);

// Resets everything that belongs to the previous account.
void initAppData(QWidget* context);
// Asks for the sign-in page after a sign-out, unless the settings page is showing.
void redirect(const ExitAccountEvent& event);
// Opens the saved start destination (or home) after a sign-in, the account settings after a
// switch, and the ad tapped before the sign-in 500 ms after the last sign-in.
QCoro::Task<> loginRedirect(QWidget* context, bool redirect = true, bool toAccountInfo = false);
void handleAdvAfterLoginSuccess();
void syncUserConfigToViewModels();
void updateTrayWindowManager(QWidget* context, bool isLogin);
// The sign-out that an exit with the cancel-automatic-sign-in option performs.
QCoro::Task<> exitAppLogoutAccount();

// The account name for which the app data was last reset ("" at start).
QString lastAccountName();
// Module state back to the start (tests).
void resetAccountRequestForTest();
