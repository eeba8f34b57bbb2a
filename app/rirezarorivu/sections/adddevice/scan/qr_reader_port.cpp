/*
 * Opens the QR reader module on first use and hands out its function table. The table and the load
 * error come from one stored result, so whichever is asked for first triggers the load.
 */
#include "qr_reader_port.h"

#include "module_loader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList candidates() {
#ifdef VN_QR_READER_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kQrReaderModuleName),
                                        QStringLiteral(VN_QR_READER_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kQrReaderModuleName), QString());
#endif
}

const vn::platform::OpenedModule<const QrReaderApi>& opened() {
  // A function-local static is initialised once even when threads arrive together, and a failed
  // load is stored too, so it is not tried again.
  static const auto value = vn::platform::openModuleOnce(&openQrReaderModule, candidates(), u"qr_reader"_s);
  return value;
}

}  // namespace

const QrReaderApi* qrReaderApi() { return opened().table; }

QString qrReaderLoadError() { return opened().error; }

const QrReaderApi* openQrReaderModule(const QStringList& paths, QString* error) {
  return vn::platform::openModuleTable<const QrReaderApi>(paths, kQrReaderEntryPoint, u"qr_reader"_s,
                                                          u"the QR reader module"_s, u"reader"_s, error);
}
