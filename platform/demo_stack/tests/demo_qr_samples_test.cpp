// The demo's sample codes: each picture reads back as the code of its kind, with the hosts the
// installation names and the demo account of the seed.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "demo_qr_samples.h"
#include "qr_code_decoder.h"
#include "qr_code_scan_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes an INI file and a seed into a temporary directory, has writeDemoQrSamples make its
// pictures from them, then decodes and classifies each named PNG. The three host values in the INI
// file are repeated in the QrScanHosts given to the classifier, so change them in both places.
TEST(DemoQrSamplesTest, EverySampleReadsBackAsTheKindItIsNamedFor) {
  QTemporaryDir runtime;
  const QString ini = runtime.filePath(u"install-settings.ini"_s);
  {
    // QSettings writes its values out when destroyed at the latest, so this block must end before
    // the samples are made from the file.
    QSettings settings(ini, QSettings::IniFormat);
    settings.setValue(u"scanner/login_qr_host"_s, u"127.0.0.1:18443"_s);
    settings.setValue(u"scanner/short_link_host"_s, u"127.0.0.1:18443/s/"_s);
    settings.setValue(u"scanner/web_domain"_s, u"localhost"_s);
  }
  const QString seed = runtime.filePath(u"seed.json"_s);
  QFile file(seed);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"accounts":[{"name":"demo","userid":"300009"}]})");
  // Closing flushes the buffered JSON, so the seed is complete on disk when its path is handed on.
  file.close();

  const QString camera = writeDemoQrSamples(runtime.path(), ini, seed);
  EXPECT_EQ(camera, runtime.filePath(u"qr-camera"_s));
  EXPECT_TRUE(QDir(camera).exists());
  const QrScanHosts hosts{u"127.0.0.1:18443"_s, u"127.0.0.1:18443/s/"_s, u"localhost"_s};
  struct Case {
    const char* name;
    QrCodeKind kind;
  };
  for (const Case& row : {Case{"sign-in-web", QrCodeKind::webLogin}, Case{"sign-in-client", QrCodeKind::clientLogin},
                          Case{"sign-in-scan-login", QrCodeKind::scanLogin}, Case{"authorisation", QrCodeKind::credit},
                          Case{"extend-screen", QrCodeKind::extendScreen},
                          Case{"extend-screen-other-account", QrCodeKind::extendScreen},
                          Case{"view-ad", QrCodeKind::viewAd}, Case{"foreign-url", QrCodeKind::foreign},
                          Case{"foreign-file", QrCodeKind::foreign}, Case{"sim-new", QrCodeKind::sim},
                          Case{"sim-legacy", QrCodeKind::sim}, Case{"sim-other-account", QrCodeKind::sim},
                          Case{"sim-iccid-only", QrCodeKind::sim}}) {
    SCOPED_TRACE(row.name);
    const QImage picture(runtime.filePath(u"qr-samples/"_s + QString::fromLatin1(row.name) + u".png"_s));
    ASSERT_FALSE(picture.isNull());
    const QList<DecodedQrCode> codes = QrCodeDecoder::decode(picture);
    // Indexing codes[0] below relies on this; a failure here ends the whole test, leaving later
    // rows unchecked.
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(vn::qrscan::classify(codes[0].text, codes[0].text, hosts), row.kind) << codes[0].text.toStdString();
    // The QByteArray compares characters, where two plain C strings would compare addresses. Only
    // this row must carry the seed's userid, 300009; extend-screen-other-account is checked for
    // its kind alone.
    if (QByteArray(row.name) == "extend-screen") {
      EXPECT_EQ(vn::qrscan::extendScreenParams(codes[0].text)->value(u"user_id"_s).toString(), u"300009"_s);
    }
    if (QByteArray(row.name) == "authorisation") {
      // This id is in neither the INI file nor the seed, so it must match what writeDemoQrSamples
      // supplies itself.
      EXPECT_EQ(vn::qrscan::creditParams(codes[0].text)->value(u"remote_id"_s).toString(), u"902218364"_s);
    }
  }
}

}  // namespace
