#pragma once

// A recorder of what the device list widgets reach outside; the stored columns live in memory
// unless a test leaves them to the account's real store.

#include <QtCore/QStringList>

#include "device_list_services.h"

namespace device_list_test {

class RecordingServices final : public DeviceListServices {
 public:
  void track(const QString& page, const QString& action, const QString& value) override {
    QString line = page + u'|' + action;
    if (!value.isEmpty()) line += u'|' + value;
    tracks << line;
  }
  void toast(QWidget*, const QString& text) override { toasts << text; }
  bool isSupportGroupManage() override { return personal; }
  QCoro::Task<std::optional<QString>> hostListColumns() override {
    if (realStore) co_return co_await DeviceListServices::hostListColumns();
    // A copy: the task takes what it returns.
    std::optional<QString> copy = stored;
    co_return copy;
  }
  void setHostListColumns(const QString& text) override {
    if (realStore) return DeviceListServices::setHostListColumns(text);
    stored = text;
  }
  bool isSearchOpen() override { return searchOpen; }
  void openRemoteControlHelp() override { ++helpOpened; }

  QStringList tracks;
  QStringList toasts;
  bool personal = true;
  bool realStore = false;
  std::optional<QString> stored;
  bool searchOpen = false;
  int helpOpened = 0;
};

}  // namespace device_list_test
