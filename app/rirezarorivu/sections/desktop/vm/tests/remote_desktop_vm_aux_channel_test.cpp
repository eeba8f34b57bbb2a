// The auxiliary channel of a session over the stand-in core: opened on the core's request and
// bound to the desktop connection while it is up.

#include "model/auxiliary_channel/vn_plugin_aux_channel_control.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_auxiliary_channel_vm.h"
#include "rd_menu_operations.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class AuxChannelTest : public VmTest {
 protected:
  // One event of `scope` posted by the core to `pluginId`.
  static void postTo(qint64 pluginId, int scope, int type) {
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"post"_s},
                                              {u"header"_s, QJsonObject{{u"scope"_s, scope},
                                                                        {u"type"_s, type},
                                                                        {u"id"_s, pluginId},
                                                                        {u"reserved"_s, 0},
                                                                        {u"args"_s, QJsonArray()}}}}));
  }
};

TEST_F(AuxChannelTest, TheChannelIsBoundWhileUpAndUnboundWhenItDrops) {
  const auto desktop = connectDesktop(u"aux"_s);
  auto vm = makeVm(u"aux"_s);
  const qint64 desktopPid = *desktop->_pluginId();
  const qint64 mark = harness().mark();
  vm->onMakeAuxChannel();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->auxiliaryChannelVM != nullptr; }));
  EXPECT_EQ(harness().callsOf(mark, u"connect_plugin"_s).size(), 1);
  EXPECT_TRUE(log.contains(u"[auxchannel] connect response: 0"_s));
  const auto channel = VNPluginMgr::share().auxiliaryChannelInterface(u"aux"_s);
  ASSERT_NE(channel, nullptr);
  const qint64 auxPid = *channel->_pluginId();

  // The channel's connection may bind it once more when its notice comes after the channel's
  // model was made (a busy machine): the same binding again, so the bindings are compared with
  // repeats folded.
  const auto bindings = [&] {
    QList<QJsonArray> folded;
    for (const QJsonArray& args : harness().argsOf(mark, u"control_desktop_set_auxiliarychannel"_s)) {
      if (folded.isEmpty() || folded.last() != args) folded.append(args);
    }
    return folded;
  };
  const QJsonArray bound{desktopPid, auxPid};
  const QJsonArray unbound{desktopPid, 0};
  postTo(auxPid, 14, 1);
  EXPECT_TRUE(StandinHarness::waitFor([&] { return bindings() == QList<QJsonArray>{bound}; }));
  postTo(auxPid, 14, 2);
  EXPECT_TRUE(StandinHarness::waitFor([&] { return bindings() == QList<QJsonArray>{bound, unbound}; }));
  // A later channel-up binds it again.
  postTo(auxPid, 14, 1);
  EXPECT_TRUE(StandinHarness::waitFor([&] { return bindings() == QList<QJsonArray>{bound, unbound, bound}; }))
      << harness().argsOf(mark, u"control_desktop_set_auxiliarychannel"_s).size() << " bindings";
}

TEST_F(AuxChannelTest, WithoutADesktopConnectionTheRequestConnectsNothing) {
  auto vm = makeVm(u"lonely"_s, false);
  const qint64 mark = harness().mark();
  vm->onMakeAuxChannel();
  EXPECT_TRUE(log.contains(u"[auxchannel] make auxchannel error: invalid host"_s));
  EXPECT_TRUE(harness().callsOf(mark, u"connect_plugin"_s).isEmpty());
  EXPECT_EQ(vm->auxiliaryChannelVM, nullptr);
}

}  // namespace

namespace {

class FolderShareTest : public VmTest {};

TEST_F(FolderShareTest, ConfiguredFoldersAreSharedByTheirLastNameAndRemovedWhenSwitchedOff) {
  connectDesktop(u"fs"_s);
  auto vm = makeVm(u"fs"_s);
  vmServices->mainAnswers.insert(u"getVNRcConfigRpcFolderSharePath"_s,
                                 QVariantMap{{u"path"_s, QVariantList{u"/home/u/work"_s, u"/home/u/photos/"_s}}});
  const qint64 mark = harness().mark();
  const int savesBefore = vmServices->propertySaves;
  awaitTask(vm->openFolderShare(window.get(), true));
  EXPECT_EQ(vmServices->propertySaves, savesBefore) << "switching on does not save";
  const QList<QJsonArray> added = harness().argsOf(mark, u"add_folder_share"_s);
  ASSERT_EQ(added.size(), 2);
  EXPECT_EQ(added[0].at(1).toString(), u"work"_s);
  EXPECT_EQ(added[0].at(2).toString(), u"/home/u/work"_s);
  EXPECT_EQ(added[0].at(3).toInteger(), 0);
  EXPECT_EQ(added[1].at(1).toString(), u"photos"_s);
  EXPECT_TRUE(vm->propertyData.isFolderShare);
  EXPECT_EQ(harness().callsOf(mark, u"connect_plugin"_s).size(), 1);

  awaitTask(vm->openFolderShare(window.get(), false));
  const QList<QJsonArray> removed = harness().argsOf(mark, u"del_folder_share"_s);
  ASSERT_EQ(removed.size(), 2);
  EXPECT_EQ(removed[0].at(1).toString(), u"work"_s);
  EXPECT_EQ(removed[1].at(1).toString(), u"photos"_s);
  EXPECT_FALSE(vm->propertyData.isFolderShare);
  EXPECT_FALSE(harness().callsOf(mark, u"disconnect_plugin"_s).isEmpty());
  EXPECT_EQ(vmServices->propertySaves, savesBefore + 1);
}

TEST_F(FolderShareTest, TheSessionsEndRemovesItsSharesAndKeepsTheSettingForTheNextSession) {
  connectDesktop(u"fsend"_s);
  auto vm = makeVm(u"fsend"_s);
  vmServices->mainAnswers.insert(u"getVNRcConfigRpcFolderSharePath"_s,
                                 QVariantMap{{u"path"_s, QVariantList{u"/srv/work"_s, u"/srv/photos"_s}}});
  awaitTask(vm->openFolderShare(window.get(), true));
  ASSERT_TRUE(vm->propertyData.isFolderShare);
  const qint64 mark = harness().mark();
  // The release reaches it as the menu operation it runs.
  awaitTask(RdMenuOperations::instance().run(*vm, u"releaseFoldShare"_s, {}));
  const QList<QJsonArray> removed = harness().argsOf(mark, u"del_folder_share"_s);
  ASSERT_EQ(removed.size(), 2);
  EXPECT_EQ(removed[0].at(1).toString(), u"work"_s);
  EXPECT_EQ(removed[1].at(1).toString(), u"photos"_s);
  EXPECT_EQ(harness().callsOf(mark, u"disconnect_plugin"_s).size(), 1);
  EXPECT_TRUE(vm->propertyData.isFolderShare) << "the release saves the setting after this";
  // Once released, a second release removes nothing more.
  const qint64 again = harness().mark();
  awaitTask(vm->releaseFoldShare());
  EXPECT_TRUE(harness().argsOf(again, u"del_folder_share"_s).isEmpty());
}

TEST_F(FolderShareTest, WithoutConfiguredFoldersTheTipsLeadToTheSettingsAndNothingConnects) {
  connectDesktop(u"nofs"_s);
  auto vm = makeVm(u"nofs"_s);
  const qint64 mark = harness().mark();
  awaitTask(vm->openFolderShare(window.get(), true));
  EXPECT_EQ(vmServices->folderTips, 1);
  EXPECT_FALSE(vm->propertyData.isFolderShare);
  EXPECT_TRUE(harness().callsOf(mark, u"connect_plugin"_s).isEmpty());
  ASSERT_TRUE(vmServices->folderTipsLink);
  vmServices->folderTipsLink();
  EXPECT_TRUE(vmServices->mainMessages.contains(u"toFolderSetting"_s));
  EXPECT_TRUE(vmServices->events.contains(u"远程电脑桌面_文件/文件夹映射/去设置"_s));
}

}  // namespace
