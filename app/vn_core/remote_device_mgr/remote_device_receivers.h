#pragma once

#include <functional>

#include "ws_receivers.h"

using RemoteListSwitchMessage = ::pexa::vornic::remote_list_switch::service::entity::RemoteListSwitch;

// The push channel's receivers of the account's device messages: thin holders of the callbacks
// given at attach time, each called with the message's values. A missing callback drops its
// message.
class HostStatusChangeListenerImpl final : public IHostStatusChangeListener {
 public:
  using OnRemoteNotification = std::function<void(const QString& remoteId,
                                                  remote_notification_dto::RemoteNotification_Action action,
                                                  const remote_notification_dto::Remote& remote)>;
  using OnRemoteState = std::function<void(const event::RemoteState& message)>;
  using OnFastcodeRecord = std::function<void(const QString& fastcode,
                                              fastcode_record::FastcodeRecordNotification_Action action,
                                              const fastcode_record::FastcodeRecord& record)>;

  HostStatusChangeListenerImpl(OnRemoteNotification onRemoteNotification, OnRemoteState onRemoteState,
                               OnFastcodeRecord onFastcodeRecord)
      : _onRemoteNotification(std::move(onRemoteNotification)),
        _onRemoteState(std::move(onRemoteState)),
        _onFastcodeRecord(std::move(onFastcodeRecord)) {}

  void remoteStateNotification(const event::RemoteState& message) override {
    if (_onRemoteState) _onRemoteState(message);
  }
  void remoteNotification(const QString& remoteId, remote_notification_dto::RemoteNotification_Action action,
                          const remote_notification_dto::Remote& remote) override {
    if (_onRemoteNotification) _onRemoteNotification(remoteId, action, remote);
  }
  void fastcodeRecordNotification(const QString& fastcode, fastcode_record::FastcodeRecordNotification_Action action,
                                  const fastcode_record::FastcodeRecord& record) override {
    if (_onFastcodeRecord) _onFastcodeRecord(fastcode, action, record);
  }

 private:
  OnRemoteNotification _onRemoteNotification;
  OnRemoteState _onRemoteState;
  OnFastcodeRecord _onFastcodeRecord;
};

class RemoteManagerChangeImpl final : public IRemoteManagerStatusChangeListener {
 public:
  using OnMessage = std::function<void(const RemoteListSwitchMessage& message)>;

  RemoteManagerChangeImpl(OnMessage onSwitch, OnMessage onGrantChange)
      : _onSwitch(std::move(onSwitch)), _onGrantChange(std::move(onGrantChange)) {}

  void remoteManagerStatusChange(const RemoteListSwitchMessage& message) override {
    if (_onSwitch) _onSwitch(message);
  }
  void remoteManagerGrantChange(const RemoteListSwitchMessage& message) override {
    if (_onGrantChange) _onGrantChange(message);
  }

 private:
  OnMessage _onSwitch;
  OnMessage _onGrantChange;
};

// "service/Update" calls the second callback; the first is kept but never called.
class UpgradeServiceListenerImpl final : public IUpgradeServiceListener {
 public:
  UpgradeServiceListenerImpl(std::function<void()> first, std::function<void()> second)
      : _first(std::move(first)), _second(std::move(second)) {}

  void onServiceSyncComplete() override {
    if (_second) _second();
  }

 private:
  std::function<void()> _first;
  std::function<void()> _second;
};
