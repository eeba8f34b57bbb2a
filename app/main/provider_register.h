#pragma once

#include <QtCore/QList>

#include "provider_scope.h"

// The app-wide view models of each kind of engine, in their fixed order. An entry whose view
// model is not in this build yet keeps its place by name (reading it fails as not found).
class ProviderRegister final {
 public:
  ProviderRegister() = delete;

  // The main window's list, built anew on each call.
  static QList<ProviderEntry> offerProvider();
  // A sub-window engine's list; all lazy.
  static QList<ProviderEntry> offerForSubWindow();
};
