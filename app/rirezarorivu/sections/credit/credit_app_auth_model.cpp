#include "credit_app_auth_model.h"

#include "qrcode_utils.h"
#include "track_log.h"

using namespace Qt::Literals::StringLiterals;

CreditAppAuthModel::CreditAppAuthModel()
    : _tracking([](const QString& clientPage, const QString& action, const QString& value) {
        TrackLog::Event event;
        event.clientPage = clientPage;
        event.action = action;
        event.value = value;
        TrackLog::sendDataAnalysisEvent(event);
      }) {}

CreditAppAuthModel& CreditAppAuthModel::_instance() {
  static CreditAppAuthModel model;
  return model;
}

// Here rather than with the other utilities: the connect screens' download hint asks for the path
// without the rest of the model.
QString CreditAppAuthModel::getCreditQrCodeImagePath() {
  if (!_creditQrCodeImagePath.isEmpty()) return _creditQrCodeImagePath;
  const QString fileName = u"CreditQrCode.bmp"_s;
  _creditQrCodeImagePath =
      _services.qrCodeImagePath ? _services.qrCodeImagePath(fileName) : QrcodeUtils::getQrCodeImagePath(fileName);
  return _creditQrCodeImagePath;
}
