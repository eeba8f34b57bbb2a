// The stand-in service's authorisation QR code: the content it answers and the picture it keeps
// while the client asks it to.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "credit_qr_code.h"
#include "service_state.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::CreditQrCode;

namespace {

TEST(CreditQrCodeTest, TheContentCarriesTheLoginInfoAsBase64Json) {
  qputenv("VN_STANDIN_CREDIT_QR_HOST", "backend.test");
  vn::service_standin::ServiceState state;
  const QString content = state.creditQrContent();
  qunsetenv("VN_STANDIN_CREDIT_QR_HOST");
  ASSERT_TRUE(content.startsWith(u"https://backend.test/credit?params="_s)) << content.toStdString();
  const QByteArray json = QByteArray::fromBase64(content.section(u"params="_s, 1).toLatin1());
  const QJsonObject params = QJsonDocument::fromJson(json).object();
  EXPECT_EQ(params.value(u"user_id"_s).toString(), u"u1"_s);
  EXPECT_EQ(params.value(u"remote_id"_s).toString(), u"1001"_s);
  EXPECT_EQ(params.value(u"host_name"_s).toString(), u"standin-host"_s);
  EXPECT_EQ(params.value(u"fastcode"_s).toString(), u"k123456789"_s);
  EXPECT_TRUE(params.contains(u"tempory_pwd"_s));
  // The unscripted answer of get_credit_qrcode is the same text.
  EXPECT_TRUE(state.answer(u"get_credit_qrcode"_s, QJsonArray{}).toString().contains(u"/credit?params="_s));
}

TEST(CreditQrCodeTest, RefreshingWritesAWholeQrPictureAndStoppingWritesNothing) {
  QTemporaryDir root;
  qputenv("VN_PROGRAMDATA_DIR", root.path().toUtf8());
  CreditQrCode code;
  const QString path = CreditQrCode::filePath();
  EXPECT_EQ(path, QDir(root.path()).filePath(u"Pexa/Tarvel/image/CreditQrCode.bmp"_s));
  EXPECT_FALSE(code.setRefreshing(false, u"https://x/credit?params=e30="_s));
  EXPECT_FALSE(QFile::exists(path));
  ASSERT_TRUE(code.setRefreshing(true, u"https://x/credit?params=e30="_s));
  EXPECT_FALSE(QFile::exists(path + u".partial"_s));
  const QImage picture(path);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), picture.height());
  // The top-left finder square: dark from the margin on, seven modules wide, four pixels each.
  const int margin = 4 * 4;
  EXPECT_EQ(qGray(picture.pixel(0, 0)), 255);
  EXPECT_EQ(qGray(picture.pixel(margin + 1, margin + 1)), 0);
  EXPECT_EQ(qGray(picture.pixel(margin + 4 * 6 + 1, margin + 1)), 0);
  EXPECT_EQ(qGray(picture.pixel(margin + 4 * 7 + 1, margin + 1)), 255);
  EXPECT_EQ(qGray(picture.pixel(margin + 4 * 3 + 1, margin + 4 * 3 + 1)), 0);
  qunsetenv("VN_PROGRAMDATA_DIR");
}

}  // namespace
