/*
 * Wraps the scanner in a page whose builder keeps the before-handler and copies it into each
 * widget it builds, then pushes that page through PexaRouter and waits for the route's result.
 */
#include "qr_scan_nav.h"

#include <memory>

#include "pexa_material_page.h"
#include "pexa_router.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<QVariant> QrScanNav::pushVornicQrScan(const QWidget* context, ScanCodeBeforeHandler onBeforeDefaultHandler) {
  auto page = std::make_shared<PexaMaterialPage>(
      [handler = std::move(onBeforeDefaultHandler)](QWidget* parent) -> QWidget* {
        return new ScanCodeWidget(handler, parent);
      },
      u"/scanCodeWidget"_s);
  QCoro::Task<QVariant> pushing = PexaRouter::push(context, std::move(page));
  QVariant result = co_await std::move(pushing);
  co_return result;
}
