#pragma once

#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include "scan_code_widget.h"

class QWidget;

// Opens the scanner.
class QrScanNav final {
 public:
  QrScanNav() = delete;

  // Pushes the scanner as "/scanCodeWidget" from `context`; resolves with the value the page is
  // closed with (none when it is closed without one).
  static QCoro::Task<QVariant> pushVornicQrScan(const QWidget* context, ScanCodeBeforeHandler onBeforeDefaultHandler = {});
};
