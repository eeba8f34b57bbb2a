// What the connect screen does once the feature is connected and beside the connection: the
// connected feature's page, the split-screen page, the remote restart and shutdown, the ads, the
// mobile-data notice and the upload-log link.

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "ad/ad_engine.h"
#include "ad_manager.h"
#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_router.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pending.h"
#include "plugin_connect_services.h"
#include "plugin_connect_small_panels.h"
#include "plugin_connect_widget.h"
#include "plugin_page_table.h"
#include "plugin_wire_names.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Long enough to read the result of a power action before its window closes.
constexpr int kPowerResultShownMs = 2500;

}  // namespace

void PluginConnectWidget::_buildRemotePluginWidget() {
  if (_params.isSplitScreen) {
    _buildSplitScreenWidget();
    return;
  }
  const PluginState current = _currentState();
  if (current != PluginState::success && current != PluginState::undefined) {
    if (_page) {
      _page->hide();
      _page->deleteLater();
      _page = nullptr;
    }
    return;
  }
  if (_page) return;  // a connected page is built once and keeps its own state
  if (!_adShown) {
    _adShown = true;
    _showConnectedAd();
  }
  QPointer<PluginConnectWidget> self(this);
  PluginPageArgs args;
  args.remoteId = remoteId();
  args.pluginType = _typeOrDesktop();
  args.keyCode = _params.keyCode.value_or(QString());
  args.isSplitScreen = _params.isSplitScreen;
  args.setCloseSession = [self](std::function<void()> closeSession) {
    if (self) self->setCloseSession(std::move(closeSession));
  };
  args.seamlessPath = _seamlessPath.value_or(QString());
  args.startTime = _startTime;
  args.topOffset = 0;
  args.isFastCodeRequest = _isFastCodeRequest;
  if (_loginType == HostLoginType::sysAccPwd) args.sysPwd = _sysPwd;
  args.cameraVM = _cameraVM;
  args.onSwitchServerLine = [self](qint64 line) {
    if (self) self->onSwitchServerLine(line);
  };
  if (_host && _host->remoteAddrInfo) {
    args.serverLine = _host->remoteAddrInfo->serverLine;
    args.serverLines = _host->remoteAddrInfo->availableServerLines;
  }
  args.sourceType = _pluginConnectSourceType;
  _page = PluginPageTable::share().create(args, _content);
  _page->setObjectName(_page->objectName().isEmpty() ? u"RemoteDesktopWidget"_s + args.remoteId : _page->objectName());
  _page->show();
  _view = View::featurePage;
}

void PluginConnectWidget::_buildSplitScreenWidget() {
  if (!_splitStarted && _host) {
    _splitStarted = true;
    PluginConnectServices::instance().startSplitScreen(_host, _params.pluginId.value_or(-1), _typeOrDesktop());
  }
  if (_page) return;
  PluginPageArgs args;
  args.remoteId = remoteId();
  args.pluginType = _typeOrDesktop();
  args.keyCode = _params.keyCode.value_or(QString());
  args.isSplitScreen = true;
  args.startTime = _startTime;
  args.pluginId = _params.pluginId.value_or(-1);
  args.channelId = _params.channelId.value_or(-1);
  _page = PluginPageTable::share().create(args, _content);
  _page->show();
  _view = View::featurePage;
}

QCoro::Task<> PluginConnectWidget::_handleRemotePowerAction(QPointer<PluginConnectWidget> self, PluginType type,
                                                            bool silent) {
  const AppLocalizations& texts = getLocalizations(self);
  QString label;
  QString action;
  if (type == PluginType::shutdown) {
    label = texts.powerOff();
    action = u"关机"_s;
  } else if (type == PluginType::restart) {
    label = texts.powerRestart();
    action = u"重启"_s;
  } else {
    VnLogger::error(u"[plugin_connect_widget] [_handleRemotePowerAction] not a power action: "_s + toString(type));
    co_return;
  }
  if (silent) {
    QCoro::Task<QString> acting = _handlePowerAction(self);
    const QString value = co_await std::move(acting);
    if (self) self->_handlePowerActionCompletion(action, value);
    co_return;
  }
  const QString title = texts.powerActionConfirm(label);
  const QString content = texts.powerActionContent(label);
  const QString cancel = texts.cancel();
  const QString sure = texts.confirm();
  vn::kit::KitRouter::DialogOptions options;
  options.barrierDismissible = false;
  // The dialog's own buttons close it with their answer, so completion pops nothing else: on the
  // in-window route a further pop would take the screen's own page.
  QCoro::Task<QVariant> asking = vn::kit::showKitDialog(
      [title, content, cancel, sure](QWidget* context) -> QWidget* {
        PexaAlertDialog::Options dialog;
        dialog.context = context;
        dialog.title = title;
        dialog.content = content;
        dialog.cancelText = cancel;
        dialog.sureText = sure;
        QPointer<QWidget> where(context);
        dialog.cancelCallback = [where] { vn::kit::popKitRoute(where, u"cancel"_s); };
        dialog.sureCallback = [where] { vn::kit::popKitRoute(where, u"sure"_s); };
        return new PexaAlertDialog(std::move(dialog));
      },
      self, options);
  const QVariant answer = co_await std::move(asking);
  if (!self) co_return;
  QString value = u"关闭"_s;
  if (answer.toString() == u"sure"_s) {
    QCoro::Task<QString> acting = _handlePowerAction(self);
    value = co_await std::move(acting);
    if (!self) co_return;
    // The user asked for it, so the user hears how it went before the window goes.
    const AppLocalizations& shown = getLocalizations(self);
    PluginConnectServices::instance().toast(self, self->_powerActionDone ? shown.operateSuccess()
                                                                         : label + u" "_s + shown.operateFail());
    QTimer::singleShot(kPowerResultShownMs, self, [self, action, value] {
      if (self) self->_handlePowerActionCompletion(action, value);
    });
    co_return;
  } else if (answer.toString() == u"cancel"_s) {
    value = u"取消"_s;
  }
  self->_handlePowerActionCompletion(action, value);
}

QCoro::Task<QString> PluginConnectWidget::_handlePowerAction(QPointer<PluginConnectWidget> self) {
  const PluginType type = self->_typeOrDesktop();
  const std::shared_ptr<VNHost> host = self->_host;
  bool done = false;
  if (host) {
    try {
      QCoro::Task<bool> acting = PluginConnectServices::instance().powerAction(host, plugin_wire_names::featureName(type));
      done = co_await std::move(acting);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[plugin_connect_widget] [_handlePowerAction] failed: "_s + QString::fromUtf8(error.what()));
    }
    if (done && type == PluginType::shutdown) {
      try {
        QCoro::Task<> counting = PluginConnectServices::instance().applySocketCountDownAfterShutdown(host);
        co_await std::move(counting);
      } catch (const std::exception& error) {
        VnLogger::warning(u"[plugin_connect_widget] [_applySocketCountDownAfterShutdown] failed: "_s +
                          QString::fromUtf8(error.what()) + u"\n"_s);
      }
    }
  }
  VnLogger::info(u"[plugin_connect_widget] [_handlePowerAction] remote power action completed, result: "_s +
                 (done ? u"true"_s : u"false"_s));
  if (self) self->_powerActionDone = done;
  co_return u"确定"_s;
}

void PluginConnectWidget::_handlePowerActionCompletion(const QString& label, const QString& value) {
  PluginConnectServices& services = PluginConnectServices::instance();
  if (!label.isEmpty()) services.track(u"设备_设备详情"_s, label, value);
  services.disconnectAndClosePluginConnect(remoteId(), _typeOrDesktop());
}

void PluginConnectWidget::_buildUploadLogWidget() {
  static const QList<PluginState> shownIn = {
      PluginState::waitCameraInfo, PluginState::notFoundCamera,       PluginState::waitFirstFrame,
      PluginState::hostLoging,     PluginState::disconnect,           PluginState::connecting,
      PluginState::reConnect,      PluginState::reConnecting,         PluginState::reConnectLoginFailed,
      PluginState::waitingInputVerifyCode, PluginState::waitingInputVisitPassword};
  const bool show = _logUploadApi && !_logUploadApi->isEmpty() && _bottomType == PluginBottomType::none &&
                    !PluginConnectServices::instance().isInternational() && shownIn.contains(_currentState());
  if (_uploadLogLink) {
    _uploadLogLink->hide();
    _uploadLogLink->deleteLater();
    _uploadLogLink = nullptr;
  }
  if (!show) return;
  const AppLocalizations& texts = getLocalizations(this);
  QPointer<PluginConnectWidget> self(this);
  _uploadLogLink = new PluginUploadLogLine(texts.submitLogsToResolveIssues(),
                                     _logUploaded ? texts.transferredUpload() : texts.uploadLog(), _logUploaded,
                                     [self] {
                                       if (self) self->_onUploadLog();
                                     },
                                     this);
  _uploadLogLink->show();
}

void PluginConnectWidget::_onUploadLog() {
  _logUploaded = true;
  QPointer<PluginConnectWidget> self(this);
  // The link is the tap's sender: it is replaced once the tap has returned.
  QMetaObject::invokeMethod(this, [self] {
    if (self) self->rebuild();
  }, Qt::QueuedConnection);
  PluginConnectServices::instance().uploadLog(1, QCborMap{{u"track_position"_s, u"remotePlugin"_s}});
}

void PluginConnectWidget::_startWaitingAd() {
  if (_waitingAd) return;
  _waitingAd = std::make_shared<AdManager>();
  QPointer<PluginConnectWidget> self(this);
  _waitingAd->initAdData(
      u"VN_UIKIT_REMOTE_WAITINGAD"_s, true, isFastCodeConnect(), {},
      [self](QWidget* view) {
        if (!self || self->_connectedOnce) {
          delete view;
          return;
        }
        if (self->_waitingAdView && self->_waitingAdView != view) self->_waitingAdView->deleteLater();
        self->_waitingAdView = view;
      },
      [self](bool visible) {
        if (self) self->_setWaitingAdVisible(visible);
      });
}

void PluginConnectWidget::_setWaitingAdVisible(bool visible) {
  // The ad goes for good once the feature has connected.
  if (_connectedOnce) visible = false;
  if (!visible || !_waitingAdView) {
    if (_adSlot) _adSlot->deleteLater();
    if (_waitingAdView) _waitingAdView->deleteLater();
    _waitingAdView = nullptr;
    _adVisible = false;
    return;
  }
  if (!_adSlot) {
    _adSlot = new PluginConnectAdvPositionedWidget(20, _waitingAdView, this);
  } else if (_adSlot->child() != _waitingAdView) {
    _adSlot->setChild(_waitingAdView);
  }
  _adVisible = true;
  _adSlot->place();
  _adSlot->show();
  _adSlot->raise();
  _waitingAd->startAdAutoCloseTimer();
}

void PluginConnectWidget::_showConnectedAd() {
  QPointer<PluginConnectWidget> self(this);
  [](QPointer<PluginConnectWidget> self) -> QCoro::Task<> {
    const std::shared_ptr<AdDataTool> tool = AdDataTool::instance();
    if (!tool) co_return;
    const QString position = u"VN_UIKIT_REMOTE_ON"_s;
    std::optional<AdvertisementInfo> ad;
    try {
      QCoro::Task<std::optional<AdvertisementInfo>> asking = tool->getAdInfo(position, 10, true);
      ad = co_await std::move(asking);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[plugin_connect_widget] [showAD] "_s + QString::fromUtf8(error.what()));
      co_return;
    }
    if (!ad || !self) co_return;
    const QSize size = AdStyleModel::getSizeByKey(position);
    const AdvertisementInfo info = *ad;
    PexaDialogBuilder builder = [info, position, size](QWidget* context) -> QWidget* {
      QPointer<QWidget> where(context);
      QWidget* view = AdWidget::create({.info = info,
                                        .clickPicCallBack = {},
                                        .clickCloseIconCallBack = [where] {
                                          if (where) PexaRouter::pop(where);
                                        },
                                        .styleModel = AdStyleModel::textStyleOne(position),
                                        .controller = {}},
                                       context);
      if (view && size.isValid() && !size.isEmpty()) view->setFixedSize(size);
      return view;
    };
    RouterDialog::DialogOptions options;
    options.barrierDismissible = false;
    try {
      QCoro::Task<QVariant> showing = RouterDialog::showDialog(std::move(builder), self.data(), options);
      co_await std::move(showing);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[plugin_connect_widget] [showAD] "_s + QString::fromUtf8(error.what()));
    }
  }(self);
}

void PluginConnectWidget::_handlerNetworkChange(bool switchedToMobile) {
  if (!_params.isStandalone || !switchedToMobile) return;
  PluginConnectServices::instance().toast(this, getLocalizations(this).notWifiControlTips());
}
