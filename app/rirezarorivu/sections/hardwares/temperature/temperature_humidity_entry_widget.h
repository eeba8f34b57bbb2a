#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_records.h"
#include "plug_upgrade_info.h"
#include "webview_option.h"

class QStackedLayout;
class WakeupDeviceItem;
class WebViewController;

// Who the entry asks: the device's firmware and sensor configuration, the account's token and the
// web view itself. Tests put recorders here; reset() puts the real owners back.
struct TemperatureHumidityServices {
  std::function<QCoro::Task<std::optional<PlugVersionInfo>>(QString sn)> getPlugVersion;
  std::function<QCoro::Task<PlugUpgradeInfo>(QString sn, QString version)> getSmartPlugUpgradeInfo;
  std::function<QCoro::Task<TemperatureHumidityConfig>(QString sn)> getTemperatureHumidityConfig;
  std::function<QCoro::Task<QString>()> accessToken;
  std::function<QWidget*(std::shared_ptr<WebViewOption> option, QWidget* parent)> createWebView;

  static TemperatureHumidityServices& instance();
  static void reset();
};

// The entry to a device's temperature and humidity sensor pages, which are pages of the web
// console: it checks that the firmware has the sensor function, then opens the sensor's start
// page or, once a sensor is known or configured, its settings page, signed in with the account's
// token. As a pushed page it draws its own bar; as a landscape tab it has none, and a close
// request from the page starts it over instead of closing anything.
class TemperatureHumidityEntryWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr char16_t kPagePath[] = u"/subs/vncc-mobile-web/temperature-humidity.html";

  struct Options {
    std::shared_ptr<const WakeupDeviceItem> device;
    bool sensorConnected = false;
    std::function<void()> onClose;
    bool withNavigationBar = true;
  };

  enum class BodyState { loading, upgradeNeeded, failed, empty, page };

  explicit TemperatureHumidityEntryWidget(Options options, QWidget* parent = nullptr);
  ~TemperatureHumidityEntryWidget() override;

  // The start ("#/") or settings ("#/setting") page without parameters.
  static QString pageUrl(bool settings);

  // The same entry for another device: a different device id starts over.
  void setDevice(std::shared_ptr<const WakeupDeviceItem> device, bool sensorConnected);

  const QString& title() const { return _title; }
  bool upgradeNeeded() const { return _upgradeNeeded; }
  const std::optional<QString>& pageAddress() const { return _pageAddress; }
  BodyState bodyState() const { return _bodyState; }
  QWidget* webView() const { return _webView; }
  const std::shared_ptr<WebViewOption>& webViewOption() const { return _option; }
  // The text shown in the failed state.
  QString failureText() const { return _failure; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> _resolve();
  QCoro::Task<> _applyResolvedWebUrl(bool settings);
  QCoro::Task<> _buildWebviewOption(QString address, quint64 generation);
  void _storeAddress(const QString& title, const QString& address);
  void _dropWebView();
  void _onWebViewCloseRequested();
  void _closePage();
  void _onChannelMessage(const QJsonObject& message);
  void _showBody(BodyState state);
  void _rebuildNavigation();

  Options _options;
  QString _title;
  bool _upgradeNeeded = false;
  std::optional<QString> _pageAddress;
  std::shared_ptr<WebViewOption> _option;
  QPointer<QWidget> _webView;
  std::shared_ptr<WebViewController> _controller;
  QString _failure;
  BodyState _bodyState = BodyState::loading;
  // Answers for an address or a device that was replaced meanwhile are dropped.
  quint64 _generation = 0;
  QWidget* _nav = nullptr;
  QWidget* _body = nullptr;
  QStackedLayout* _stack = nullptr;
  QWidget* _loading = nullptr;
  QWidget* _upgrade = nullptr;
  QWidget* _message = nullptr;
  QWidget* _pageHolder = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
