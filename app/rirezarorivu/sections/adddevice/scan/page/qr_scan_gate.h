#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

#include <qcoro/qcorotask.h>

#include "qr_scan_throttle_state.h"

class QWidget;
class ScanCodeController;

namespace pexa::vornic::extendscreen::dto {
class ScreenExtendSend;
}

// The one place that decides what a scanned code is and who handles it. `context` is the scanner
// page; every handler checks that it is still shown after each wait before it navigates or
// shows anything.
class QrScanGate final {
 public:
  QrScanGate() = delete;

  // The barcodes of one detection in order, each handled to its end before the next.
  static QCoro::Task<> dispatchBarcodes(QWidget* context, QList<ScannedBarcode> barcodes,
                                        ScanCodeController* controller, QrScanDispatchBindings bindings);

  // The foreign-code sheet, unless a sheet or dialog is open already; the camera keeps running.
  static QCoro::Task<> otherScanHandle(QWidget* context, QString raw, QrScanDispatchBindings bindings);
  // An alert with one Confirm button; once it has gone, back to "/info".
  static QCoro::Task<> showUnsupportedDialog(QrScanDispatchBindings bindings, QString text, QWidget* context,
                                             QString title);
  // The sheet's body (at most 400 × 400): the title, the text, a divider and three buttons.
  static QWidget* notVornicQrcodeBody(QWidget* context, const QString& raw, QWidget* parent);

  // The push message an extended-screen code's parameters stand for.
  static pexa::vornic::extendscreen::dto::ScreenExtendSend extendScreenSendOf(const QJsonObject& params);
  // The alert's width: 448 at most, the window's width when narrower.
  static int unsupportedDialogWidth(int windowWidth) { return windowWidth > 448 ? 448 : windowWidth; }

 private:
  static QCoro::Task<> loginHandle(QPointer<QWidget> context, QString raw, QPointer<ScanCodeController> controller,
                                   QrScanDispatchBindings bindings);
  static QCoro::Task<> authScanLoginHandle(QPointer<QWidget> context, QString raw,
                                           QPointer<ScanCodeController> controller, QrScanDispatchBindings bindings);
  static QCoro::Task<> authLoginVnidHandle(QPointer<QWidget> context, QString raw,
                                           QPointer<ScanCodeController> controller, QrScanDispatchBindings bindings);
  static QCoro::Task<> creditScanHandle(QPointer<QWidget> context, QString raw,
                                        QPointer<ScanCodeController> controller, QrScanDispatchBindings bindings);
  static QCoro::Task<> extendScreenHandle(QPointer<QWidget> context, QString raw,
                                          QPointer<ScanCodeController> controller, QrScanDispatchBindings bindings);
};

// The route argument of "/authLogin" (the confirmation page's QrcodeLoginQuery).
QVariantMap qrcodeLoginArguments(const std::optional<QString>& key, const std::optional<QString>& platform,
                                 const std::optional<QString>& authCode);
