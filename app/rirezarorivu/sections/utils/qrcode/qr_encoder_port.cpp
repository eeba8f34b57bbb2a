#include "qr_encoder_port.h"

#include "module_loader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList candidates() {
#ifdef VN_QR_ENCODER_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kQrEncoderModuleName),
                                        QStringLiteral(VN_QR_ENCODER_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kQrEncoderModuleName), QString());
#endif
}

const vn::platform::OpenedModule<const QrEncoderApi>& opened() {
  static const auto value = vn::platform::openModuleOnce(&openQrEncoderModule, candidates(), u"qr_encoder"_s);
  return value;
}

}  // namespace

const QrEncoderApi* qrEncoderApi() { return opened().table; }

QString qrEncoderLoadError() { return opened().error; }

const QrEncoderApi* openQrEncoderModule(const QStringList& paths, QString* error) {
  return vn::platform::openModuleTable<const QrEncoderApi>(paths, kQrEncoderEntryPoint, u"qr_encoder"_s,
                                                           u"the QR encoder module"_s, u"encoder"_s, error);
}
