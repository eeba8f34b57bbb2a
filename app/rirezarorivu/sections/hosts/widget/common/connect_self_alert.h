#pragma once

#include <functional>

#include "dialog/pexa_alert_dialog.h"

class AppLocalizations;
class QWidget;

// Refuses a connection to this device itself: shown as an ordinary dialog page, without close
// glyph, with the kit's cancel and confirmation buttons, both closing it.
class ConnectSelfAlert final {
 public:
  ConnectSelfAlert() = delete;

  static PexaAlertDialog::Options options(const AppLocalizations& texts, std::function<void()> pop);
  // Not waited for; the caller stops its flow at once.
  static void show(QWidget* context);
};
