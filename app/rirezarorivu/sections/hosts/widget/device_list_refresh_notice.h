#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class DeviceListViewModel;

// The device list's manual-refresh notice as a panel sees it: whether it is set, clearing it, and
// a change notification. The device list view model stands behind it in the app; the in-memory
// form serves a panel that has no device list.
class DeviceListRefreshNotice : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~DeviceListRefreshNotice() override;

  virtual bool deviceListRefreshNotice() const = 0;
  // Clears the notice; the holder notifies its listeners when it was set.
  virtual void clearDeviceListRefreshNotice() = 0;

 Q_SIGNALS:
  // The notice (or anything else of its holder) changed.
  void changed();
};

// A notice of its own, set by whoever owns it.
class InMemoryDeviceListRefreshNotice final : public DeviceListRefreshNotice {
  Q_OBJECT

 public:
  using DeviceListRefreshNotice::DeviceListRefreshNotice;

  bool deviceListRefreshNotice() const override { return _notice; }
  void clearDeviceListRefreshNotice() override { setDeviceListRefreshNotice(false); }
  void setDeviceListRefreshNotice(bool value);

 private:
  bool _notice = false;
};

// The device list view model's own notice: what the refresh button raises is what the panel reads
// and clears. Follows the view model's changes while it lives; a gone view model reads as unset.
class DeviceListViewModelRefreshNotice final : public DeviceListRefreshNotice {
  Q_OBJECT

 public:
  explicit DeviceListViewModelRefreshNotice(DeviceListViewModel* viewModel, QObject* parent = nullptr);

  bool deviceListRefreshNotice() const override;
  void clearDeviceListRefreshNotice() override;

 private:
  QPointer<DeviceListViewModel> _viewModel;
};
