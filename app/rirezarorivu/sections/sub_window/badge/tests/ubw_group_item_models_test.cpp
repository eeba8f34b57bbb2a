// The connection-group records: how they read the service's and the main window's JSON, how they
// write it back, and the texts of the file records.

#include <QtCore/QCborArray>

#include <gtest/gtest.h>

#include "localization_scope.h"
#include "r_file_transferring_info.h"
#include "ubw_group_item_models.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(UbwGroupItemRecordsTest, TheEntryWritesItsKeysInTheTablesOrderAndKeepsTheRest) {
  const QCborMap read{{u"extra"_s, 1}, {u"plugin"_s, u"desktop"_s}, {u"index"_s, 3}, {u"hostip"_s, u"1.2.3.4"_s}};
  const auto entry = UbwGroupItemAuthorCppControlModel::tryFromFullJson(read);
  ASSERT_TRUE(entry);
  const QCborMap map = entry->toJsonFullMap();
  QStringList written;
  for (auto it = map.begin(); it != map.end(); ++it) written << it.key().toString();
  QStringList expected = UbwGroupItemAuthorCppControlModel::keys();
  expected << u"extra"_s;
  EXPECT_EQ(written, expected);
  EXPECT_EQ(map.value(u"peername"_s), QCborValue(QCborValue::Null));
}

TEST(UbwGroupItemRecordsTest, FlagsAndThePartnerIdReadLeniently) {
  struct Case {
    const char* what;
    QCborMap map;
    bool allow;
    bool support;
    QString peer;
  } cases[] = {
      {"text TRUE", QCborMap{{u"mBAllowControl"_s, u"TRUE"_s}}, true, false, QString()},
      {"zero", QCborMap{{u"mBAllowControl"_s, 0}}, false, false, QString()},
      {"missing", QCborMap{}, true, false, QString()},
      {"text no", QCborMap{{u"mBAllowControl"_s, u"no"_s}, {u"is_support_change_control"_s, 1}}, false, true, QString()},
      {"number partner id", QCborMap{{u"peerFastcode"_s, 123}}, true, false, u"123"_s},
  };
  for (const Case& c : cases) {
    const auto entry = UbwGroupItemAuthorCppControlModel::tryFromFullJson(c.map);
    ASSERT_TRUE(entry) << c.what;
    EXPECT_EQ(entry->mBAllowControl(), c.allow) << c.what;
    EXPECT_EQ(entry->isSupportChangeControl(), c.support) << c.what;
    EXPECT_EQ(entry->peerFastcode(), c.peer) << c.what;
    EXPECT_EQ(entry->toJsonFullMap().value(u"mBAllowControl"_s).toBool(), c.allow) << c.what;
  }
}

TEST(UbwGroupItemRecordsTest, AValueOfAnotherTypeFailsTheStrictRead) {
  QString error;
  EXPECT_FALSE(UbwGroupItemAuthorCppControlModel::tryFromFullJson(QCborMap{{u"peername"_s, 5}}, &error));
  EXPECT_EQ(error, u"\"peername\" is no text"_s);
  EXPECT_FALSE(UbwGroupItemAuthorCppControlModel::tryFromFullJson(QCborMap{{u"index"_s, u"abc"_s}}, &error));
  EXPECT_EQ(error, u"\"index\" is no integer"_s);
  // A whole number from JSON text reads as an integer.
  const auto entry = UbwGroupItemAuthorCppControlModel::tryFromFullJson(QCborMap{{u"index"_s, 4.0}});
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->index(), 4);
  EXPECT_TRUE(UbwGroupItemAuthorInfoModel::fromFullJson(QCborMap{{u"hasClip"_s, u"x"_s}}) == std::nullopt);
}

TEST(UbwGroupItemRecordsTest, RightsFromTheSavedMask) {
  const UbwGroupItemAuthorInfoModel rights = UbwGroupItemAuthorInfoModel::fromMask(3, 5);
  EXPECT_EQ(rights.hasKeyMouse, true);
  EXPECT_EQ(rights.hasClip, false);
  EXPECT_EQ(rights.hasTranFile, true);
  EXPECT_EQ(rights.iAuthorStatus, 7);
  EXPECT_EQ(rights.bits(), 5);
  // A null right counts as granted.
  UbwGroupItemAuthorInfoModel open;
  EXPECT_EQ(open.bits(), 7);
  EXPECT_TRUE(open.toJsonFullMap().value(u"hasClip"_s).isNull());
  const auto read = UbwGroupItemAuthorInfoModel::fromFullJson(rights.toJsonFullMap());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->toJsonFullMap(), rights.toJsonFullMap());
}

TEST(UbwGroupItemRecordsTest, RecordTexts) {
  LocalizationScope english(vn::l10n::Locale(u"en"));
  const auto received = UbwGroupItemTransFileModel::fromFullJson(
      QCborMap{{u"filename"_s, u"C:/a.txt"_s}, {u"isdown"_s, true}, {u"file_tranid"_s, u"t1"_s}, {u"filestatue"_s, 2}});
  ASSERT_TRUE(received);
  EXPECT_EQ(received->showText(), u"ReceivedC:/a.txt"_s);
  EXPECT_EQ(received->getFileTranId(), u"t1"_s);
  EXPECT_FALSE(received->textColor(nullptr));
  const auto sent = UbwGroupItemTransFileModel::fromFullJson(QCborMap{{u"filename"_s, u"b"_s}});
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->showText(), u"Sentb"_s);
  EXPECT_FALSE(UbwGroupItemTransFileModel::fromFullJson(QCborMap{{u"filestatue"_s, u"x"_s}}));
  EXPECT_EQ(UbwGroupItemDeleteFileModel(u"C:/a"_s).showText(), u"Deleted C:/a"_s);
  EXPECT_EQ(UwbGroupItemUpdateNameModel::fromMap(QCborMap{{u"oldname"_s, u"a"_s}, {u"newname"_s, u"b"_s}}).showText(),
            u"Renamed a to b"_s);
  EXPECT_EQ((RFileTransferringInfo{1024, 2048}).toString(),
            u"RFileTransferringInfo{_current: 1.00 KB (1024 B), _total: 2.00 KB (2048 B)}"_s);
}

TEST(UbwGroupItemRecordsTest, TheConnectGroupStartModelRoundTripsAndRefusesBadLists) {
  const QCborMap start{{u"rootType"_s, u"badgeConnectGroup"_s}, {u"keyCode"_s, u"badgeConnectGroup"_s},
                       {u"windowId"_s, u"-1"_s}, {u"clientIdx"_s, 2},
                       {u"connectGroupList"_s, QCborArray{QCborMap{{u"index"_s, 3}, {u"peername"_s, u"Ann"_s}}}},
                       {u"isLogin"_s, true}, {u"verifyCodeRule"_s, u"0"_s}, {u"clearBackgroundColor"_s, true}};
  const auto model = UbwBadgeConnectGroupWindowModel::fromFullJson(start);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->clientIdx, 2);
  ASSERT_TRUE(model->connectGroupList);
  EXPECT_EQ(model->connectGroupList->first().peername(), u"Ann"_s);
  EXPECT_FALSE(model->clearBackgroundColor);
  const QCborMap written = model->toJsonFullMap();
  EXPECT_FALSE(written.contains(u"clearBackgroundColor"_s));
  EXPECT_EQ(written.keys().first().toString(), u"subWindowIsMore"_s);
  const auto again = UbwBadgeConnectGroupWindowModel::fromFullJson(written);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->toJsonFullMap(), written);
  for (const QCborValue& bad : {QCborValue(u"x"_s), QCborValue(QCborArray{1}),
                                QCborValue(QCborArray{QCborMap{{u"time"_s, u"x"_s}}})}) {
    QCborMap wrong = start;
    wrong.insert(u"connectGroupList"_s, bad);
    QString error;
    EXPECT_FALSE(UbwBadgeConnectGroupWindowModel::fromFullJson(wrong, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_TRUE(UbwBadgeConnectGroupWindowModel().toJsonFullMap().value(u"connectGroupList"_s).isNull());
}

TEST(UbwGroupItemRecordsTest, ARowFromAnEntry) {
  const auto entry = UbwGroupItemAuthorCppControlModel::tryFromFullJson(
      QCborMap{{u"newsCppIndex"_s, 3}, {u"mBAllowControl"_s, false}});
  ASSERT_TRUE(entry);
  const UbwGroupItemModel row = UbwGroupItemModel::fromEntry(*entry, 1);
  EXPECT_TRUE(row.isExpanded);
  EXPECT_FALSE(row.isVoicing);
  EXPECT_FALSE(row.mBAllowControl);
  ASSERT_TRUE(row.authorInfoModel);
  EXPECT_EQ(row.authorInfoModel->bits(), 1);
  EXPECT_EQ(row.authorInfoModel->newsCppIndex, 3);
  EXPECT_FALSE(row.fileRecords);
}

}  // namespace
