/*
 * Turns scanned SIM labels into page navigation, by two routes that meet in
 * applySimScanPopResultDefaultNavigation. In pushSimQrScan a handler given to the scanner takes
 * the first label and pops the page with it, and the awaited push hands the label back. In
 * handleBuiltInScanSimBarcode the scanner is already open, so it is popped first and the next page
 * is pushed from the router delegate's context. A page can go while a coroutine is suspended, so
 * widgets are held in QPointer and tested again before later use.
 */
#include "sim_qr_scan_gate.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "qr_scan_nav.h"
#include "scan_code_controller.h"
#include "scan_code_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ScanCodeServices& simServices() { return ScanCodeServices::instance(); }

}  // namespace

std::optional<SimQrScanPopResult> SimQrScanGate::simOf(const ScannedBarcode& barcode) {
  const std::optional<QString> text = vn::qrscan::barcodeText(barcode.rawValue, barcode.displayValue);
  if (!text) return std::nullopt;
  return vn::qrscan::tryParseSimPopFromRaw(*text);
}

QCoro::Task<> SimQrScanGate::handleBuiltInScanSimBarcode(QPointer<QWidget> context, ScannedBarcode barcode,
                                                         QPointer<ScanCodeController> controller,
                                                         std::function<void()> reset) {
  if (const std::optional<SimQrScanPopResult> sim = simOf(barcode)) {
    if (controller) controller->stop();
    if (context.isNull()) co_return;
    // Looked up while the scanner is still in the widget tree: after the pop `context` may be
    // gone, and the next page is pushed from the delegate's context instead.
    const QPointer<PexaRouterDelegate> delegate = PexaRouterDelegate::findRouterDelegate(context);
    PexaRouter::pop(context);
    // The scanner's page goes at the end of this frame; its page below takes the navigation.
    QTimer frame;
    frame.setSingleShot(true);
    frame.start(std::chrono::milliseconds(0));
    co_await frame;
    if (delegate.isNull() || delegate->context() == nullptr) co_return;
    QCoro::Task<> navigating =
        applySimScanPopResultDefaultNavigation(QPointer<QWidget>(delegate->context()), *sim, LegacySimHandler());
    co_await std::move(navigating);
    co_return;
  }
  const QString text = vn::qrscan::barcodeText(barcode.rawValue, barcode.displayValue).value_or(QString());
  // Reached only when no label could be built, so a text matching either test here lacks a needed
  // field, such as "SN:;ICCID:89;IMEI:35". No message is shown for it; `reset` is called if set.
  if (QRCodeScanUtils::isOldSim(text) || QRCodeScanUtils::isNewSim(text)) {
    if (reset) reset();
  } else if (text.contains(u"ICCID"_s)) {
    if (context) simServices().toast(context, getLocalizations(context).simQrScanWrongFormat());
    if (reset) reset();
  }
}

QCoro::Task<> SimQrScanGate::applySimScanPopResultDefaultNavigation(QPointer<QWidget> context,
                                                                    SimQrScanPopResult result,
                                                                    LegacySimHandler onLegacySim) {
  if (context.isNull()) co_return;
  if (const auto* sim = std::get_if<SimQrScanPopNewSim>(&result)) {
    // plugType is not tested: a label without a plug type still opens the page, with an empty
    // value.
    if (sim->sn.isEmpty() || sim->imei.isEmpty() || sim->iccId.isEmpty()) co_return;
    QCoro::Task<QVariant> pushing =
        simServices().pushNamed(context, u"/smartSocketScanAdd"_s,
                             QVariantMap{{u"sn"_s, sim->sn}, {u"imei"_s, sim->imei}, {u"iccId"_s, sim->iccId},
                                         {u"plugType"_s, sim->plugType}});
    co_await std::move(pushing);
    co_return;
  }
  const auto& legacy = std::get<SimQrScanPopLegacy>(result);
  // A given handler gets the label unchecked; the test for empty fields below covers only the
  // default page.
  if (onLegacySim) {
    QCoro::Task<> handling = onLegacySim(context, legacy);
    co_await std::move(handling);
    co_return;
  }
  if (legacy.sn.isEmpty() || legacy.iccid.isEmpty()) co_return;
  QCoro::Task<QVariant> pushing = simServices().pushNamed(
      context, u"/activeSimList"_s, QVariantMap{{u"sn"_s, legacy.sn}, {u"iccid"_s, legacy.iccid}});
  co_await std::move(pushing);
}

QCoro::Task<> SimQrScanGate::pushSimQrScan(QWidget* page, LegacySimHandler onLegacySim) {
  const QPointer<QWidget> context(page);
  ScanCodeBeforeHandler takeSim = [](QWidget* scanner, QList<ScannedBarcode> barcodes,
                                     ScanCodeController* controller) -> QCoro::Task<bool> {
    // One frame can hold several codes; the first that parses as a label wins and the rest are not
    // looked at.
    for (const ScannedBarcode& barcode : barcodes) {
      const std::optional<SimQrScanPopResult> sim = simOf(barcode);
      if (!sim) continue;
      if (controller) controller->stop();
      if (scanner) PexaRouter::pop(scanner, false, QVariant::fromValue(*sim));
      co_return true;
    }
    co_return false;
  };
  QCoro::Task<QVariant> scanning = QrScanNav::pushVornicQrScan(context, std::move(takeSim));
  const QVariant result = co_await std::move(scanning);
  // A scanner closed without a label leaves nothing here that converts to SimQrScanPopResult, so
  // no page is opened.
  if (context.isNull() || !result.canConvert<SimQrScanPopResult>()) co_return;
  QCoro::Task<> navigating =
      applySimScanPopResultDefaultNavigation(context, result.value<SimQrScanPopResult>(), std::move(onLegacySim));
  co_await std::move(navigating);
}
