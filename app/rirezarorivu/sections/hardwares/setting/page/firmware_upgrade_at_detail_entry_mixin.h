#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plug_upgrade_info.h"

class WakeupDeviceItem;

// The dialog's body: the notes in a scrolling area at most 40 % of the window high, then the
// restart hint in red.
class FirmwareUpgradeConfirmBody final : public QWidget {
  Q_OBJECT

 public:
  // `windowHeight`: the window the dialog shows over (the notes take at most 40 % of it).
  FirmwareUpgradeConfirmBody(const QString& body, const QString& hint, int windowHeight = 800, QWidget* parent = nullptr);
};

// Asks whether to upgrade now; true when the user chose to. A switch of the window layout while
// it is open closes it as declined. The offer counts as shown however the dialog closed.
QCoro::Task<bool> showFirmwareUpgradeConfirmDialog(QWidget* context, std::shared_ptr<WakeupDeviceItem> device,
                                                   PlugUpgradeInfo info);

// The firmware offer on entering a detail page: once per entry, for an online, enabled device
// with a serial number, when the device cloud offers an actionable upgrade not shown before.
// Accepting opens the firmware page; declining a forced offer leaves the detail page.
class FirmwareUpgradeAtDetailEntryMixin {
 public:
  virtual ~FirmwareUpgradeAtDetailEntryMixin() = default;

  struct Entry {
    std::function<void()> closeStackedFirmware;
    std::shared_ptr<WakeupDeviceItem> device;
    bool isPortrait = false;
    std::function<void()> detailBack;
    std::function<void()> openStackedFirmware;
  };
  QCoro::Task<> maybeOfferFirmwareUpgradeAtEntry(Entry entry);
  void clearEntryFirmwareUpgradeInfo();
  void resetFirmwareUpgradeEntryState();

  bool firmwareOffered() const { return _firmwareOffered; }
  const std::optional<PlugUpgradeInfo>& entryUpgradeInfo() const { return _entryUpgradeInfo; }

 protected:
  // The stacked firmware page of `device` with the accepted offer: leaving it forgets the offer,
  // then runs `hide`; once the detail page is gone, leaving does nothing.
  QWidget* buildEntryFirmwarePage(std::shared_ptr<WakeupDeviceItem> device, std::function<void()> hide);
  // The detail page itself; gone means the offer ends silently.
  virtual QWidget* offerPage() = 0;
  virtual void rebuildForEntryInfo() = 0;

 private:
  bool _firmwareOffered = false;
  std::optional<PlugUpgradeInfo> _entryUpgradeInfo;
};
