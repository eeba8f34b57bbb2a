#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace vn::service_standin {

// Stand-in for the outside peer: the back-end host the authorisation QR content names, unless
// VN_STANDIN_CREDIT_QR_HOST says otherwise.
inline constexpr const char* kCreditQrDefaultHost = "api.vornic.example";

// What the service does for the first-authorisation dialog: get_credit_qrcode answers the code's
// content, and while notify_refresh_credit_qrcode is 1 the service keeps the code's picture
// "CreditQrCode.bmp" in its machine-wide data folder ($VN_PROGRAMDATA_DIR, else
// "/var/lib/vornic", then "Pexa/Tarvel/image"), where the client reads it. The picture appears
// whole (written beside, then renamed into place).
class CreditQrCode final {
 public:
  // "https://<host>/credit?params=" + Base64 of the UTF-8 JSON {"user_id", "remote_id",
  // "host_name", "fastcode", "tempory_pwd"} taken from the login info.
  static QString content(const QJsonObject& loginInfo);
  // The content as a real QR code: a black-and-white 24-bit bitmap, four modules of margin;
  // empty when the text cannot be encoded.
  static QByteArray picture(const QString& text);
  static QString filePath();

  // notify_refresh_credit_qrcode: 1 writes the picture of `text` now and keeps refreshing it
  // on later calls of refresh(); 0 stops. True when a picture was written.
  bool setRefreshing(bool on, const QString& text);
  bool refreshing() const { return _refreshing; }

 private:
  static bool write(const QString& text);

  bool _refreshing = false;
};

}  // namespace vn::service_standin
