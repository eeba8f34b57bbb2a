/*
 * Recognises the scanned text formats and extracts their contents, with functions that keep no
 * state. classify picks the kind by the first rule that matches, mostly by substring, so a kind
 * does not promise that its payload can be read; the matching extractor decides that and answers
 * an empty id, an empty object or nullopt. SIM labels go through parseData after a substring test,
 * and the scan_login and extended-screen payloads share base64Json. Only QrScanHosts::fromSettings
 * reads from outside, the install settings.
 */
#include "qr_code_scan_utils.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>
#include <QtCore/QUrlQuery>

#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

QMap<QString, QString> QRCodeScanUtils::parseData(const QString& text) {
  QMap<QString, QString> map;
  for (const QString& piece : text.split(u';')) {
    const qsizetype colon = piece.indexOf(u':');
    // "k:a:b" splits at the first colon into "k" and "a:b"; ":x" (colon at 0) and "y:" (colon at
    // size - 1) are skipped, so an empty value looks the same as an absent key to the callers.
    if (colon <= 0 || colon == piece.size() - 1) continue;
    map.insert(piece.left(colon), piece.mid(colon + 1));
  }
  return map;
}

bool QRCodeScanUtils::isNewSim(const QString& text) {
  return text.contains(u"SN"_s) && text.contains(u"ICC-ID"_s) && text.contains(u"IMEI"_s) && text.contains(u';');
}

// "ICC-ID" does not contain "ICCID", so the hyphen alone separates the two label formats; a text
// holding both spellings passes both tests.
bool QRCodeScanUtils::isOldSim(const QString& text) {
  return text.contains(u"SN"_s) && text.contains(u"ICCID"_s) && text.contains(u"IMEI"_s) && text.contains(u';');
}

QString QRCodeScanUtils::pickPlugTypeFromScanMap(const QMap<QString, QString>& map) {
  // The order is the priority: a blank value falls through to the next key, and the keys are
  // case-sensitive, so "TYPE" is tried before "type".
  for (const QString& key : {u"PLUG-TYPE"_s, u"PLUG_TYPE"_s, u"KEY_PLUG_TYPE"_s, u"MODEL"_s, u"model"_s, u"TYPE"_s, u"type"_s}) {
    const QString value = map.value(key).trimmed();
    if (!value.isEmpty()) return value;
  }
  return {};
}

QrScanHosts QrScanHosts::fromSettings() {
  return {vn::platform::installSetting(u"scanner"_s, u"login_qr_host"_s),
          vn::platform::installSetting(u"scanner"_s, u"short_link_host"_s),
          vn::platform::installSetting(u"scanner"_s, u"web_domain"_s)};
}

namespace vn::qrscan {

namespace {

std::optional<QJsonValue> base64Json(const QString& base64) {
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || base64.isEmpty()) return std::nullopt;
  QJsonParseError error{};
  // A value that is not an array or object ("1", "\"x\"") is valid JSON too.
  const QJsonDocument document = QJsonDocument::fromJson("[" + *decoded + "]", &error);
  // The brackets added above make "3" into "[3]", one element. Blank text gives an empty array and
  // "1,2" gives two elements, and the size test rejects both.
  if (error.error != QJsonParseError::NoError || document.array().size() != 1) return std::nullopt;
  return document.array().at(0);
}

QString loginQrAddress(const QrScanHosts& hosts) {
  return hosts.loginQrHost.isEmpty() ? QString() : u"https://"_s + hosts.loginQrHost + u"/qrcode"_s;
}

QString queryValue(const QString& raw, const QString& key) {
  const QUrl url(raw, QUrl::TolerantMode);
  if (!url.isValid()) return {};
  return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

}  // namespace

std::optional<QString> barcodeText(const std::optional<QString>& raw, const std::optional<QString>& display) {
  if (raw && !raw->isEmpty()) return raw;
  if (display && !display->isEmpty()) return display;
  return std::nullopt;
}

std::optional<SimQrScanPopLegacy> tryParseLegacyFromRaw(const QString& text) {
  if (!QRCodeScanUtils::isOldSim(text)) return std::nullopt;
  const QMap<QString, QString> map = QRCodeScanUtils::parseData(text);
  const QString sn = map.value(u"SN"_s);
  const QString iccid = map.value(u"ICCID"_s);
  if (sn.isEmpty() || iccid.isEmpty()) return std::nullopt;
  return SimQrScanPopLegacy{sn, iccid};
}

std::optional<SimQrScanPopNewSim> tryParseNewSimFromRaw(const QString& text) {
  if (!QRCodeScanUtils::isNewSim(text)) return std::nullopt;
  const QMap<QString, QString> map = QRCodeScanUtils::parseData(text);
  SimQrScanPopNewSim sim{map.value(u"SN"_s), map.value(u"IMEI"_s), map.value(u"ICC-ID"_s),
                         QRCodeScanUtils::pickPlugTypeFromScanMap(map)};
  if (sim.sn.isEmpty() || sim.imei.isEmpty() || sim.iccId.isEmpty()) return std::nullopt;
  return sim;
}

std::optional<SimQrScanPopResult> tryParseSimPopFromRaw(const QString& text) {
  if (auto legacy = tryParseLegacyFromRaw(text)) return SimQrScanPopResult(*legacy);
  if (auto sim = tryParseNewSimFromRaw(text)) return SimQrScanPopResult(*sim);
  return std::nullopt;
}

QrCodeKind classify(const std::optional<QString>& raw, const std::optional<QString>& display, const QrScanHosts& hosts) {
  const QString text = raw.value_or(QString());
  // Looks at the raw value only, and an empty part matches nothing: without that test an unset
  // short-link host would match any raw text, as contains() is true for an empty string.
  const auto has = [&raw, &text](const QString& part) { return raw && !part.isEmpty() && text.contains(part); };
  if (has(loginQrAddress(hosts))) return QrCodeKind::webLogin;
  if (has(u"scan_login"_s)) return QrCodeKind::scanLogin;
  if (has(u"vnid"_s)) return QrCodeKind::clientLogin;
  if (has(u"/projection"_s)) return QrCodeKind::projection;
  // The SIM rule alone falls back to the display value, so a barcode with no raw text can still be
  // a label.
  const QString code = barcodeText(raw, display).value_or(QString());
  if (QRCodeScanUtils::isOldSim(code) || QRCodeScanUtils::isNewSim(code) || code.contains(u"ICCID"_s)) return QrCodeKind::sim;
  if (has(u"action=view_ad"_s)) return QrCodeKind::viewAd;
  if (raw && isCreditQrCode(text, hosts)) return QrCodeKind::credit;
  if (has(u"action=extendscreen"_s)) return QrCodeKind::extendScreen;
  if (has(hosts.shortLinkHost)) return QrCodeKind::shortLink;
  return QrCodeKind::foreign;
}

QString webLoginId(const QString& raw) {
  const qsizetype at = raw.lastIndexOf(u"qrcode/"_s);
  // 7 is the length of "qrcode/": in "qrcode/x/qrcode/id9" the last mark is at 9, so the id starts
  // at 16.
  return at < 0 ? QString() : raw.mid(at + 7);
}

QString clientLoginId(const QString& raw) {
  const qsizetype at = raw.lastIndexOf(u"#vnid."_s);
  return at < 0 ? QString() : raw.mid(at + 6);
}

std::optional<QJsonObject> scanLoginPayload(const QString& raw) {
  const qsizetype at = raw.lastIndexOf(u"scan_login."_s);
  if (at < 0) return std::nullopt;
  const std::optional<QJsonValue> value = base64Json(raw.mid(at + 11));
  if (!value) return std::nullopt;
  return value->isObject() ? value->toObject() : QJsonObject();
}

bool isCreditQrCode(const QString& raw, const QrScanHosts& hosts) {
  const QUrl url(raw, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s)) return false;
  const QString host = url.host().toLower();
  const QString domain = hosts.webDomain.toLower();
  if (domain.isEmpty() || (host != domain && !host.endsWith(u'.' + domain))) return false;
  if (!url.path().contains(u"tcWtWr"_s)) return false;
  return QUrlQuery(url).queryItemValue(u"action"_s) == u"credit"_s;
}

std::optional<QJsonObject> creditParams(const QString& raw) {
  QString params = queryValue(raw, u"params"_s);
  if (params.isEmpty()) return std::nullopt;
  // A "+" that came through form decoding as a space.
  params.replace(u' ', u'+');
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(params.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
  // Unlike the other payloads, valid JSON that is not an object is refused here rather than read
  // as an empty one.
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

std::optional<QJsonObject> extendScreenParams(const QString& raw) {
  const std::optional<QJsonValue> value = base64Json(queryValue(raw, u"params"_s));
  if (!value) return std::nullopt;
  return value->isObject() ? value->toObject() : QJsonObject();
}

bool isBrowserAddress(const QString& text) {
  // Trimmed for the test only; the caller's text keeps its spaces.
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) && !url.host().isEmpty();
}

}  // namespace vn::qrscan
