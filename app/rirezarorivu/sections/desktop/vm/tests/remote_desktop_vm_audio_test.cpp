// The remote's sound and the voice call of a session over the stand-in core's sound features.

#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

#include <memory>

#include "app_localizations.h"
#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "app_window_remote_model.h"
#include "fake_multi_window.h"
#include "l10n.h"
#include "remote_audio_vm.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class AudioTest : public VmTest {
 protected:
  std::shared_ptr<RemoteDesktopVM> connectedVm(const QString& id) {
    connectDesktop(id);
    return makeVm(id);
  }
  static QList<qint64> voiceCodes(qint64 mark) { return lastValues(mark, u"control_desktop_request_twoway_audio"_s); }
  static QList<qint64> lastValues(qint64 mark, const QString& fn) {
    QList<qint64> values;
    for (const QJsonArray& args : harness().argsOf(mark, fn)) values.append(args.last().toInteger());
    return values;
  }
};

TEST_F(AudioTest, RemoteSoundConnectsOnceThenOffMutesAndOnAgainOnlyUnmutes) {
  auto vm = connectedVm(u"snd"_s);
  const qint64 mark = harness().mark();
  RemoteDesktopVM::VoicePluginOptions on;
  on.isChat = 1;
  on.enablePlayout = 1;
  const PluginType sound = vm->getSoundPluginType();
  ASSERT_EQ(sound, PluginType::audio);
  EXPECT_EQ(vm->_connectVoicePlugin(sound, on), 0);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->voiceAudioVM != nullptr; }));
  EXPECT_TRUE(vm->isPlayOtherVoice);
  EXPECT_EQ(lastValues(mark, u"control_audio_put_is_chat"_s), QList<qint64>{1});
  EXPECT_EQ(lastValues(mark, u"control_audio_put_enable_capture"_s), QList<qint64>{0});
  EXPECT_EQ(lastValues(mark, u"control_audio_put_enable_playout"_s), QList<qint64>{1});

  RemoteDesktopVM::VoicePluginOptions off;
  off.isConnect = false;
  off.mute = 1;
  EXPECT_EQ(vm->_connectVoicePlugin(sound, off), 0);
  EXPECT_EQ(lastValues(mark, u"control_audio_set_mute"_s), QList<qint64>{1});
  EXPECT_TRUE(harness().callsOf(mark, u"disconnect_plugin"_s).isEmpty()) << "kept connected";
  EXPECT_NE(VNPluginMgr::share().audioInterface(u"snd"_s), nullptr);

  EXPECT_EQ(vm->_connectVoicePlugin(sound, on), 1);
  EXPECT_EQ(lastValues(mark, u"control_audio_set_mute"_s), (QList<qint64>{1, 0}));
  EXPECT_EQ(harness().callsOf(mark, u"connect_plugin"_s).size(), 1);
}

TEST_F(AudioTest, SoundAndVoiceExcludeEachOtherAndNothingStartsWithoutAHost) {
  auto vm = connectedVm(u"mix"_s);
  const qint64 mark = harness().mark();
  RemoteDesktopVM::VoicePluginOptions chat;
  chat.isChat = 1;
  chat.enableCapture = 1;
  chat.enablePlayout = 1;

  vm->isPlayOtherVoice = true;
  EXPECT_EQ(vm->_connectVoicePlugin(PluginType::chatAudio, chat), -1);
  EXPECT_EQ(vmServices->toasts.value(0), l10n().twoWayAudioOnPlayRemoteDeviceSound());

  vm->isPlayOtherVoice = false;
  vm->isVoiceOn = true;
  EXPECT_EQ(vm->_connectVoicePlugin(PluginType::audio, {}), -1);
  EXPECT_EQ(vmServices->toasts.value(1), l10n().playRemoteDeviceSoundOnTwoWayAudio());

  // Closing with neither running refuses and disconnects nothing.
  vm->isVoiceOn = false;
  RemoteDesktopVM::VoicePluginOptions close;
  close.isConnect = false;
  close.mute = 1;
  EXPECT_EQ(vm->_connectVoicePlugin(PluginType::chatAudio, close), -1);
  EXPECT_TRUE(harness().callsOf(mark, u"connect_plugin"_s).isEmpty());
  EXPECT_TRUE(harness().callsOf(mark, u"disconnect_plugin"_s).isEmpty());

  // A view model without a desktop connection has no host to connect the sound to.
  auto lone = makeVm(u"nohost"_s, false);
  EXPECT_EQ(lone->_connectVoicePlugin(PluginType::audio, {}), -1);
  EXPECT_TRUE(harness().callsOf(mark, u"connect_plugin"_s).isEmpty());
  EXPECT_EQ(vmServices->toasts.size(), 2);
}

TEST_F(AudioTest, AnAudioViewModelBeforeItsConnectionIsUpDropsItsSwitches) {
  const qint64 mark = harness().mark();
  auto audio = RemoteAudioVM::create(u"none"_s, PluginType::audio);
  audio->setMute(1);
  audio->putIsChat(1);
  EXPECT_TRUE(harness().callsOf(mark, u"control_audio_set_mute"_s).isEmpty());
  EXPECT_TRUE(harness().callsOf(mark, u"control_audio_put_is_chat"_s).isEmpty());
}

TEST_F(AudioTest, VoiceCodesFromThePeerAnswerAsThePeerExpects) {
  auto vm = connectedVm(u"voice"_s);
  qint64 mark = harness().mark();
  // The peer accepted: the voice feature connects and this side answers "connected".
  vm->onReceivedVoiceRes(8);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return voiceCodes(mark) == QList<qint64>{1}; }));
  EXPECT_TRUE(vm->isVoiceOn);
  EXPECT_EQ(harness().callsOf(mark, u"connect_plugin"_s).size(), 1);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !harness().argsOf(mark, u"control_audio_put_is_chat"_s).isEmpty(); }));
  EXPECT_EQ(lastValues(mark, u"control_audio_put_enable_capture"_s), QList<qint64>{1});

  // The peer hung up during the call: 9 from the hang-up and 9 again as the answer.
  mark = harness().mark();
  vm->onReceivedVoiceRes(9);
  EXPECT_EQ(voiceCodes(mark), (QList<qint64>{9, 9}));
  EXPECT_FALSE(vm->isVoiceOn);

  // Withdrawing a request that never connected sends 0.
  mark = harness().mark();
  vm->disconnectVoice();
  EXPECT_EQ(voiceCodes(mark), QList<qint64>{0});

  // Accepting while the remote's sound plays fails: 7 and 9 from the accept, 7 as the answer.
  mark = harness().mark();
  vm->isPlayOtherVoice = true;
  vm->onReceivedVoiceRes(1);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return voiceCodes(mark).size() == 3; }));
  EXPECT_EQ(voiceCodes(mark), (QList<qint64>{7, 9, 7}));
  EXPECT_FALSE(vm->isVoiceOn);

  // A busy peer: the dialog's "Retry" asks again.
  mark = harness().mark();
  vm->isPlayOtherVoice = false;
  vmServices->busyRetry = true;
  vm->onReceivedVoiceRes(3);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return voiceCodes(mark) == QList<qint64>{5}; }));
  EXPECT_EQ(vmServices->busyDialogs, 1);
  vmServices->busyRetry = false;
  vm->onReceivedVoiceRes(3);
  EXPECT_EQ(vmServices->busyDialogs, 2);
  EXPECT_EQ(voiceCodes(mark), QList<qint64>{5});
  vm->isPlayOtherVoice = true;

  // Asking for a call while the sound plays sends nothing.
  mark = harness().mark();
  awaitTask(vm->requestTwoWayAudio());
  EXPECT_TRUE(voiceCodes(mark).isEmpty());
  vm->isPlayOtherVoice = false;
  awaitTask(vm->requestTwoWayAudio());
  EXPECT_EQ(voiceCodes(mark), QList<qint64>{5});
}

TEST_F(AudioTest, EndingTheViewHangsUpACallAndStopsTheRemoteSound) {
  auto calling = connectedVm(u"endcall"_s);
  calling->onReceivedVoiceRes(1);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return calling->isVoiceOn; }));
  qint64 mark = harness().mark();
  calling->dispose();
  EXPECT_EQ(voiceCodes(mark), QList<qint64>{9});
  EXPECT_EQ(harness().callsOf(mark, u"disconnect_plugin"_s).size(), 1);
  EXPECT_FALSE(calling->isVoiceOn);

  auto playing = connectedVm(u"endsnd"_s);
  RemoteDesktopVM::VoicePluginOptions on;
  on.isChat = 1;
  on.enablePlayout = 1;
  ASSERT_EQ(playing->_connectVoicePlugin(playing->getSoundPluginType(), on), 0);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return playing->voiceAudioVM != nullptr; }));
  mark = harness().mark();
  playing->dispose();
  EXPECT_EQ(lastValues(mark, u"control_audio_set_mute"_s), QList<qint64>{1});
  EXPECT_EQ(harness().callsOf(mark, u"disconnect_plugin"_s).size(), 1);
  EXPECT_EQ(playing->voiceAudioVM, nullptr);
  // Neither was in a call the other way: no voice code went out for the sound.
  EXPECT_TRUE(voiceCodes(mark).isEmpty());
}

TEST_F(AudioTest, AVoiceNoticeIsRegisteredOnceAndANewStateReplacesTheShownOne) {
  FakeMultiWindow windows;
  vn::toolkit::MultiWindow::setInstance(&windows);
  AppWindowManager::share().markSubWindow();
  AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"remoteScreen"_s, u"own"_s), u"4"_s);
  AppSubWindowCore::share().install();
  QCborMap registry;
  windows.answer = [&registry](const FakeMultiWindow::Call& call) -> QCborValue {
    if (call.method == u"getMainWindowMap"_s) return registry;
    return QCborValue(QCborValue::Null);
  };
  auto vm = connectedVm(u"vn1"_s);
  const QString key = u"badgeVoiceSelfStart_vn1"_s;
  // Registrations before a window exists (its id "-1"); the creation records the real id itself.
  const auto registrations = [&windows] {
    int n = 0;
    for (const auto& call : windows.calls) {
      if (call.method != u"addOrUpdateMainWindowData"_s) continue;
      n += call.arguments.toMap().value(u"windowId"_s).toString() == u"-1"_s ? 1 : 0;
    }
    return n;
  };

  // The peer asks for a call: the notice is registered, then created with the peer and the state.
  vm->onReceivedVoiceRes(5);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !windows.created.isEmpty(); })) << windows.callNames().join(u',').toStdString();
  EXPECT_EQ(registrations(), 1);
  const QJsonObject first = QJsonDocument::fromJson(windows.created.first().toUtf8()).object();
  EXPECT_TRUE(windows.created.first().contains(key)) << windows.created.first().toStdString();
  EXPECT_TRUE(windows.created.first().contains(u"badgeSelfChatVoice"_s));
  const std::shared_ptr<VNHost> peer = vm->host();
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(first.value(u"peerName"_s).isString()) << "with a connector the notice names the peer";
  EXPECT_EQ(first.value(u"peerName"_s).toString(), peer->name().isEmpty() ? peer->fastcode() : peer->name());
  const QJsonObject info = first.value(u"remoteDesktopInfo"_s).toObject();
  EXPECT_EQ(info.value(u"remoteId"_s).toString(), u"vn1"_s);
  EXPECT_EQ(info.value(u"fastCode"_s).toString(), peer->fastcode());
  EXPECT_EQ(info.value(u"status"_s).toInt(-1), int(RemoteDesktopUbwKmStatusWindowType::request));

  // The peer refuses while that notice shows: it is closed and the refusal replaces it.
  registry.insert(key, AppWindowBaseModel(true, u"badgeSelfChatVoice"_s, key, u"8"_s).toJsonFullMap());
  windows.openIds.append(8);
  vm->onReceivedVoiceRes(4);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return windows.created.size() == 2; }));
  EXPECT_TRUE(StandinHarness::waitFor([&] { return windows.operationNames(8).contains(u"close"_s); }))
      << windows.operationNames(8).join(u',').toStdString();
  EXPECT_EQ(registrations(), 1) << "registered once";
  // The closed notice left the main window's bottom-right stack by its key before it closed.
  const QStringList names = windows.callNames();
  ASSERT_TRUE(names.contains(u"methodRightBottomDelete"_s)) << names.join(u',').toStdString();
  for (const auto& call : windows.calls) {
    if (call.method == u"methodRightBottomDelete"_s) {
      EXPECT_EQ(call.target, 0);
      EXPECT_EQ(call.arguments.toMap().value(u"keyCode"_s).toString(), key);
    }
  }
  vm->dispose();
  vn::toolkit::MultiWindow::setInstance(nullptr);
  AppWindowManager::share().resetForTest();
  AppSubWindowManger::share().clear();
}

TEST_F(AudioTest, AChatMessageOpensThePeersChatWindowOnceAndIsHandedToItAfterwards) {
  FakeMultiWindow windows;
  vn::toolkit::MultiWindow::setInstance(&windows);
  AppWindowManager::share().markSubWindow();
  AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"remoteScreen"_s, u"own"_s), u"4"_s);
  AppSubWindowCore::share().install();
  QCborMap registry;
  windows.answer = [&registry](const FakeMultiWindow::Call& call) -> QCborValue {
    if (call.method == u"getMainWindowMap"_s) return registry;
    return QCborValue(QCborValue::Null);
  };
  auto vm = connectedVm(u"chat1"_s);
  const QString key = u"badgeMasterChat_chat1"_s;

  vm->onReceivedChatMessage(u"  hi  "_s);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !windows.created.isEmpty(); })) << windows.callNames().join(u',').toStdString();
  const QString start = windows.created.first();
  EXPECT_TRUE(start.contains(key)) << start.toStdString();
  EXPECT_TRUE(start.contains(u"badgeChat"_s));
  const QString registered = windows.callNames().join(u',');
  EXPECT_TRUE(registered.contains(u"addOrUpdateMainWindowData"_s)) << registered.toStdString();
  const QJsonObject data = QJsonDocument::fromJson(start.toUtf8()).object();
  const QJsonObject first = data.value(u"chatItemModel"_s).toObject();
  EXPECT_EQ(first.value(u"chatMessageContent"_s).toString(), u"hi"_s) << start.toStdString();
  EXPECT_EQ(QUuid::fromString(first.value(u"chatMessageId"_s).toString()).version(), QUuid::Random);

  // Once the window exists the message goes to it and nothing new is created.
  registry.insert(key, AppWindowBaseModel(true, u"badgeChat"_s, key, u"7"_s).toJsonFullMap());
  windows.openIds.append(7);
  windows.calls.clear();
  vm->onReceivedChatMessage(u"hi"_s);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return windows.callNames().contains(u"masterReceiveChatMessage"_s); }))
      << windows.callNames().join(u',').toStdString() << " ops " << windows.operationNames(7).join(u',').toStdString();
  for (const auto& call : windows.calls) {
    if (call.method != u"masterReceiveChatMessage"_s) continue;
    EXPECT_EQ(call.target, 7);
    EXPECT_EQ(call.arguments.toMap().value(u"chatMsg"_s).toString(), u"hi"_s);
  }
  EXPECT_EQ(windows.created.size(), 1);

  // The session's own action titles a new chat window after this session window's tab.
  auto own = std::make_shared<AppWindowRemoteModel>();
  own->keyCode = u"tab-1"_s;
  own->rootType = u"remote"_s;
  own->title = u"Office PC"_s;
  AppSubWindowManger::share().initModel(own, u"4"_s);
  registry.remove(key);
  const qsizetype createdBefore = windows.created.size();
  awaitTask(vm->chatWithOther());
  ASSERT_EQ(windows.created.size(), createdBefore + 1);
  EXPECT_EQ(QJsonDocument::fromJson(windows.created.last().toUtf8()).object().value(u"title"_s).toString(),
            u"Office PC"_s)
      << windows.created.last().toStdString();
  registry.insert(key, AppWindowBaseModel(true, u"badgeChat"_s, key, u"7"_s).toJsonFullMap());

  // The chat window goes with the session's feature.
  vm->onPluginStopFinish();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return windows.operationNames(7).contains(u"close"_s); }))
      << windows.operationNames(7).join(u',').toStdString();
  vm->dispose();
  vn::toolkit::MultiWindow::setInstance(nullptr);
  AppWindowManager::share().resetForTest();
  AppSubWindowManger::share().clear();
}

}  // namespace

