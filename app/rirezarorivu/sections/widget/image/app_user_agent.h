#pragma once

#include <QtCore/QString>

// The app's user-agent text, which online pictures send as their "User-Agent" header. Start-up
// stores it once (from the app's user-agent source); it is the empty text until then.
class AppUserAgent final {
 public:
  AppUserAgent() = delete;

  static QString text();
  static void setText(const QString& text);
};
