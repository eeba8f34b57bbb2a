#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <functional>

#include <qcoro/qcorotask.h>

#include "qr_code_scan_utils.h"
#include "qr_scan_throttle_state.h"

class QWidget;
class ScanCodeController;

Q_DECLARE_METATYPE(SimQrScanPopResult)

// SIM labels of smart sockets and power strips: read inside the scanner, or taken first by the
// scanner the manual add and the SIM list open, which then closes with the label's contents.
class SimQrScanGate final {
 public:
  using LegacySimHandler = std::function<QCoro::Task<>(QWidget* context, SimQrScanPopLegacy result)>;

  SimQrScanGate() = delete;

  // The scanner with the SIM handler first; a label it closes with gets the default navigation
  // (a legacy label goes to `onLegacySim` when given).
  static QCoro::Task<> pushSimQrScan(QWidget* context, LegacySimHandler onLegacySim = {});

  // A SIM label met by the ordinary dispatch: its contents close the scanner and open their page;
  // a label with an empty field restarts the camera; another "ICCID" text is told the format.
  static QCoro::Task<> handleBuiltInScanSimBarcode(QPointer<QWidget> context, ScannedBarcode barcode,
                                                   QPointer<ScanCodeController> controller,
                                                   std::function<void()> reset);

  // The code text of a barcode read as a SIM label (legacy first, then new).
  static std::optional<SimQrScanPopResult> simOf(const ScannedBarcode& barcode);

  // "/smartSocketScanAdd" for a new label, `onLegacySim` or "/activeSimList" for a legacy one.
  static QCoro::Task<> applySimScanPopResultDefaultNavigation(QPointer<QWidget> context, SimQrScanPopResult result,
                                                              LegacySimHandler onLegacySim);
};
