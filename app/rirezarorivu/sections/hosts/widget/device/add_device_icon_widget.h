#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "popover/pexa_popover_base.h"

class HostManagerVm;
class SingleDeviceIconButton;

// The top bar's add icon beside the device page: its menu adds an ID device, a PC or a mobile
// device on the add-device page, or a group where the account may manage groups. An ID device
// added there selects the partner-ID entry of the host list.
class AddDeviceIconWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 59310;
  static constexpr int kMenuDelayMs = 200;
  static constexpr int kAddGroupIndex = 3;
  static QStringList addTabs();

  // `hostVm` none: the engine's host list view model, when there is one.
  explicit AddDeviceIconWidget(HostManagerVm* hostVm = nullptr, PopMenuPosition position = PopMenuPosition::rightBottom,
                               double extWidth = 0, double extHeight = 0, QWidget* parent = nullptr);
  ~AddDeviceIconWidget() override;

  SingleDeviceIconButton* button() const { return _button; }
  void _buildLandPopMenu();
  void _showAdd(int index);

 private:
  HostManagerVm* _hostVm = nullptr;
  PopMenuPosition _position;
  double _extWidth;
  double _extHeight;
  SingleDeviceIconButton* _button = nullptr;

  Q_DISABLE_COPY_MOVE(AddDeviceIconWidget)
};
