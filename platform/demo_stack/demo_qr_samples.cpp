#include "demo_qr_samples.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QSettings>
#include <QtCore/QUrl>
#include <QtGui/QImage>

#include <qrencode.h>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// A code of `text`, 8 pixels a module with a quiet zone of four modules.
QImage codePicture(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (code == nullptr) return {};
  constexpr int kModule = 8;
  const int side = (code->width + 8) * kModule;
  // Drawn pixel by pixel: the stack runs without a GUI application, which painters need.
  QImage picture(side, side, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (int y = 0; y < code->width; ++y) {
    for (int x = 0; x < code->width; ++x) {
      if ((code->data[y * code->width + x] & 1) == 0) continue;
      for (int dy = 0; dy < kModule; ++dy) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine((y + 4) * kModule + dy));
        for (int dx = 0; dx < kModule; ++dx) line[(x + 4) * kModule + dx] = qRgb(0, 0, 0);
      }
    }
  }
  QRcode_free(code);
  return picture;
}

QString base64Of(const QJsonObject& object) {
  return QString::fromLatin1(QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64());
}

QString queryValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString demoUserId(const QString& seedPath) {
  QFile seed(seedPath);
  if (!seed.open(QIODevice::ReadOnly)) return u"300001"_s;
  const QJsonArray accounts = QJsonDocument::fromJson(seed.readAll()).object().value(u"accounts"_s).toArray();
  const QString id = accounts.isEmpty() ? QString() : accounts.first().toObject().value(u"userid"_s).toString();
  return id.isEmpty() ? u"300001"_s : id;
}

}  // namespace

QString writeDemoQrSamples(const QString& runtimeDir, const QString& installSettings, const QString& seedPath) {
  const QSettings settings(installSettings, QSettings::IniFormat);
  const QString loginHost = settings.value(u"scanner/login_qr_host"_s, u"127.0.0.1:18443"_s).toString();
  const QString shortLink = settings.value(u"scanner/short_link_host"_s, u"127.0.0.1:18443/s/"_s).toString();
  const QString webDomain = settings.value(u"scanner/web_domain"_s, u"localhost"_s).toString();
  const QString userId = demoUserId(seedPath);
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  const auto extendScreen = [&](const QString& user) -> QString {
    return u"https://"_s + shortLink + u"tcWtWr?action=extendscreen&params="_s +
           queryValue(base64Of({{u"user_id"_s, user}, {u"host_name"_s, u"Demo PC"_s}, {u"seed"_s, u"demo-seed"_s},
                                {u"client_id"_s, u"demo-client"_s}, {u"fastcode"_s, u"639104725"_s},
                                {u"now_time"_s, now}, {u"seed_ttl"_s, 600}, {u"last_time"_s, now}}));
  };
  const QList<std::pair<QString, QString>> samples{
      {u"sign-in-web"_s, u"https://"_s + loginHost + u"/qrcode/demo-web-1"_s},
      {u"sign-in-client"_s, u"https://"_s + shortLink + u"app#vnid.demo-qr-windows"_s},
      {u"sign-in-scan-login"_s,
       u"vornic://scan_login."_s + base64Of({{u"auth_code"_s, u"ac-demo-scan"_s}, {u"platform"_s, u"MAC"_s}})},
      {u"authorisation"_s, u"https://www."_s + webDomain + u"/tcWtWr?action=credit&params="_s +
                               queryValue(base64Of({{u"user_id"_s, userId}, {u"host_name"_s, u"Demo PC"_s},
                                                    {u"remote_id"_s, u"902218364"_s}}))},
      {u"extend-screen"_s, extendScreen(userId)},
      {u"extend-screen-other-account"_s, extendScreen(u"300002"_s)},
      {u"view-ad"_s, u"https://"_s + shortLink + u"ad?action=view_ad"_s},
      {u"foreign-url"_s, u"https://example.org/x"_s},
      {u"foreign-file"_s, u"file:///etc/passwd"_s},
      // The labels of the seed's unbound hardware, so that adding by label binds real stand-in devices.
      {u"sim-new"_s, u"SN:J7AB00007101;ICC-ID:89860012345670007101;IMEI:861234050007101;PLUG-TYPE:J7"_s},
      {u"sim-legacy"_s, u"SN:H6SC00007102;ICCID:89860012345670007102;IMEI:861234050007102"_s},
      {u"sim-other-account"_s, u"SN:H6SC00007103;ICC-ID:89860012345670007103;IMEI:861234050007103;PLUG-TYPE:H6"_s},
      {u"sim-iccid-only"_s, u"ICCID:89860000000000009003"_s},
  };
  const QString folder = runtimeDir + u"/qr-samples"_s;
  QDir().mkpath(folder);
  for (const auto& [name, text] : samples) codePicture(text).save(folder + u'/' + name + u".png"_s);
  const QString camera = runtimeDir + u"/qr-camera"_s;
  QDir().mkpath(camera);
  return camera;
}
