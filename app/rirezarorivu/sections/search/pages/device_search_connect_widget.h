#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

#include "hardware_keyboard.h"

class PexaInput;
class QLabel;
class QPushButton;
class SearchProvider;
class VNHost;

// The panel of an exact device ID: the ID in large digits, an optional verification code, Remote
// Desktop and, where the device allows it, Remote File.
class DeviceSearchConnectWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kBlue = 0xFF3773F5;
  static constexpr int kCodeWidth = 194;
  static constexpr int kButtonHeight = 40;
  static constexpr int kCodeMaxLength = 8;

  explicit DeviceSearchConnectWidget(SearchProvider& provider, QWidget* parent = nullptr);
  ~DeviceSearchConnectWidget() override;

  const QString& inputFastCode() const { return _inputFastCode; }
  QLabel* idLabel() const { return _id; }
  PexaInput* codeField() const { return _code; }
  QPushButton* desktopButton() const { return _desktop; }
  // None while the device offers no remote file.
  QPushButton* fileButton() const { return _file; }
  const QString& typedCode() const { return _typedCode; }
  bool isSelf() const { return _isSelf; }

  void jumpToFsTab();
  QCoro::Task<> _openPluginConnectPageDesktop();
  QCoro::Task<> _openPluginConnectPageFile();

 private:
  void refresh();
  bool controlHasFocus() const;
  void onKey(const KeyReleaseEvent& event);

  SearchProvider& _provider;
  QString _inputFastCode;
  std::shared_ptr<VNHost> _knownHost;
  bool _isSelf = false;
  bool _showFile = true;
  QString _typedCode;
  QLabel* _id = nullptr;
  PexaInput* _code = nullptr;
  QPushButton* _desktop = nullptr;
  QPushButton* _file = nullptr;
  HardwareKeyboard::Registration _keys;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
