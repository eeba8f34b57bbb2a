#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <variant>

// The label and code formats the scanner reads.
class QRCodeScanUtils final {
 public:
  QRCodeScanUtils() = delete;

  // "K:V;K:V": one entry a piece whose first ":" is neither its first nor its last character,
  // key and value untrimmed; a later key replaces an earlier one.
  static QMap<QString, QString> parseData(const QString& text);
  static bool isNewSim(const QString& text);
  static bool isOldSim(const QString& text);
  // The first non-blank of the plug-type keys, trimmed; empty when none.
  static QString pickPlugTypeFromScanMap(const QMap<QString, QString>& map);
};

// A SIM label as it closes the scanner.
struct SimQrScanPopNewSim {
  QString sn;
  QString imei;
  QString iccId;
  QString plugType;
  friend bool operator==(const SimQrScanPopNewSim&, const SimQrScanPopNewSim&) = default;
};
struct SimQrScanPopLegacy {
  QString sn;
  QString iccid;
  friend bool operator==(const SimQrScanPopLegacy&, const SimQrScanPopLegacy&) = default;
};
using SimQrScanPopResult = std::variant<SimQrScanPopNewSim, SimQrScanPopLegacy>;

// The hosts the code formats name (settings "[scanner]").
struct QrScanHosts {
  QString loginQrHost;   // the sign-in service; its QR page is https://<host>/qrcode
  QString shortLinkHost;  // the maker's short-link service
  QString webDomain;      // the maker's web domain
  static QrScanHosts fromSettings();
};

// What a scanned code is, in the order the dispatch tries the formats.
enum class QrCodeKind {
  webLogin,
  scanLogin,
  clientLogin,
  projection,
  sim,
  viewAd,
  credit,
  extendScreen,
  shortLink,
  foreign,
};

namespace vn::qrscan {

// The code text of a barcode: the raw value when not empty, else the display value when not
// empty, else none.
std::optional<QString> barcodeText(const std::optional<QString>& raw, const std::optional<QString>& display);
std::optional<SimQrScanPopLegacy> tryParseLegacyFromRaw(const QString& text);
std::optional<SimQrScanPopNewSim> tryParseNewSimFromRaw(const QString& text);
// Legacy first, then new.
std::optional<SimQrScanPopResult> tryParseSimPopFromRaw(const QString& text);

QrCodeKind classify(const std::optional<QString>& raw, const std::optional<QString>& display, const QrScanHosts& hosts);

// The id after the last "qrcode/" of a web sign-in code, after the last "#vnid." of a client's.
QString webLoginId(const QString& raw);
QString clientLoginId(const QString& raw);
// The payload after the last "scan_login.": a value that is not an object reads as an empty
// object; none when it is not Base64 of JSON.
std::optional<QJsonObject> scanLoginPayload(const QString& raw);
// An authorisation code: an http(s) URL on the web domain (or below it) whose path holds
// "tcWtWr" and whose "action" is "credit".
bool isCreditQrCode(const QString& raw, const QrScanHosts& hosts);
// Its "params" (spaces back to "+") as the JSON object it stands for; none otherwise.
std::optional<QJsonObject> creditParams(const QString& raw);
// The "params" of an extended-screen code; a value that is not an object reads as empty; none
// when it does not decode.
std::optional<QJsonObject> extendScreenParams(const QString& raw);
// Only http and https addresses with a host may be opened in the browser.
bool isBrowserAddress(const QString& text);

}  // namespace vn::qrscan
