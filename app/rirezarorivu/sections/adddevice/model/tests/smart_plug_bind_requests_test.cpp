/*
 * Pins down what the smart-plug bind requests send, how their replies are read and which pictures
 * a model gets. The request tests build an object and inspect its method, path, query or form
 * without any network. The response tests feed maps and JSON text to tryParse or fromJson and
 * often write the result back with toJson to show that nothing shifts on the way. The signing test
 * is the one that touches the process environment, so it saves and restores the variable it
 * changes.
 */
#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "smart_plug_assets_utils.h"
#include "smart_plug_bind_requests.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// QCborMap iterates in insertion order, so comparing this list with an expected one checks the
// order of the query as well as its content. A key that is not text would show up as an empty
// entry.
QStringList keysOf(const QCborMap& map) {
  QStringList keys;
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) keys << it.key().toString();
  return keys;
}

TEST(SmartPlugBindRequestTest, IsBindSendsAMultipartFormAndNoQuery) {
  const SmartPlugIsBindRequest request(u"J7AB00007101"_s);
  EXPECT_EQ(request.getHttpMethod(), HttpMethod::post);
  EXPECT_EQ(request.getHostType(), HostType::vnApi);
  EXPECT_EQ(request.getPath(), u"/smart-plug/is-bind"_s);
  EXPECT_EQ(request.getContentType(), u"multipart/form-data"_s);
  EXPECT_FALSE(request.getQueryParams().has_value());
  const HttpBody body = request.requestBody();
  // ASSERT rather than EXPECT, because the next check dereferences the form and must not run
  // without one.
  ASSERT_TRUE(body.form.has_value());
  // A list of pairs, not a map, so the comparison fails if the two fields swap places or one is
  // sent twice.
  const QList<std::pair<QString, QString>> expected{{u"sn"_s, u"J7AB00007101"_s}, {u"_format"_s, u"json"_s}};
  EXPECT_EQ(body.form->fields(), expected);
}

TEST(SmartPlugBindRequestTest, AddAndRenameQueriesInOrderAndIccidOnlyWhenGiven) {
  const BindDeviceRequest scanned(u"8986001"_s, u"Smart socketJ7"_s, u"abc"_s, u"J7AB00007101"_s, true);
  EXPECT_EQ(scanned.getHttpMethod(), HttpMethod::get);
  EXPECT_EQ(scanned.getPath(), u"/smart-plug/add"_s);
  const QCborMap query = scanned.getQueryParams().value();
  // With an ICCID given there are six keys and "iccid" sits third, between "sn" and "sign"; moving
  // it would fail here even with the right values.
  EXPECT_EQ(keysOf(query), (QStringList{u"_format"_s, u"sn"_s, u"iccid"_s, u"sign"_s, u"name"_s, u"is_scan_code"_s}));
  EXPECT_EQ(query.value(u"_format"_s).toString(), u"json"_s);
  EXPECT_EQ(query.value(u"iccid"_s).toString(), u"8986001"_s);
  EXPECT_EQ(query.value(u"name"_s).toString(), u"Smart socketJ7"_s);
  // The flag travels as the text "1", not as a boolean: toString() on a CBOR boolean would give an
  // empty text and fail this check.
  EXPECT_EQ(query.value(u"is_scan_code"_s).toString(), u"1"_s);

  // No ICCID leaves the key out altogether instead of sending it empty, and leaving out the last
  // argument means not scanned, sent as "0".
  const BindDeviceRequest plain(std::nullopt, u"n"_s, u"s"_s, u"H6SC00007102"_s);
  const QCborMap plainQuery = plain.getQueryParams().value();
  EXPECT_FALSE(plainQuery.contains(u"iccid"_s));
  EXPECT_EQ(plainQuery.value(u"is_scan_code"_s).toString(), u"0"_s);

  const RenameDeviceRequest rename(u"Desk"_s, u"J7AB00007101"_s);
  EXPECT_EQ(rename.getPath(), u"/smart-plug/rename"_s);
  EXPECT_EQ(keysOf(rename.getQueryParams().value()), (QStringList{u"_format"_s, u"name"_s, u"sn"_s}));
}

TEST(SmartPlugBindRequestTest, SignIsTheDigestOfSaltSerialSaltFromTheSetting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(u"install-settings.ini"_s);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[add_device]\nbind_sign_salt=abcdefghijklmnopqrstuvwxy\n");
  // Closing flushes the buffered text to disk; the settings must be complete there before
  // smartPlugBindSign looks them up.
  file.close();
  // qgetenv gives an empty array both for an unset and for an empty variable, so the restore below
  // unsets it in either case.
  const QByteArray previous = qgetenv("VN_INSTALL_SETTINGS");
  qputenv("VN_INSTALL_SETTINGS", path.toUtf8());
  // Both signs are taken while the variable points at the temporary file, and the old value is
  // back before the results are compared, so later tests in this process do not see the temporary
  // path.
  const QString sign = smartPlugBindSign(u"J7AB00007101"_s);
  const QString other = smartPlugBindSign(u"H6SC00007102"_s);
  if (previous.isEmpty()) {
    qunsetenv("VN_INSTALL_SETTINGS");
  } else {
    qputenv("VN_INSTALL_SETTINGS", previous);
  }
  EXPECT_EQ(sign, u"46cada7723d38486b7341858c8d31b15"_s);
  EXPECT_NE(sign, other);
}

// Each case gives the number and the text kept beside it. "abc" yields 0 but keeps its text,
// 300002.7 is cut to 300002 rather than rounded up, and an empty map yields 0 with no text. When a
// later key supplies the number, the text comes from that key too: "x" followed by 42 gives "42".
TEST(SmartPlugIsBindResponseTest, UserIdReadsNumbersTextsAndFallbackKeys) {
  struct Case {
    QCborMap data;
    qint64 userid;
    QString text;
  };
  const Case cases[] = {
      {{{u"userid"_s, u"123"_s}}, 123, u"123"_s},
      {{{u"userid"_s, u"abc"_s}}, 0, u"abc"_s},
      {{{u"user_id"_s, 0}}, 0, u"0"_s},
      {{{u"userid"_s, 300002.7}}, 300002, u"300002"_s},
      // A key that gives no number yields to the next one.
      {{{u"userid"_s, u"x"_s}, {u"userId"_s, 42}}, 42, u"42"_s},
      {{{u"userid"_s, QCborValue(QCborValue::Null)}, {u"user_id"_s, u"7"_s}}, 7, u"7"_s},
      {{}, 0, QString()},
  };
  for (const Case& c : cases) {
    const SmartPlugIsBindData data = SmartPlugIsBindData::fromJson(c.data);
    EXPECT_EQ(data.userid, c.userid) << c.data.toJsonObject().size();
    EXPECT_EQ(data.useridText, c.text);
  }
  // Writing back is not a mirror of the input: the text "123" comes out as the integer 123 under
  // "userid", and useridText stays an in-memory field.
  const QCborMap written = SmartPlugIsBindData::fromJson({{u"userid"_s, u"123"_s}}).toJson();
  EXPECT_EQ(written.value(u"userid"_s).toInteger(), 123);
  EXPECT_FALSE(written.contains(u"useridText"_s));
}

TEST(SmartPlugIsBindResponseTest, RepliesFromMapsAndJsonTextReadAlike) {
  const QString text =
      uR"({"code":0,"message":"ok","data":{"sn":"J7AB00007101","userid":0,"is_bind":"1","iccid":"89","imei":"86","model":"J7"}})"_s;
  const auto fromText = SmartPlugIsBindResponse::tryParse(text);
  ASSERT_TRUE(fromText.has_value());
  ASSERT_TRUE(fromText->data.has_value());
  EXPECT_EQ(fromText->data->sn, u"J7AB00007101"_s);
  // The reply carries is_bind as the text "1", which has to read as true.
  EXPECT_TRUE(fromText->data->isBind);
  EXPECT_EQ(fromText->data->model, u"J7"_s);
  // The parsed reply is written to a map and parsed again; equal output from both shows that the
  // map path loses nothing the text path had.
  const auto fromMap = SmartPlugIsBindResponse::tryParse(fromText->toJson());
  ASSERT_TRUE(fromMap.has_value());
  EXPECT_EQ(fromMap->toJson(), fromText->toJson());

  // A map with non-text keys is copied to text keys first.
  QCborMap numericKeys;
  numericKeys.insert(QCborValue(1), 2);
  numericKeys.insert(u"code"_s, u"5"_s);
  // The key 1 must not spoil the rest: "code" is still found, and its text "5" is read as the
  // number 5.
  EXPECT_EQ(SmartPlugIsBindResponse::tryParse(numericKeys)->code, 5);

  // Malformed text, an array, a bare number and an empty text give no reply at all, while a map
  // whose "data" is unusable, as in the last check, still gives a reply with data unset.
  EXPECT_FALSE(SmartPlugIsBindResponse::tryParse(u"{not json"_s).has_value());
  EXPECT_FALSE(SmartPlugIsBindResponse::tryParse(u"[1,2]"_s).has_value());
  EXPECT_FALSE(SmartPlugIsBindResponse::tryParse(QCborValue(12)).has_value());
  EXPECT_FALSE(SmartPlugAddResponse::tryParse(u""_s).has_value());
  // "data" of another kind is no record.
  EXPECT_FALSE(SmartPlugIsBindResponse::tryParse(QCborMap{{u"data"_s, u"x"_s}})->data.has_value());
}

// The message is compared without regard to case or surrounding spaces but as a whole, so
// "TOO_MANY" does not count. The code itself only has to differ from 0: 5 serves as well as 429.
TEST(SmartPlugIsBindResponseTest, TooManyRequestsNeedsANonZeroCode) {
  struct Case {
    qint64 code;
    QString message;
    bool expected;
  };
  const Case cases[] = {{5, u" too_many_requests "_s, true},
                        {429, u"TOO_MANY_REQUESTS"_s, true},
                        {0, u" too_many_requests "_s, false},
                        {5, u"TOO_MANY"_s, false}};
  for (const Case& c : cases) {
    SmartPlugIsBindResponse response;
    response.code = c.code;
    response.message = c.message;
    EXPECT_EQ(response.isTooManyRequests(), c.expected) << c.message.toStdString() << c.code;
  }
}

TEST(SmartPlugAddResponseTest, ReadsDatasNotData) {
  const auto reply = SmartPlugAddResponse::tryParse(QCborMap{
      {u"code"_s, 0},
      {u"datas"_s, QCborMap{{u"server"_s, u"s.test"_s}, {u"port"_s, 8443}, {u"model"_s, u"J7"_s}, {u"password"_s, u"p"_s}}}});
  ASSERT_TRUE(reply && reply->datas);
  // The port arrives as the number 8443 and is kept as text.
  EXPECT_EQ(reply->datas->port, u"8443"_s);
  EXPECT_EQ(reply->datas->model, u"J7"_s);
  EXPECT_EQ(SmartPlugAddResponse::fromJson(reply->toJson()).toJson(), reply->toJson());
  EXPECT_FALSE(SmartPlugAddResponse::fromJson(QCborMap{{u"data"_s, QCborMap{{u"server"_s, u"x"_s}}}}).datas.has_value());
}

}  // namespace

namespace {

// Case and outer spaces are ignored, yet the match is on the whole code: " j7-v2 " is J7, while
// "J7 Pro" falls to H6 although it starts with J7. Unknown, empty and null models get H6 as well.
TEST(SmartPlugAssetsUtilsTest, OnlyTheJ7CodesGiveTheJ7Pictures) {
  struct Case {
    QString model;
    QString prefix;
  };
  const Case cases[] = {{u" j7-v2 "_s, u"J7"_s}, {u"j7"_s, u"J7"_s},     {u"J7-V2"_s, u"J7"_s},
                        {u"J7 Pro"_s, u"H6"_s},  {u"J9Pro"_s, u"H6"_s},  {u"H3Pro BLE"_s, u"H6"_s},
                        {u""_s, u"H6"_s},        {QString(), u"H6"_s}};
  for (const Case& c : cases) {
    EXPECT_EQ(SmartPlugAssetsUtils::resolveModelPrefix(c.model), c.prefix) << c.model.toStdString();
    // The family check must agree with the prefix for each model, or a device could get one
    // family's behaviour with the other's pictures.
    EXPECT_EQ(SmartPlugAssetsUtils::isPowerStripJ7Family(c.model), c.prefix == u"J7"_s) << c.model.toStdString();
  }
  EXPECT_EQ(SmartPlugAssetsUtils::hardwareIsBoundAsset(u"j7"_s), u"assets/images/J7_hardware_is_bound.png"_s);
  EXPECT_EQ(SmartPlugAssetsUtils::bindMethodBleIllustration(u"H6"_s), u"assets/images/H6_ble_bind_guide.png"_s);
  EXPECT_EQ(SmartPlugAssetsUtils::bindMethodScanIllustration(u"J7"_s), u"assets/images/J7_code_bind_guide.png"_s);
  // The helpers resolve the model themselves, so a raw name can be passed; "J7 Pro" gives the
  // three H6 steps, in the order they are shown.
  EXPECT_EQ(SmartPlugAssetsUtils::activatingStepAssets(u"J7 Pro"_s),
            (QStringList{u"assets/images/H6_activing_step1.png"_s, u"assets/images/H6_activing_step2.png"_s,
                         u"assets/images/H6_activing_step3.png"_s}));
}

}  // namespace
