#pragma once

#include <QtCore/QString>

// The client kind key this program reports itself with.
class KClient final {
 public:
  KClient() = delete;

  // The key held now; empty until getClientKey().
  static QString clientKey();
  // Sets the key to "VORNIC_X_WINDOWS" and gives it.
  static QString getClientKey();
  static void initClientInfo();
};
