#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "keyboard_map_view_model.h"

class HotKeysViewModel;
class ModelCheckbox;
class VNRcConfig;
class VNRcConfigModel;
class VNRcConfigRpc;

// "General Settings" of the control page: remembering device preferences, the toolbar in full
// screen and the close confirmation of session windows.
class RemoteGeneralWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit RemoteGeneralWidget(VNRcConfigModel& model, QWidget* parent = nullptr);

  ModelCheckbox* rememberBox() const { return _remember; }
  ModelCheckbox* toolbarBox() const { return _toolbar; }
  ModelCheckbox* closeConfirmBox() const { return _closeConfirm; }

 private:
  ModelCheckbox* _remember = nullptr;
  ModelCheckbox* _toolbar = nullptr;
  ModelCheckbox* _closeConfirm = nullptr;
};

// What the control page asks of other owners.
struct ControlSetupServices {
  // The settings model and facade the hot-key and keyboard-map view models follow.
  std::shared_ptr<VNRcConfig> config;
  VNRcConfigRpc* rpc = nullptr;
  // The relay of hot-key and map changes to the session windows.
  KeyboardMapViewModel::Relay relay;
  std::function<bool()> isWindows10OrAbove;
  // The signed-in account's stored per-user session properties (JSON text).
  std::function<QCoro::Task<QString>()> loadUserProperty;
  // The close confirmation switched off through the main window.
  std::function<QCoro::Task<>()> closeConfirmOff;
  // The remote template section.
  std::function<QWidget*(QWidget* parent)> buildRemoteTemplate;

  static ControlSetupServices defaults();
};

// The body of the settings window's control page: its sections in their fixed order, the
// template and folder sections only while signed in, the tablet and gamepad sections only on
// Windows 10 or later. Owns the hot-key and keyboard-map view models for its life.
class ControlSetupWidget final : public QWidget {
  Q_OBJECT

 public:
  ControlSetupWidget(VNRcConfigModel& model, bool signedIn, ControlSetupServices services = ControlSetupServices::defaults(),
                     QWidget* parent = nullptr);
  ~ControlSetupWidget() override;

  HotKeysViewModel& hotKeys() const { return *_hotKeys; }
  KeyboardMapViewModel& keyboardMap() const { return *_keyboardMap; }
  // The sections by object name, top to bottom.
  QStringList sectionNames() const;

 Q_SIGNALS:
  // The carried-over quit choice has been looked at.
  void userPropertyChecked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<> carryOverQuitChoice();

  ControlSetupServices _services;
  std::unique_ptr<HotKeysViewModel> _hotKeys;
  std::unique_ptr<KeyboardMapViewModel> _keyboardMap;
  QList<QWidget*> _sections;
  bool _shown = false;
};

// Installs the control page and its sections into SetupSections. Once, at start-up.
void installControlSetupSections();
