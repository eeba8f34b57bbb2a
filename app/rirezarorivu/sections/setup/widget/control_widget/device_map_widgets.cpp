#include "device_map_widgets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <optional>

#include "app_localizations.h"
#include "app_window_manager.h"
#include "control_box.h"
#include "exception_text.h"
#include "gamepad_input_source.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "plugin_manager_helper.h"
#include "plugin_type.h"
#include "setup_cells.h"
#include "setup_input.h"
#include "setup_section_widget.h"
#include "shared_preferences_utils.h"
#include "switch/pexa_switch.h"
#include "tablet_plugin_platform.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using control_ui::colorText;

QCoro::Task<> refreshDesktopWindows() {
  const std::optional<QString> anyHost;
  const std::optional<PluginType> desktops = PluginType::desktop;
  QCoro::Task<QStringList> finding = PluginManagerHelper::findWindowIdListWithRemoteId(anyHost, desktops);
  const QStringList ids = co_await std::move(finding);
  for (const QString& id : ids) {
    QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToSub(u"refreshTabletGamepadSetting"_s, id);
    co_await std::move(sending);
  }
}

}  // namespace

DeviceMapServices DeviceMapServices::defaults() {
  DeviceMapServices services;
  services.listGamepads = []() -> QCoro::Task<QStringList> {
    QStringList names;
    for (const GamepadInputSource::ConnectedGamepad& pad : GamepadInputSource::connectedGamepads()) names << pad.name;
    co_return names;
  };
  services.listTablets = [] { return TabletPlugin::getHidDeviceInfo(); };
  services.readPreference = [](QString key, QVariant fallback) {
    return SharedPreferencesUtils::getData(std::move(key), std::move(fallback));
  };
  services.writePreference = [](QString key, QVariant value) {
    return SharedPreferencesUtils::setData(std::move(key), std::move(value));
  };
  services.refreshSessions = [] { QCoro::connect(refreshDesktopWindows(), qApp, [] {}); };
  return services;
}

DeviceMapServices& DeviceMapServices::current() {
  static DeviceMapServices services = defaults();
  return services;
}

QString gamepadShownName(const QString& name, int position) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return u"Gamepad "_s + QString::number(position + 1);
  return trimmed + u' ' + QString::number(position + 1);
}

// --- GamepadMapWidget

GamepadMapWidget::GamepadMapWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"gamepadMapWidget"_s);
  const QWidget* context = parent != nullptr ? parent : this;
  const AppLocalizations& texts = getLocalizations(context);
  const PexaThemeExtension& theme = vn::kit::theme(context);
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* tip = new QLabel(texts.gamePadTip(), content);
  tip->setWordWrap(true);
  tip->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(colorText(theme.text1)));
  column->addWidget(tip);
  column->addSpacing(4);
  auto* note = new QLabel(texts.gamePadDesc(), content);
  note->setObjectName(u"gamepadNote"_s);
  note->setWordWrap(true);
  note->setStyleSheet(u"color: %1; font-size: 12px;"_s.arg(colorText(theme.text2)));
  column->addWidget(note);
  column->addSpacing(8);
  _box = new ControlBox(content);
  _box->setObjectName(u"gamepadBox"_s);
  _box->setMaximumWidth(405);
  _boxLayout = new QVBoxLayout(_box);
  _boxLayout->setContentsMargins(16, 10, 16, 10);
  _boxLayout->setSpacing(12);
  column->addWidget(_box);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options frame;
  frame.title = texts.gamePadMap();
  frame.child = content;
  layout->addWidget(new SetupSectionWidget(frame, this));
  redraw();
  const QPointer<GamepadMapWidget> self(this);
  QCoro::connect(loadGamepads(), this, [] {});
  _timer = vn::toolkit::periodic(kIntervalMs, [self] {
    if (self) QCoro::connect(self->loadGamepads(), self.data(), [] {});
  });
}

GamepadMapWidget::~GamepadMapWidget() {
  if (_timer) _timer->cancel();
  if (_refresh) _refresh->cancel();
}

PexaSwitch* GamepadMapWidget::switchAt(int position) const {
  return position >= 0 && position < _switches.size() ? _switches.at(position) : nullptr;
}

QCoro::Task<> GamepadMapWidget::loadGamepads() {
  if (_busy) co_return;
  _busy = true;
  const QPointer<GamepadMapWidget> self(this);
  DeviceMapServices& services = DeviceMapServices::current();
  QList<GamepadDeviceItem> rows;
  try {
    QCoro::Task<QStringList> listing = services.listGamepads();
    const QStringList names = co_await std::move(listing);
    QCoro::Task<QVariant> reading = services.readPreference(QString::fromLatin1(kGamepadMappedIndexKey), -1);
    const QVariant stored = co_await std::move(reading);
    bool ok = false;
    const int mapped = stored.toInt(&ok);
    for (int p = 0; p < names.size(); ++p) rows.append({gamepadShownName(names.at(p), p), ok && p == mapped});
  } catch (...) {
    VnLogger::warning(u"[gamepad_map_widget] [loadGamepads] "_s + vn::tool::exceptionText(std::current_exception()));
    rows.clear();
  }
  if (!self) co_return;
  _busy = false;
  if (rows != _rows || !_drawn) {
    _rows = rows;
    redraw();
  }
  Q_EMIT loaded();
}

void GamepadMapWidget::setMapped(int position, bool on) {
  if (position < 0 || position >= _rows.size()) return;
  for (int p = 0; p < _rows.size(); ++p) _rows[p].mapped = on && p == position;
  redraw();
  DeviceMapServices& services = DeviceMapServices::current();
  QCoro::connect(services.writePreference(QString::fromLatin1(kGamepadMappedIndexKey), on ? position : -1), this,
                 [](bool) {});
  const QPointer<GamepadMapWidget> self(this);
  if (_refresh) _refresh->cancel();
  _refresh = vn::toolkit::singleShot(kRefreshDelayMs, [self] {
    if (self && DeviceMapServices::current().refreshSessions) DeviceMapServices::current().refreshSessions();
  });
}

void GamepadMapWidget::redraw() {
  _drawn = true;
  while (QLayoutItem* item = _boxLayout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  _switches.clear();
  const PexaThemeExtension& theme = vn::kit::theme(this);
  if (_rows.isEmpty()) {
    auto* none = new QLabel(getLocalizations(this).nothing(), _box);
    none->setObjectName(u"gamepadNone"_s);
    none->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(colorText(theme.text3)));
    _boxLayout->addWidget(none);
    return;
  }
  for (int p = 0; p < _rows.size(); ++p) {
    auto* line = new QWidget(_box);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(_rows.at(p).name, line);
    name->setObjectName(u"gamepadName"_s);
    name->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(colorText(theme.text1)));
    lineLayout->addWidget(name, 1);
    PexaSwitch::Options toggle;
    toggle.enabled = _rows.at(p).mapped;
    toggle.sizeType = PexaSwitchSizeType::small;
    toggle.onChanged = [this, p](bool on) { setMapped(p, on); };
    auto* control = new PexaSwitch(toggle, line);
    control->setObjectName(u"gamepadSwitch"_s);
    lineLayout->addWidget(control, 0, Qt::AlignVCenter);
    _switches.append(control);
    _boxLayout->addWidget(line);
  }
}

// --- TabletMapWidget

QString TabletMapWidget::shownName(const QList<HidDeviceInfo>& tablets, const QString& none) {
  if (tablets.isEmpty()) return none;
  const HidDeviceInfo& first = tablets.first();
  const QString product = first.productName.trimmed();
  if (!product.isEmpty()) return product;
  const QString pidVid = first.pidVid.trimmed();
  if (!pidVid.isEmpty()) return pidVid;
  return u"HID Device"_s;
}

TabletMapWidget::TabletMapWidget(QWidget* parent) : QWidget(parent), _state(std::make_unique<SetupInputState>()) {
  setObjectName(u"tabletMapWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  _text = texts.nothing();
  auto* content = new QWidget();
  _column = new QVBoxLayout(content);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(8);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options frame;
  frame.title = texts.tabletMap();
  frame.child = content;
  layout->addWidget(new SetupSectionWidget(frame, this));
  redraw();
  const QPointer<TabletMapWidget> self(this);
  QCoro::connect(loadTablets(), this, [] {});
  _timer = vn::toolkit::periodic(kIntervalMs, [self] {
    if (self) QCoro::connect(self->loadTablets(), self.data(), [] {});
  });
}

TabletMapWidget::~TabletMapWidget() {
  if (_timer) _timer->cancel();
  if (_refresh) _refresh->cancel();
}

QCoro::Task<> TabletMapWidget::loadTablets() {
  const QPointer<TabletMapWidget> self(this);
  DeviceMapServices& services = DeviceMapServices::current();
  QCoro::Task<QVariant> reading = services.readPreference(QString::fromLatin1(kTabletMapEnableKey), false);
  const QVariant stored = co_await std::move(reading);
  if (!self) co_return;
  const bool enabled = stored.toBool();
  if (enabled != _enabled) {
    _enabled = enabled;
    redraw();
  }
  if (_busy) co_return;
  _busy = true;
  QList<HidDeviceInfo> tablets;
  try {
    QCoro::Task<QList<HidDeviceInfo>> listing = services.listTablets();
    tablets = co_await std::move(listing);
  } catch (...) {
    VnLogger::warning(u"[tablet_map_widget] [loadTablets] "_s + vn::tool::exceptionText(std::current_exception()));
    tablets.clear();
  }
  if (!self) co_return;
  _busy = false;
  _tablets = tablets;
  const QString text = shownName(_tablets, getLocalizations(this).nothing());
  if (text != _text) {
    _text = text;
    redraw();
  }
  Q_EMIT loaded();
}

void TabletMapWidget::toggle(bool current) {
  _enabled = !current;
  redraw();
  DeviceMapServices& services = DeviceMapServices::current();
  QCoro::connect(services.writePreference(QString::fromLatin1(kTabletMapEnableKey), _enabled), this, [](bool) {});
  const QPointer<TabletMapWidget> self(this);
  if (_refresh) _refresh->cancel();
  _refresh = vn::toolkit::singleShot(kRefreshDelayMs, [self] {
    if (self && DeviceMapServices::current().refreshSessions) DeviceMapServices::current().refreshSessions();
  });
}

void TabletMapWidget::redraw() {
  while (QLayoutItem* item = _column->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  _field = nullptr;
  const AppLocalizations& texts = getLocalizations(this);
  SetpCheckboxItemWidget::Options cell;
  cell.value = _enabled;
  cell.title = texts.tabletTip();
  cell.description = texts.tabletDesc();
  cell.stacked = true;
  cell.onChanged = [this](bool current) { toggle(current); };
  _checkbox = new SetpCheckboxItemWidget(cell, _column->parentWidget());
  _checkbox->setObjectName(u"tabletCheckbox"_s);
  _column->addWidget(_checkbox);
  if (!_enabled) return;
  SetupInput::Options field;
  field.readOnly = true;
  field.enabled = false;
  field.width = 360;
  field.size = InputSize::middle;
  field.state = _state.get();
  _field = new SetupInput(field, _column->parentWidget());
  _field->setObjectName(u"tabletField"_s);
  _field->setMaximumWidth(405);
  _column->addWidget(_field, 0, Qt::AlignLeft);
  const QPointer<SetupInput> target(_field);
  const QString text = _text;
  // The field exists on screen once laid out.
  QMetaObject::invokeMethod(
      this,
      [this, target, text] {
        if (target && target == _field) _state->setValue(text);
      },
      Qt::QueuedConnection);
}
