#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

class CoveredWebPage;
class SinglePointMgrModel;

// The host-authorisation page of the client pages ("/remote.html#/access", or in the compact
// settings "/appclient.html#/remote-access?platform=mobile") at its tab: which hosts may start
// remote control of this device. A save refreshes the account's single-point status.
class DeviceGrantWidget final : public QWidget {
  Q_OBJECT

 public:
  DeviceGrantWidget(bool isApp, std::optional<int> tab, std::function<void()> onClose = {}, QWidget* parent = nullptr);
  ~DeviceGrantWidget() override;

  // None when nobody is signed in (no account kind): the spinner stays.
  static QCoro::Task<QString> getUrl(bool isApp, std::optional<int> tab);
  // The common parameters again, "&userid=", "&clientid=", "&isAdapt=1&token=" (the client pages
  // only).
  static QCoro::Task<RequestContext> deviceGrantStateInterceptor(QString url, QHash<QString, QString> headers);

  void handleWebChannelEvents(const QString& event, const QJsonObject& message);
  void reload();
  // The device page's single-point model (none: the engine's).
  void setModel(SinglePointMgrModel* model) { _model = model; }
  CoveredWebPage* page() const { return _page; }

 private:
  void closePage();

  bool _isApp;
  std::optional<int> _tab;
  std::function<void()> _onClose;
  SinglePointMgrModel* _model = nullptr;
  CoveredWebPage* _page = nullptr;
  QMetaObject::Connection _themeConnection;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The compact settings' host authorisation ("/appDeviceGrant", argument: the tab).
class AappDeviceGrantWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AappDeviceGrantWidget(std::optional<int> tab, QWidget* parent = nullptr);
  DeviceGrantWidget* grant() const { return _grant; }

 private:
  DeviceGrantWidget* _grant = nullptr;
};
