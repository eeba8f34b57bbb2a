#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "proxy_tester.h"

class PexaButton;
class PexaInput;
class PexaSwitch;
class QLabel;
class QMenu;

// The network page: a proxy switch, the proxy form (auto detect, HTTP, SOCKS5), and a test of the
// proxy before both stores take it. The states: switch off, editing, testing, applied (read-only,
// the button closes the proxy). Changes take effect after the client restarts.
class NetworkSetupWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    std::function<QCoro::Task<QMap<QString, QString>>()> systemProxy;
    std::function<QCoro::Task<bool>(ProxyTester&, ProxyTestRequest)> test;
    static Services defaults();
  };

  // The host and port the page takes from one entry of the system proxy answer, e.g.
  // "a=10.0.0.1:3128;b=10.0.0.1:3129" gives 10.0.0.1 and 3128.
  static QString systemProxyHost(const QString& entry);
  static QString systemProxyPort(const QString& entry);
  // Whether a text may stay in the address, domain, user-name or password field.
  static bool acceptsFieldText(const QString& text);

  explicit NetworkSetupWidget(QWidget* parent = nullptr, Services services = Services::defaults());
  ~NetworkSetupWidget() override;

  bool switchOn() const { return _switchOn; }
  bool isApplied() const { return _applied; }
  bool isTesting() const { return _testing; }
  bool isLoaded() const { return _loaded; }
  ProxyType proxyType() const { return _type; }
  std::optional<QString> systemHost() const { return _systemHost; }
  std::optional<QString> systemPort() const { return _systemPort; }

  PexaSwitch* proxySwitch() const { return _switch; }
  QWidget* form() const { return _form; }
  QWidget* typeField() const { return _typeField; }
  QLabel* typeLabel() const { return _typeLabel; }
  QLabel* startedBadge() const { return _startedBadge; }
  PexaInput* addressInput() const { return _address; }
  PexaInput* portInput() const { return _port; }
  PexaInput* domainInput() const { return _domain; }
  PexaInput* userNameInput() const { return _userName; }
  PexaInput* passwordInput() const { return _password; }
  PexaButton* button() const { return _button; }
  bool buttonEnabled() const;

  // The type menu's choice (what its items call).
  void chooseType(ProxyType type);
  // Opens the type menu below the field, unless applied or testing.
  void openTypeMenu();
  QMenu* typeMenu() const { return _menu; }

 Q_SIGNALS:
  // A save ended (stored or failed) or a close stored.
  void settled();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCoro::Task<> load();
  QCoro::Task<> pickUpSystemProxy();
  QCoro::Task<> save();
  QCoro::Task<> closeProxy();
  void onSwitch(bool on);
  void onButton();
  void refresh();
  void showChangeDialog();
  // The service refused the values: nothing was stored.
  void showSaveFailed();
  PexaInput* makeInput(const QString& hint, bool password, bool port, int maxLength);
  QWidget* formRow(const QString& label, QWidget* control);

  Services _services;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  ProxyTester* _tester = nullptr;
  bool _switchOn = false;
  bool _applied = false;
  bool _testing = false;
  bool _loaded = false;
  ProxyType _type = ProxyType::autoDetect;
  QMap<QString, QString> _systemInfo;
  std::optional<QString> _systemHost;
  std::optional<QString> _systemPort;

  PexaSwitch* _switch = nullptr;
  QWidget* _form = nullptr;
  QWidget* _typeField = nullptr;
  QLabel* _typeLabel = nullptr;
  QLabel* _startedBadge = nullptr;
  QWidget* _addressRow = nullptr;
  QWidget* _portRow = nullptr;
  QWidget* _domainRow = nullptr;
  PexaInput* _address = nullptr;
  PexaInput* _port = nullptr;
  PexaInput* _domain = nullptr;
  PexaInput* _userName = nullptr;
  PexaInput* _password = nullptr;
  QLabel* _autoTip = nullptr;
  PexaButton* _button = nullptr;
  QMenu* _menu = nullptr;
};
