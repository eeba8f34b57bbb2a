#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

class QWidget;

// What the app pages of the settings reach outside themselves; tests replace them.
struct AppSetupServices {
  // Pushes a route with the router's open lock (a second locked push within 300 ms is dropped).
  std::function<void(QWidget* context, const QString& route)> push;
  std::function<bool()> signedIn;
  // The single-point status's grant quantity; none without a status.
  std::function<std::optional<qint64>()> grantQuantity;
  std::function<bool()> darkTheme;
  std::function<void(const QUrl& address)> openBrowser;

  static AppSetupServices defaults();
  static AppSetupServices& current();
  // An installation setting of section [app_settings].
  static QString address(const QString& key);
};
