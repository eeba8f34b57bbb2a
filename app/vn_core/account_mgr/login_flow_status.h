#pragma once

#include <QtCore/QString>

// How the current sign-in was started. The manager only keeps it; the sign-in view models read
// it to decide what follows a sign-in (binding this PC, redirects, retrying the previous account).
enum class LoginFlowStatus { login, autoLogin, switching };

// "LoginFlowStatus.login" and so on.
QString toString(LoginFlowStatus status);
