// The scanned code formats and the order in which a code is recognised.
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <vector>

#include "qr_code_scan_utils.h"
#include "scan_test_helpers.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::qrscan;

namespace {

// Both service hosts lie below the web domain, so a short link passes the credit rule's host test
// and is told apart by its path.
const QrScanHosts kHosts{u"login.vornic.test"_s, u"s.vornic.test"_s, u"vornic.test"_s};

using scan_test::base64;

// In ":x;y:;k:v" the first two pieces have their colon at an end and drop out; "k:a:b" splits at
// its first colon, and the spaces of " k2 : v " stay in key and value.
TEST(QrScanFormatsTest, TheLabelFormatKeepsOnlyPiecesWithAColonInside) {
  struct Case {
    QString text;
    QMap<QString, QString> map;
  };
  const std::vector<Case> cases{
      {u"SN:A1;ICCID:89;IMEI:35"_s, {{u"SN"_s, u"A1"_s}, {u"ICCID"_s, u"89"_s}, {u"IMEI"_s, u"35"_s}}},
      {u":x;y:;k:v"_s, {{u"k"_s, u"v"_s}}},
      {u"k:a:b; k2 : v "_s, {{u"k"_s, u"a:b"_s}, {u" k2 "_s, u" v "_s}}},
      {u"k:1;k:2"_s, {{u"k"_s, u"2"_s}}},
      {u""_s, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(QRCodeScanUtils::parseData(c.text), c.map) << c.text.toStdString();
}

// In the first map PLUG_TYPE comes first in the key order but is blank, and MODEL stands before
// TYPE, so " J7 " wins and is trimmed. The map's own sorting plays no part.
TEST(QrScanFormatsTest, ThePlugTypeIsTheFirstNonBlankKeyTrimmed) {
  EXPECT_EQ(QRCodeScanUtils::pickPlugTypeFromScanMap({{u"TYPE"_s, u"t"_s}, {u"PLUG_TYPE"_s, u"  "_s}, {u"MODEL"_s, u" J7 "_s}}),
            u"J7"_s);
  EXPECT_EQ(QRCodeScanUtils::pickPlugTypeFromScanMap({{u"PLUG-TYPE"_s, u"H6"_s}, {u"type"_s, u"x"_s}}), u"H6"_s);
  EXPECT_EQ(QRCodeScanUtils::pickPlugTypeFromScanMap({{u"KEY_PLUG_TYPE"_s, u"k"_s}, {u"model"_s, u"m"_s}}), u"k"_s);
  EXPECT_EQ(QRCodeScanUtils::pickPlugTypeFromScanMap({{u"other"_s, u"x"_s}}), QString());
}

TEST(QrScanFormatsTest, SimLabelsReadLegacyFirstAndNeedTheirFields) {
  // The piece "IMEI:" has no value and is dropped from the map, but the substring test still finds
  // "IMEI", and the legacy parser reads only SN and ICCID.
  EXPECT_EQ(tryParseSimPopFromRaw(u"SN:S1;ICCID:89;IMEI:"_s), SimQrScanPopResult(SimQrScanPopLegacy{u"S1"_s, u"89"_s}))
      << "the IMEI is not needed";
  EXPECT_FALSE(tryParseSimPopFromRaw(u"SN:;ICCID:89;IMEI:35"_s)) << "passes the test, gives nothing";
  EXPECT_TRUE(QRCodeScanUtils::isOldSim(u"SN:;ICCID:89;IMEI:35"_s));
  EXPECT_EQ(tryParseSimPopFromRaw(u"SN:S2;ICC-ID:89;IMEI:35;MODEL:J7"_s),
            SimQrScanPopResult(SimQrScanPopNewSim{u"S2"_s, u"35"_s, u"89"_s, u"J7"_s}));
  EXPECT_FALSE(tryParseNewSimFromRaw(u"SN:S2;ICC-ID:;IMEI:35"_s));
  EXPECT_FALSE(tryParseSimPopFromRaw(u"ICCID:89"_s)) << "no SN, no label";
  EXPECT_EQ(barcodeText(u""_s, u"d"_s), u"d"_s);
  EXPECT_EQ(barcodeText(std::nullopt, u""_s), std::nullopt);
}

TEST(QrScanFormatsTest, EachCodeGoesToTheFirstRuleThatTakesIt) {
  struct Case {
    std::optional<QString> raw;
    std::optional<QString> display;
    QrCodeKind kind;
  };
  // Only the kind is checked, so payloads need not decode: "vnid-without-mark" is a client sign-in
  // though clientLoginId would give an empty id for it. The two foreign credit look-alikes fail on
  // the host, and the label given only as display text shows the SIM rule's fallback.
  const std::vector<Case> cases{
      {u"https://login.vornic.test/qrcode/abc"_s, {}, QrCodeKind::webLogin},
      {u"x://y?scan_login.e30="_s, {}, QrCodeKind::scanLogin},
      {u"https://app/#vnid.q1"_s, {}, QrCodeKind::clientLogin},
      {u"vnid-without-mark"_s, {}, QrCodeKind::clientLogin},
      {u"https://cast/projection?id=1"_s, {}, QrCodeKind::projection},
      {u"SN:S1;ICCID:89;IMEI:35"_s, {}, QrCodeKind::sim},
      {std::nullopt, u"SN:S1;ICC-ID:89;IMEI:35"_s, QrCodeKind::sim},
      {u"only ICCID here"_s, {}, QrCodeKind::sim},
      {u"https://vornic.test/a?action=view_ad"_s, {}, QrCodeKind::viewAd},
      {u"https://www.vornic.test/p/tcWtWr?action=credit&params=e30="_s, {}, QrCodeKind::credit},
      {u"https://evil.test/p/tcWtWr?action=credit&params=e30="_s, {}, QrCodeKind::foreign},
      {u"https://notvornic.test/tcWtWr?action=credit"_s, {}, QrCodeKind::foreign},
      {u"https://x.test/?action=extendscreen&params=e30="_s, {}, QrCodeKind::extendScreen},
      {u"https://s.vornic.test/Ab12"_s, {}, QrCodeKind::shortLink},
      {u"https://example.org/x"_s, {}, QrCodeKind::foreign},
      {std::nullopt, std::nullopt, QrCodeKind::foreign},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify(c.raw, c.display, kHosts), c.kind) << c.raw.value_or(u"<none>"_s).toStdString();
  }
}

TEST(QrScanFormatsTest, IdsAndPayloadsAreTakenAfterTheLastMark) {
  // This text and the next repeat their mark: taking the first one would give "x/qrcode/id9" and
  // "1#vnid.q-7".
  EXPECT_EQ(webLoginId(u"https://login.vornic.test/qrcode/x/qrcode/id9"_s), u"id9"_s);
  EXPECT_EQ(clientLoginId(u"a#vnid.1#vnid.q-7"_s), u"q-7"_s);
  EXPECT_EQ(scanLoginPayload(u"scan_login."_s + base64(R"({"auth_code":"c","platform":"WIN"})")),
            (QJsonObject{{u"auth_code"_s, u"c"_s}, {u"platform"_s, u"WIN"_s}}));
  EXPECT_EQ(scanLoginPayload(u"scan_login."_s + base64("[1]")), QJsonObject()) << "not an object reads as empty";
  // Two ways to get none: "@" is not a Base64 character, and the last text lacks the dot that
  // belongs to the mark.
  EXPECT_FALSE(scanLoginPayload(u"scan_login.@@@"_s));
  EXPECT_FALSE(scanLoginPayload(u"scan_login"_s));
}

TEST(QrScanFormatsTest, CreditParamsSurviveFormDecodingAndMustBeObjects) {
  // A payload whose Base64 holds "+" and "/", as a form decoder leaves it with a space.
  const QByteArray json = R"({"k":">>>"})";
  // ">>>" encodes as "Pj4+", so the text has a plus to lose; with a space in its place strict
  // decoding would fail unless creditParams put the plus back.
  const QString encoded = base64(json);
  ASSERT_TRUE(encoded.contains(u'+') || encoded.contains(u'/'));
  const QString spaced = QString(encoded).replace(u'+', u' ');
  const QString url = u"https://vornic.test/tcWtWr?action=credit&params="_s;
  EXPECT_EQ(creditParams(url + QString::fromLatin1(QUrl::toPercentEncoding(spaced))), (QJsonObject{{u"k"_s, u">>>"_s}}));
  EXPECT_FALSE(creditParams(url + base64("[1]")));
  EXPECT_FALSE(creditParams(url));
  // The number 3 decodes and parses, so the answer is an empty object rather than none.
  EXPECT_EQ(extendScreenParams(u"https://x/?action=extendscreen&params="_s + base64("3")), QJsonObject());
  EXPECT_FALSE(extendScreenParams(u"https://x/?action=extendscreen&params=!!"_s));
}

TEST(QrScanFormatsTest, OnlyWebAddressesOpenInTheBrowser) {
  for (const QString& yes : {u"https://example.org/x"_s, u"http://a.test"_s}) EXPECT_TRUE(isBrowserAddress(yes)) << yes.toStdString();
  for (const QString& no : {u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u"smb://host/share"_s, u"https://"_s, u"plain text"_s,
                            u""_s}) {
    EXPECT_FALSE(isBrowserAddress(no)) << no.toStdString();
  }
}

}  // namespace
