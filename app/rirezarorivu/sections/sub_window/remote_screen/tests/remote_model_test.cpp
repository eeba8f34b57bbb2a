#include <gtest/gtest.h>

#include "app_window_remote_model.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

TEST(AppWindowRemoteModelTest, WritesSixteenKeysInOrderAndReadsThemBack) {
  AppWindowRemoteModel model;
  model.subWindowIsMore = false;
  model.rootType = u"remote"_s;
  model.keyCode = u"remoteScreen?remoteId=R&pluginType=0"_s;
  model.windowId = u"4"_s;
  model.host = SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, u"R"_s}});
  model.pluginType = PluginType::desktop;
  model.visitCode = u"v"_s;
  model.controlUserName = u"admin"_s;
  model.controlUserPwd = u"pw"_s;
  model.title = u"PC"_s;
  model.extraData = QCborMap{{u"instanceId"_s, u"file_2"_s}};
  const QCborMap map = model.toJsonFullMap();
  QStringList keys;
  for (auto it = map.begin(); it != map.end(); ++it) keys << it.key().toString();
  EXPECT_EQ(keys, (QStringList{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s,
                               u"subHost"_s, u"pluginTypeInx"_s, u"fastCode"_s, u"visitCode"_s,
                               u"controlUserName"_s, u"controlUserPwd"_s, u"signalIsHighLight"_s,
                               u"localFastcode"_s, u"title"_s, u"extraData"_s, u"seamlessPath"_s,
                               u"isFirstSeamless"_s}));
  const AppWindowRemoteModel back = AppWindowRemoteModel::fromFullJson(map);
  EXPECT_FALSE(back.subWindowIsMore);
  EXPECT_EQ(back.remoteId(), u"R"_s);
  EXPECT_EQ(back.pluginType, PluginType::desktop);
  EXPECT_EQ(back.visitCode, u"v"_s);
  EXPECT_EQ(back.controlUserPwd, u"pw"_s);
  EXPECT_EQ(back.extraData->value(u"instanceId"_s).toString(), u"file_2"_s);
}

TEST(AppWindowRemoteModelTest, ReadsSparseMapsWithTheirDefaults) {
  const AppWindowRemoteModel onlyKey =
      AppWindowRemoteModel::fromFullJson(QCborMap{{u"keyCode"_s, u"K"_s}});
  EXPECT_EQ(onlyKey.windowId, QString());  // not "-1"
  EXPECT_TRUE(onlyKey.subWindowIsMore);
  EXPECT_EQ(onlyKey.pluginType, PluginType::desktop);
  EXPECT_FALSE(onlyKey.host.has_value());
  EXPECT_TRUE(onlyKey.extraData->isEmpty());

  const AppWindowRemoteModel partner =
      AppWindowRemoteModel::fromFullJson(QCborMap{{u"fastCode"_s, u"123456789"_s}});
  ASSERT_TRUE(partner.host.has_value());
  EXPECT_EQ(partner.remoteId(), u"k123456789"_s);
}

TEST(AppWindowRemoteModelTest, RefusesValuesOfTheWrongKind) {
  const QList<QCborMap> bad = {
      {{u"pluginTypeInx"_s, 25}},
      {{u"pluginTypeInx"_s, u"x"_s}},
      {{u"pluginTypeInx"_s, -1}},
      {{u"visitCode"_s, 5}},
      {{u"extraData"_s, u"text"_s}},
      {{u"subHost"_s, 3}},
      {{u"isFirstSeamless"_s, u"yes"_s}},
  };
  for (const QCborMap& map : bad) {
    EXPECT_THROW(AppWindowRemoteModel::fromFullJson(map), std::invalid_argument)
        << QCborValue(map).toDiagnosticNotation().toStdString();
  }
  EXPECT_EQ(AppWindowRemoteModel::fromFullJson(QCborMap{{u"pluginTypeInx"_s, u"3"_s}}).pluginType,
            PluginType::file);
}

// A host handed over in the host cache's form ("remote_id", "state" always written, the partner-ID
// state under "fcStateInfo") reads as the host it is, beside the short forms.
TEST(SessionHostTest, ReadsTheHostCachesFormAndTheShortForms) {
  const SessionHost account = SessionHost::toClassOfMap(
      std::nullopt, QCborMap{{u"remote_id"_s, u"77"_s},
                             {u"info"_s, QCborMap{{u"name"_s, u"desk"_s}}},
                             {u"state"_s, QCborMap{{u"state"_s, true}, {u"fastcode"_s, u""_s}}},
                             {u"fcStateInfo"_s, QCborMap{}}});
  EXPECT_EQ(account.remoteId(), u"77"_s);
  EXPECT_FALSE(account.hasFastcodeState()) << "an account host, though its state is written";
  EXPECT_EQ(account.name(), u"desk"_s);

  const SessionHost partner = SessionHost::toClassOfMap(
      std::nullopt, QCborMap{{u"remote_id"_s, u""_s},
                             {u"state"_s, QCborMap{}},
                             {u"fcStateInfo"_s, QCborMap{{u"state"_s, true}, {u"fastcode"_s, u"123456789"_s}}}});
  EXPECT_TRUE(partner.hasFastcodeState());
  EXPECT_EQ(partner.fastcode(), u"123456789"_s);
  EXPECT_EQ(partner.remoteId(), u"k123456789"_s);

  EXPECT_EQ(SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, u"R"_s}}).remoteId(), u"R"_s);
  const SessionHost byCode = SessionHost::toClassOfMap(u"987654321"_s, std::nullopt);
  EXPECT_TRUE(byCode.hasFastcodeState());
  EXPECT_EQ(byCode.remoteId(), u"k987654321"_s);
  EXPECT_TRUE(SessionHost().remoteId().isEmpty());
}
