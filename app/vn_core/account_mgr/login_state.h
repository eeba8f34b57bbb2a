#pragma once

#include <QtCore/QString>

// Where an account stands in its sign-in.
enum class LoginState { logout, logging, success, failure };

// "LoginState.logout" and so on.
QString toString(LoginState state);
