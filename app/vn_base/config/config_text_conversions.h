#pragma once

#include <QtCore/QString>

// The update setting, with its stored texts.
enum class AppUpdateMethod {
  remind,  // "1"
  auto_,   // "0"
  no,      // "-1"
};

// The stored text of `method`.
QString value(AppUpdateMethod method);
// "0" is auto, "-1" no, every other text remind.
AppUpdateMethod toAppUpdateMethod(const QString& text);
// A settings text is true exactly when it is "1".
bool valueBool(const QString& text);
