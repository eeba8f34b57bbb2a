// The served list: decryption, group parsing and the checks on addresses and domains.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "fallback_decryptor.h"
#include "fallback_test_support.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::fallback_test;

namespace {

class FallbackDecryptorTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  std::optional<FallbackTable> decrypt(const QByteArray& plain) {
    return decryptor.decryptDomains(encryptList(plain));
  }
  QStringList warnings() const { return log.matching(u"warning:"_s); }

  FallbackDecryptor decryptor{QByteArray(kListKey)};
  vn::test::HttpRecordingLogger log;
};

TEST_F(FallbackDecryptorTest, GroupsGiveEveryDomainTheAddressesAndTheWholeDomainList) {
  const auto table = decrypt(R"({
    "a": {"ip": ["10.0.0.1", "10.0.0.2"], "ipv6": ["2001:db8::1"],
          "domain": ["API.Vornic.Example", "api2.vornic.example"]},
    "b": "{\"ip\": [\"10.0.0.3\", \"10.0.0.1\"], \"domain\": [\"api.vornic.example\"]}"
  })");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->domains(), (QStringList{u"api.vornic.example"_s, u"api2.vornic.example"_s}));
  const FallbackDomainInfo* api = table->find(u"api.vornic.example"_s);
  ASSERT_NE(api, nullptr);
  // The second group, given as JSON text, adds its new address after the first group's.
  EXPECT_EQ(api->ipv4, (QStringList{u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.0.3"_s}));
  EXPECT_EQ(api->ipv6, QStringList{u"2001:db8::1"_s});
  EXPECT_EQ(api->domains, (QStringList{u"api.vornic.example"_s, u"api2.vornic.example"_s}));
  EXPECT_EQ(table->find(u"api2.vornic.example"_s)->ipv4,
            (QStringList{u"10.0.0.1"_s, u"10.0.0.2"_s}));
  EXPECT_EQ(log.matching(u"debug:[fallback_decryptor][_parseDomainsJson] parsed groups: valid=2, domains=2"_s).size(), 1);
}

TEST_F(FallbackDecryptorTest, GroupsCountInTheOrderTheListWritesThem) {
  const auto table = decrypt(R"({"z": {"ip": ["10.0.0.2"], "domain": ["d.example"]},
                                 "a": {"ip": ["10.0.0.1"], "domain": ["d.example"]}})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->find(u"d.example"_s)->ipv4, (QStringList{u"10.0.0.2"_s, u"10.0.0.1"_s}));
}

TEST_F(FallbackDecryptorTest, WrongFamiliesBadDomainsAndRepeatsAreDropped) {
  const QString longDomain = QString(250, u'a') + u".com"_s;  // 254 characters
  const QJsonObject group{
      {u"ip"_s, QJsonArray{u"2001:db8::5"_s, u"10.0.0.9"_s, u""_s, u"10.0.0.9"_s, u"x"_s}},
      {u"ipv6"_s, QJsonArray{u"10.0.0.8"_s, u"2001:db8::6"_s}},
      {u"domain"_s, QJsonArray{longDomain, u"ok.example"_s, u"bad host"_s, u"a/b"_s, u"u@h"_s,
                               u"OK.example"_s}}};
  const auto table = decrypt(QJsonDocument(QJsonObject{{u"g"_s, group}}).toJson());
  ASSERT_TRUE(table);
  EXPECT_EQ(table->domains(), QStringList{u"ok.example"_s});
  const FallbackDomainInfo* entry = table->find(u"ok.example"_s);
  EXPECT_EQ(entry->ipv4, QStringList{u"10.0.0.9"_s});
  EXPECT_EQ(entry->ipv6, QStringList{u"2001:db8::6"_s});
}

TEST_F(FallbackDecryptorTest, DomainChecksFollowTheirLimits) {
  const struct {
    QString text;
    bool valid;
  } cases[] = {
      {u"a"_s, true},
      {QString(253, u'a'), true},
      {QString(254, u'a'), false},
      {u""_s, false},
      {u"tab\there"_s, false},
      {QString(u"del"_s) + QChar(127), false},
      {u"back\\slash"_s, false},
      {u"ünïcode.example"_s, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FallbackDomainInfo::isValidDomain(c.text), c.valid) << c.text.toStdString();
  }
}

TEST_F(FallbackDecryptorTest, FailedGroupsAreCountedAndTheOthersKept) {
  const auto table = decrypt(R"({
    "noDomain": {"ip": ["10.0.0.1"], "domain": []},
    "noAddress": {"domain": ["x.example"]},
    "notAList": {"ip": "10.0.0.1", "domain": ["y.example"]},
    "notAnObject": 5,
    "good": {"ip": ["10.0.0.2"], "domain": ["z.example"]}
  })");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->domains(), QStringList{u"z.example"_s});
  EXPECT_EQ(log.matching(u"warning:[fallback_decryptor][_parseDomainsJson] group #3 parse error: "
                         "std::invalid_argument, continue"_s).size(),
            1)
      << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(log.matching(u"warning:[fallback_decryptor][_parseDomainsJson] parsed groups: valid=1 failed=4, domains=1"_s).size(), 1)
      << log.lines().join(u'\n').toStdString();
}

TEST_F(FallbackDecryptorTest, TextsThatDoNotDecryptGiveNoneAndTheStep) {
  const QByteArray key(kListKey);
  const struct {
    QString encrypted;
    QString warning;
  } cases[] = {
      {QString::fromLatin1(QByteArray(15, 'x').toBase64()),
       u"[fallback_decryptor][decryptDomains] decrypt failed, cipher too short"_s},
      // Right length, wrong key: the padding does not check out.
      {encryptList("{\"g\":{}}", "fedcba9876543210"),
       u"[fallback_decryptor][decryptDomains] decrypt domains error: "_s},
      {QString::fromLatin1(QByteArray(QByteArray(16, 'v') + QByteArray(7, 'c')).toBase64()),
       u"[fallback_decryptor][decryptDomains] decrypt domains error: "_s},
      {u"not base64 at all!"_s, u"[fallback_decryptor][decryptDomains] decrypt domains error: "_s},
      {encryptList("[1,2]"), u"[fallback_decryptor][_parseDomainsJson] outer is not a map"_s},
      {encryptList("\xff\xfe{}"), u"[fallback_decryptor][decryptDomains] decrypt domains error: "_s},
      {encryptList(""), u"[fallback_decryptor][decryptDomains] decrypt failed, empty result"_s},
  };
  for (const auto& c : cases) {
    log.clear();
    EXPECT_FALSE(decryptor.decryptDomains(c.encrypted)) << c.warning.toStdString();
    EXPECT_EQ(log.matching(u"warning:"_s + c.warning).size(), 1)
        << c.warning.toStdString() << "\n" << log.lines().join(u'\n').toStdString();
  }
}

TEST_F(FallbackDecryptorTest, TheServedObjectGivesItsTimestampTextAndTable) {
  const QString domains = encryptList(R"({"g":{"ip":["10.0.0.1"],"domain":["a.example"]}})");
  const auto result = decryptor.decryptFallbackData(
      QString::fromUtf8(QJsonDocument(QJsonObject{{u"timestamp"_s, 1700000000},
                                                  {u"domains"_s, domains}})
                            .toJson()));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->timestamp, u"1700000000"_s);
  EXPECT_EQ(result->encryptedDomains, domains);
  ASSERT_TRUE(result->table);
  EXPECT_EQ(result->table->domains(), QStringList{u"a.example"_s});

  // Nothing served: a result without table.
  const auto empty = decryptor.decryptFallbackData(uR"({"timestamp":5,"domains":""})"_s);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->timestamp, u"5"_s);
  EXPECT_FALSE(empty->table);
  EXPECT_EQ(log.matching(u"decrypt fallback data error: timestamp or domains is empty"_s).size(), 1);

  EXPECT_FALSE(decryptor.decryptFallbackData(u"[]"_s));
  EXPECT_EQ(log.matching(u"decrypt fallback data error: outer is not a map"_s).size(), 1);
  EXPECT_FALSE(decryptor.decryptFallbackData(uR"({"timestamp":1,"domains":"AAAA"})"_s));
  EXPECT_EQ(log.matching(u"decrypt fallback data error: fallbackData is null"_s).size(), 1);
}

}  // namespace
