/*
 * Stands in for the services behind the host row actions: an override notes its call as one line
 * of text, returns a scripted field, or does both. Analytics entries go to tracks and the other
 * recorded calls to calls, so a test can compare either list exactly, order included. A test sets
 * the answer fields before it starts an action and reads the lists afterwards. Plain queries such
 * as selfHost leave no line. The rowtest functions build the hosts passed to the actions.
 */
#pragma once

// A recorder of everything the host row actions reach outside the host list, with scripted
// answers, and hosts for the menus' cases.
#include <QtCore/QCborMap>
#include <QtCore/QStringList>

#include <stdexcept>

#include "host_row_action_services.h"
#include "host_test_support.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"

using namespace Qt::Literals::StringLiterals;

class RecordingRowServices final : public HostRowActionServices {
 public:
  void track(const QString& page, const QString& action, const QString& value) override {
    // Joins the parts with a bar and leaves out the last one when it is empty, so page "a", action
    // "b" and no value give "a|b" and not "a|b|".
    tracks << page + u'|' + action + (value.isEmpty() ? QString() : u'|' + value);
  }
  bool bindDevicelist() override { return bound; }
  std::optional<QString> localRemoteId() override { return ownRemoteId; }
  // Keeps only the latest callback, which a test can fire through configChanged. The returned
  // token is a dummy that is merely non-null; releasing it does not clear the callback.
  std::shared_ptr<void> onRcConfigChanged(std::function<void()> changed) override {
    configChanged = std::move(changed);
    return std::make_shared<int>(0);
  }
  bool isSupportGroupManage() override { return groupManage; }
  // The optional words show the flags: "left" appears only for openToLeft and "anchored" only when
  // an anchor widget was passed.
  void moveHostToGroup(QWidget*, std::shared_ptr<VNHost> host, bool openToLeft, QWidget* anchor) override {
    calls << u"moveHostToGroup "_s + host->remoteId() + (openToLeft ? u" left"_s : u""_s) +
                 (anchor != nullptr ? u" anchored"_s : u""_s);
  }
  void closeGroupPopMenu() override { calls << u"closeGroupPopMenu"_s; }
  bool isInFastcodeList(const QString& remoteId) override { return fastcodeList.contains(remoteId); }
  std::shared_ptr<VNHost> selfHost() override { return own; }
  QCoro::Task<bool> removeHost(QString remoteId) override {
    calls << u"removeHost "_s + remoteId;
    co_return true;
  }
  // The call is recorded even when the scripted answer is a failure, so a test can see the
  // attempt.
  QCoro::Task<bool> removeFastCode(QString fastcode, QString key) override {
    calls << u"removeFastCode "_s + fastcode + u' ' + key;
    co_return removeFastCodeOk;
  }
  QCoro::Task<bool> removeHistoryDevice(QString key, QString type) override {
    calls << u"removeHistoryDevice "_s + key + u' ' + type;
    co_return true;
  }
  QCoro::Task<> clearLoginInfo(QString fastcode) override {
    calls << u"clearLoginInfo "_s + fastcode;
    co_return;
  }
  // The quotes make an empty visit code visible in the recorded line.
  void setVisitCode(QString fastcode, QString visitCode) override {
    calls << u"setVisitCode "_s + fastcode + u" '"_s + visitCode + u"'"_s;
  }
  void hostDetailExpand(bool expand) override { calls << (expand ? u"expand"_s : u"collapse"_s); }
  // The two flags are written out as words, for example "updateBindDeviceList unbind keep" for
  // false and false. The answer may hold an int or a bool, like the outcome it represents.
  QCoro::Task<std::variant<int, bool>> updateBindDeviceList(bool bind, bool clearPasswordData) override {
    calls << u"updateBindDeviceList "_s + (bind ? u"bind"_s : u"unbind"_s) +
                 (clearPasswordData ? u" clear"_s : u" keep"_s);
    co_return bindAnswer;
  }
  QCoro::Task<> setNeedAutoBindDeviceSP(bool on) override {
    calls << u"setNeedAutoBindDeviceSP "_s + (on ? u"true"_s : u"false"_s);
    // Thrown after the line is recorded and inside the coroutine, so the exception reaches the
    // caller when it awaits the task.
    if (autoBindFails) throw std::runtime_error("store closed");
    co_return;
  }
  void qflUpdateState(QString remoteId, bool on, QString text) override {
    calls << u"qfl.updateState "_s + remoteId + (on ? u" true '"_s : u" false '"_s) + text + u"'"_s;
  }
  void fncSetEnabled(QString remoteId, bool on) override {
    calls << u"fnc.setEnabled "_s + remoteId + (on ? u" true"_s : u" false"_s);
  }
  HostManagerVm* hostManagerVm(QWidget*) override { return vm; }
  void openAddFastcodePage(QWidget*, QString fastcode) override { calls << u"openAddFastcodePage "_s + fastcode; }
  void createDesktopShortcut(QString fastcode, QString remark, int pluginType) override {
    calls << u"createDesktopShortcut "_s + fastcode + u" '"_s + remark + u"' "_s + QString::number(pluginType);
  }
  void removeFastcodeHistroy(QString fastcode) override { calls << u"removeFastcodeHistroy "_s + fastcode; }
  std::optional<QString> fileFlashTransferRemoteId() override { return flashId; }
  QCoro::Task<> setFileFlashTransferRemoteId(std::optional<QString> remoteId) override {
    // Stored as well as recorded, so a later fileFlashTransferRemoteId() returns it. This lets a
    // test choose the same host twice and see the second choice clear it.
    flashId = remoteId;
    calls << u"setFileFlashTransferRemoteId "_s + remoteId.value_or(u"none"_s);
    co_return;
  }
  QCoro::Task<> syncFileFlashTransferHost(std::shared_ptr<VNHost> host) override {
    // A null host means that no host is chosen and is written as "none", as the missing id is
    // above.
    calls << u"syncFileFlashTransferHost "_s + (host ? host->remoteId() : u"none"_s);
    co_return;
  }

  QStringList tracks;
  QStringList calls;
  bool bound = true;
  std::optional<QString> ownRemoteId = u"55"_s;
  std::function<void()> configChanged;
  bool groupManage = true;
  QStringList fastcodeList;
  std::shared_ptr<VNHost> own;
  bool removeFastCodeOk = true;
  // Holds the bool alternative by default, so an unbinding succeeds unless a test scripts false or
  // a code.
  std::variant<int, bool> bindAnswer = true;
  bool autoBindFails = false;
  HostManagerVm* vm = nullptr;
  // Empty at first: no flash-transfer host is chosen until a test or an action sets one.
  std::optional<QString> flashId;
};

namespace rowtest {

// Goes through the same CBOR map parsing as a host from the remote list, then sets the status code
// directly, since the map carries none. Id "77" gives a host named "host 77", on Windows unless
// told otherwise.
inline std::shared_ptr<VNHost> accountHost(const QString& id, const QString& os = u"windows"_s,
                                           qint64 statusCode = 0) {
  QCborMap info;
  info.insert(u"name"_s, QString(u"host "_s + id));
  info.insert(u"os"_s, os);
  QCborMap map;
  map.insert(u"remote_id"_s, id);
  map.insert(u"info"_s, info);
  auto host = VNHost::fromRemotesJson(map);
  host->statusCode = statusCode;
  return host;
}

// A host known by partner ID, whose key is its remote id.
inline std::shared_ptr<VNHost> partnerHost(const QString& fastcode) { return VNHost::fake(fastcode); }

}  // namespace rowtest
