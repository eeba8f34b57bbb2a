#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "hid_device_info.h"

class PexaSwitch;
class QLabel;
class QVBoxLayout;
class SetpCheckboxItemWidget;
class SetupInput;
class SetupInputState;

namespace vn::toolkit {
class Timer;
}

// What the gamepad and tablet sections ask of other owners.
struct DeviceMapServices {
  // The names of the connected gamepads, in list order; throws when they cannot be listed.
  std::function<QCoro::Task<QStringList>()> listGamepads;
  std::function<QCoro::Task<QList<HidDeviceInfo>>()> listTablets;
  std::function<QCoro::Task<QVariant>(QString key, QVariant fallback)> readPreference;
  std::function<QCoro::Task<bool>(QString key, QVariant value)> writePreference;
  // "refreshTabletGamepadSetting" to every open remote-desktop window.
  std::function<void()> refreshSessions;

  static DeviceMapServices defaults();
  // What the sections use: defaults() unless replaced (tests).
  static DeviceMapServices& current();
};

inline constexpr char kGamepadMappedIndexKey[] = "keyGamepadMappedIndex";
inline constexpr char kTabletMapEnableKey[] = "keyTabletMapEnable";

// One row of the gamepad section.
struct GamepadDeviceItem {
  QString name;
  bool mapped = false;
  bool operator==(const GamepadDeviceItem&) const = default;
};

// The shown name of the gamepad at `position` (from 0): its trimmed name and position + 1, or
// "Gamepad " and position + 1 for a blank name.
QString gamepadShownName(const QString& name, int position);

// "Gamepad Mapping": the connected gamepads, each with a switch; at most one is mapped, kept by
// its position in the list. Lists again every 3 seconds while shown.
class GamepadMapWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 3000;
  static constexpr int kRefreshDelayMs = 1000;

  explicit GamepadMapWidget(QWidget* parent = nullptr);
  ~GamepadMapWidget() override;

  const QList<GamepadDeviceItem>& rows() const { return _rows; }
  PexaSwitch* switchAt(int position) const;
  QWidget* box() const { return _box; }
  // One load (the timer's tick); a tick during a load is dropped.
  QCoro::Task<> loadGamepads();
  void setMapped(int position, bool on);

 Q_SIGNALS:
  void loaded();

 private:
  void redraw();

  QList<GamepadDeviceItem> _rows;
  QWidget* _box = nullptr;
  QVBoxLayout* _boxLayout = nullptr;
  QList<PexaSwitch*> _switches;
  bool _busy = false;
  bool _drawn = false;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::unique_ptr<vn::toolkit::Timer> _refresh;
};

// "Drawing Tablet Mapping": the mapping switch and, while on, the first tablet's name.
class TabletMapWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 3000;
  static constexpr int kRefreshDelayMs = 1000;

  explicit TabletMapWidget(QWidget* parent = nullptr);
  ~TabletMapWidget() override;

  // The field's text: the first tablet's product name, else its pidVid, else "HID Device";
  // `none` without a tablet.
  static QString shownName(const QList<HidDeviceInfo>& tablets, const QString& none);

  bool enabled() const { return _enabled; }
  SetpCheckboxItemWidget* checkbox() const { return _checkbox; }
  SetupInput* field() const { return _field; }
  const QString& fieldText() const { return _text; }
  QCoro::Task<> loadTablets();

 Q_SIGNALS:
  void loaded();

 private:
  void redraw();
  void toggle(bool current);

  bool _enabled = false;
  QList<HidDeviceInfo> _tablets;
  QString _text;
  bool _busy = false;
  QVBoxLayout* _column = nullptr;
  SetpCheckboxItemWidget* _checkbox = nullptr;
  SetupInput* _field = nullptr;
  std::unique_ptr<SetupInputState> _state;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::unique_ptr<vn::toolkit::Timer> _refresh;
};
