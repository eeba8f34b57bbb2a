// The state-to-view rules of the connect screen: which step view each connector state shows.

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "credit_app_auth_manager.h"
#include "credit_app_auth_model.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "personal_credit_page.h"
#include "plugin_animated_background.h"
#include "plugin_connect_services.h"
#include "plugin_connect_small_panels.h"
#include "plugin_connect_widget.h"
#include "plugin_connect_retry_widget.h"
#include "plugin_connect_widget_app_auth.h"
#include "plugin_connect_widget_bottom.h"
#include "provider_scope.h"
#include "remote_update_provider.h"
#include "plugin_connect_widget_failed.h"
#include "plugin_connect_widget_tag.h"
#include "plugin_error_tips.h"
#include "plugin_connect_detector.h"
#include "plugin_loading_widget.h"
#include "plugin_login_widget.h"
#include "app_sub_window_remote_manger.h"
#include "plugin_store_manager.h"
#include "vn_core_link_base_interface.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using S = PersonalCreditControlStatus;

bool isTerminal(PluginState state) {
  return state == PluginState::disconnect || state == PluginState::captureAuthDenied ||
         state == PluginState::captureStopped;
}

const QList<qint64>& loginErrorCodes() {
  static const QList<qint64> codes = {134340609, 150724620, 150724619, 150724621, 150716431, 134340618, 134340641};
  return codes;
}

// The authorisation page's tabs, placed so that the top gap follows the height they get.
class CreditTagHolder final : public QWidget {
 public:
  CreditTagHolder(QWidget* tag, QWidget* parent) : QWidget(parent), _tag(tag) {
    setObjectName(u"creditTagHolder"_s);
    _tag->setParent(this);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    const int top = std::max(42, (height() - 448) / 2);
    _tag->setGeometry(0, top, width(), 448);
  }

 private:
  QWidget* _tag;
};

}  // namespace

void PluginConnectWidget::rebuild() {
  if (_disposed) return;
  if (_handlingState) {
    _rebuildPending = true;
    return;
  }
  if (_background) {
    const bool connected = _currentState() == PluginState::success;
    _background->setVisible(!connected);
    if (!connected && _host) _background->setImageUrl(_host->backgroundImageUrl());
  }
  _buildWidget();
  _buildBottomBar();
  _buildRemotePluginWidget();
  _buildUploadLogWidget();
  _layoutChildren();
  Q_EMIT viewChanged();
}

void PluginConnectWidget::_setStep(View view, QWidget* step) {
  // Loading steps survive the rebuild: they are taken out of the old tree first.
  for (auto& loading : _loadings) {
    if (loading && loading->parent() != nullptr && !(step && step->isAncestorOf(loading)) && loading != step) {
      loading->hide();
      loading->setParent(_content);
    }
  }
  if (_stepView && _stepView != step) {
    _stepView->hide();
    _stepView->deleteLater();
  }
  for (auto& loading : _loadings) {
    if (loading && !(step && (step == loading || step->isAncestorOf(loading)))) {
      loading->deleteLater();
      loading = nullptr;
    }
  }
  _view = view;
  _stepView = step;
  if (step) {
    _content->layout()->addWidget(step);
    step->show();
  }
  _loading = nullptr;
  for (const auto& loading : _loadings) {
    if (loading && loading->isVisibleTo(_content)) _loading = loading;
  }
}

void PluginConnectWidget::_buildWidget() {
  if (_params.isSplitScreen) return;
  if (!_loginTypeResolved) {
    _setStep(View::none, nullptr);
    return;
  }
  const PluginState current = _currentState();
  std::optional<PluginError> error = _currentError();
  if (isTerminal(current)) _lastError = error;
  if (!(isTerminal(_shownState) && current == PluginState::init)) _shownState = current;
  if (isTerminal(_shownState) && !error) error = _lastError;
  const bool toast = error ? ExtensionErrorTipsOnPluginError::isToastDisplay(*error) : false;
  const bool fastCode = isFastCodeConnect();

  switch (_shownState) {
    case PluginState::init:
      if (fastCode) {
        _setStep(View::fastCodeLoading, _buildOnlyLoadingWidget(nullptr, 2));
      } else {
        _buildLoginWidget(toast);
      }
      return;
    case PluginState::hostLoging:
    case PluginState::waitingInputVerifyCode:
      if (_creditParams && _creditParams->isCreditConnect && _creditParams->isCreditApply) {
        _buildAppAuthAddWidget(S::personalCreditControlNow);
      } else {
        _buildLoadingWidget();
      }
      return;
    case PluginState::connecting:
    case PluginState::waitCameraInfo:
      _buildLoadingWidget();
      return;
    case PluginState::waitFirstFrame:
      if (_wasReconnecting) {
        _buildReconnect();
      } else {
        _buildLoadingWidget();
      }
      return;
    case PluginState::notFoundCamera:
      _buildCameraNotFound();
      return;
    case PluginState::waitingInputVisitPassword:
      _buildLoginWidget(toast);
      return;
    case PluginState::reConnect:
    case PluginState::reConnecting:
    case PluginState::reConnectLoginFailed:
      _buildReconnect();
      return;
    case PluginState::success:
      _setStep(View::featurePage, nullptr);
      return;
    case PluginState::disconnect:
    case PluginState::captureAuthDenied:
    case PluginState::captureStopped:
      _buildTerminal(error, toast);
      return;
    case PluginState::waitCredit:
    case PluginState::undefined:
      if (fastCode) {
        _buildLoadingWidget();
      } else {
        _buildLoginWidget(false);
      }
      return;
  }
}

void PluginConnectWidget::_buildTerminal(const std::optional<PluginError>& error, bool toast) {
  if (_creditParams) _creditParams->isCreditApply = false;
  if (_creditRules(error, toast)) return;
  const bool fastCode = isFastCodeConnect();
  if (_restartWithCode && fastCode) {
    _restartWithCode = false;
    _handleStartConnect(QString(), _visitCode.value_or(QString()));
    _buildLoadingWidget();
    return;
  }
  const qint64 code = error ? error->errCode() : 0;
  if (error && code == 134340640 && !fastCode) {
    _buildContinueDialog();
    return;
  }
  if (fastCode) {
    _buildFailedWidget(error);
    return;
  }
  if (!error) {
    _buildLoginWidget(false);
  } else if (loginErrorCodes().contains(code)) {
    _buildLoginWidget(toast);
  } else if (!toast) {
    _buildFailedWidget(error);
  } else {
    _buildLoginWidget(true);
  }
}

bool PluginConnectWidget::_creditRules(const std::optional<PluginError>& error, bool toast) {
  if (!_creditParams || !_creditParams->isCreditConnect) return false;
  const S status = _creditParams->creditStatus;
  const qint64 code = error ? error->errCode() : 0;
  if (!error || code != 134340618) {
    if (toast) {
      if (status != S::personalCreditControlNow) {
        _buildAppAuthAddWidget(status);
        return true;
      }
      CreditAppAuthModel::_instance().clearRemainSeconds(remoteId());
      _buildLoginWidget(true);
      return true;
    }
    if (status == S::personalCreditControlBefore) {
      _buildAppAuthAddWidget(status);
      return true;
    }
  }
  const S errorStatus = CreditAppAuthManager::getCreditConnectErrorStatus(error ? code : 0);
  if (errorStatus != S::personalCreditControlStart) {
    CreditAppAuthModel::_instance().clearRemainSeconds(remoteId());
    if (errorStatus == S::personalCreditControlFirst) PluginConnectServices::instance().addCreditListener(_creditListener);
    _buildAppAuthAddWidget(errorStatus, error ? error->errMsg() : QString());
    return true;
  }
  if (status == S::personalCreditControlNow && _creditParams->isCreditConnect && code == -40010) {
    _buildAppAuthAddWidget(S::personalCreditControlBefore, error ? error->errMsg() : QString());
    return true;
  }
  return false;
}

void PluginConnectWidget::_buildAppAuthAddWidget(S status, const QString& refuseText, bool isLoading, bool isOnlyUser,
                                                 bool isToastDisplay) {
  if (isFastCodeConnect()) {
    if (isLoading) {
      _setStep(View::loading, _buildOnlyLoadingWidget(nullptr, 0));
    } else {
      _setStep(View::login, _buildOnlyLoginWidget(isToastDisplay, nullptr));
    }
    return;
  }
  const AppLocalizations& texts = getLocalizations(this);
  QWidget* authTab = isLoading ? static_cast<QWidget*>(_buildOnlyLoadingWidget(nullptr, 1))
                               : _buildAppAuthWidget(refuseText, status, nullptr);
  QWidget* passwordTab = nullptr;
  if (isOnlyUser) {
    passwordTab = new QWidget();
    auto* column = new QVBoxLayout(passwordTab);
    column->setAlignment(Qt::AlignCenter);
    if (isLoading) column->addWidget(_buildOnlyLoadingWidget(passwordTab, 0));
    QPointer<PluginConnectWidget> self(this);
    column->addWidget(new PluginConnectSingleUserError(
        [self] {
          if (self) self->onContinueYes();
        },
        [self] {
          if (self) self->onContinueNo();
        },
        passwordTab));
  } else if (isLoading) {
    passwordTab = _buildOnlyLoadingWidget(nullptr, 0);
  } else {
    passwordTab = _buildOnlyLoginWidget(isToastDisplay, nullptr);
  }
  const PexaThemeExtension& palette = vn::kit::theme(this);
  PluginConnectWidgetTag::Options options;
  options.tabs = {{texts.appAuthTag(), authTab}, {texts.passwordAuthTag(), passwordTab}};
  options.currentIndex = _authTabIndex;
  QPointer<PluginConnectWidget> self(this);
  options.onTagChanged = [self](int index) {
    if (self) self->_onTagChanged(index);
  };
  options.selectedColor = palette.primary;
  options.unselectedColor = palette.text2;
  options.dividerColor = palette.border1;
  options.topSpacing = 0;
  options.enableTap = [self] { return self && self->_connectEnabled; };
  auto* tag = new PluginConnectWidgetTag(std::move(options));
  View view = View::login;
  if (isOnlyUser) {
    view = View::continueAsSecond;
  } else if (isLoading) {
    view = _authTabIndex == 0 ? View::appAuthLoading : View::loading;
  } else if (_authTabIndex == 0) {
    view = View::appAuth;
  }
  // The page type is what tells the authorisation page from the other steps.
  _setStep(view, new PersonalCreditPage(new CreditTagHolder(tag, nullptr)));
}

void PluginConnectWidget::_buildLoginWidget(bool isToastDisplay) {
  S status = S::personalCreditControlNone;
  if (_creditParams && _creditParams->isCreditSupport) {
    status = _creditParams->creditPwd.value_or(QString()).isEmpty() ? S::personalCreditControlBefore
                                                                     : S::personalCreditControlStart;
  }
  _buildAppAuthAddWidget(status, QString(), false, false, isToastDisplay);
}

void PluginConnectWidget::_buildLoadingWidget() {
  _buildAppAuthAddWidget(S::personalCreditControlLoading, QString(), true);
}

void PluginConnectWidget::_buildContinueDialog() {
  _buildAppAuthAddWidget(_creditParams ? _creditParams->creditStatus : S::personalCreditControlNone, QString(), true,
                         true);
}

QWidget* PluginConnectWidget::_buildOnlyLoginWidget(bool isToastDisplay, QWidget* parent) {
  const std::optional<PluginError> error = _currentError();
  if (isToastDisplay && !_userCancelled && _connectStarted && error) {
    const QString tip = ExtensionErrorTipsOnPluginError::errorTips(*error, getLocalizations(this),
                                                                    _creditParams && _creditParams->isCreditConnect);
    QPointer<PluginConnectWidget> self(this);
    QTimer::singleShot(0, this, [self, tip] {
      if (self && !tip.isEmpty()) PluginConnectServices::instance().toast(self, tip);
    });
  }
  QString errorText;
  if (_currentState() == PluginState::disconnect && error && error->errCode() == 134340609 && _showPwdError) {
    if (_loginType == HostLoginType::sysAccPwd) _sysPwd = QString();
    errorText = _loginType == HostLoginType::visitPwd ? getLocalizations(this).visitCodeErrorTips()
                                                      : getLocalizations(this).usernamePasswordErrorTips();
  }
  _showPwdError = true;
  if (isToastDisplay && error) PluginConnectServices::instance().clearError(_typeOrDesktop(), remoteId());
  // The host's access-password hint travels encrypted in the failure's message.
  QString visitHint;
  if (error && !error->errMsg().isEmpty()) {
    try {
      visitHint = ExtensionEncryptOnString::decrypt(error->errMsg(), true);
    } catch (const std::exception& failure) {
      VnLogger::error(u"[plugin_connect_widget] [_buildOnlyLoginWidget] failed to decrypt visit hint message, error: "_s +
                      QString::fromUtf8(failure.what()));
    }
  }
  const HostLoginType resolved = PluginConnectDetector::resolvePasswordTabLoginType(_host.get(), _loginType);
  QPointer<PluginConnectWidget> self(this);
  PluginLoginWidget::Inputs inputs;
  inputs.visitHint = visitHint;
  inputs.onConnect = [self](const std::optional<QString>& name, const QString& password) {
    if (self) self->_handleStartConnect(name.value_or(QString()), password);
  };
  inputs.errorMessage = errorText;
  inputs.loginType = resolved;
  inputs.host = _host;
  inputs.canChangeLoginType = true;
  inputs.onChangeLoginType = [self, resolved] {
    if (!self) return;
    self->_showPwdError = false;
    self->_sysName = QString();
    self->_sysPwd = QString();
    if (!self->_params.isStandalone && self->_params.keyCode) {
      AppSubWindowRemoteManger::updateKeyCodeNamePwd(*self->_params.keyCode, QString(), QString());
    }
    self->_loginType = resolved == HostLoginType::visitPwd ? HostLoginType::sysAccPwd : HostLoginType::visitPwd;
    self->rebuild();
  };
  inputs.userName = _sysName;
  inputs.userPwd = _sysPwd;
  auto* step = new PluginLoginWidget(std::move(inputs), parent);
  _loginFocusTarget = step;
  return step;
}

PluginLoadingWidget* PluginConnectWidget::_buildOnlyLoadingWidget(QWidget* parent, int variant) {
  if (!_noCheckCodeResolved && isFastCodeConnect()) {
    _noCheckCodeResolved = true;
    _noCheckCode = _visitCode.value_or(QString()).isEmpty();
  }
  QPointer<PluginConnectWidget> self(this);
  PluginLoadingWidget::Inputs inputs;
  inputs.state = variant == 2 ? PluginState::hostLoging : _currentState();
  inputs.onCancel = [self] {
    if (self) self->_onLoadingCancel();
  };
  if (variant != 2) {
    inputs.onTimeout = [self] {
      if (self) self->_onLoadingTimeout();
    };
    inputs.onVerifyCode = [self](const QString& code) {
      if (self) self->_onVerifyCode(code);
    };
  }
  inputs.needVerifyCode = _needVerifyCode;
  inputs.verifyCodeTimes = variant == 2 ? 5 : _retryCount;
  inputs.noCheckCode = isFastCodeConnect() ? _noCheckCode : false;
  inputs.isFirstSeamless = variant == 0 ? _isFirstSeamless : false;
  inputs.isFastCodeProject = variant == 0 && _pluginType == PluginType::fastcodeProject;
  QPointer<PluginLoadingWidget>& slot = _loadings[variant];
  if (slot) {
    slot->setInputs(std::move(inputs));
    // Without a parent yet, it stays in the screen until the view that takes it is built.
    slot->setParent(parent ? parent : _content.data());
  } else {
    slot = new PluginLoadingWidget(std::move(inputs), parent ? parent : _content.data());
  }
  slot->setVisible(parent != nullptr);
  return slot;
}

QWidget* PluginConnectWidget::_buildAppAuthWidget(const QString& refusalText, S status, QWidget* parent) {
  if (!_creditParams) _creditParams = CreditConnectParams{};
  _creditParams->creditStatus = status;
  QPointer<PluginConnectWidget> self(this);
  PluginConnectWidgetAppAuth::Inputs inputs;
  inputs.creditStatus = status;
  inputs.hostName = _host ? _host->name() : QString();
  inputs.remoteId = remoteId();
  // Only the shown authorisation tab decides the bottom bar; the screen rebuilds the step behind the
  // password tab too, and its report must not bring the bar back there.
  inputs.onBottomStatus = [self](PluginBottomType type) {
    if (self && self->_authTabIndex == 0) self->_setBottomStatus(type);
  };
  inputs.onApply = [self](bool apply) {
    if (!self) return;
    if (!self->_creditParams) self->_creditParams = CreditConnectParams{};
    self->_creditParams->isCreditApply = apply;
    self->_handleStartConnect(QString(), self->_creditParams->creditPwd.value_or(QString()), std::nullopt, true);
  };
  // A refusal without the controlled side's own words reads as the host's name and the refusal.
  if (!refusalText.isEmpty()) inputs.creditApplyRefuseText = refusalText;
  inputs.onCancel = [self] {
    if (!self) return;
    const QString id = self->remoteId();
    PluginStoreManager::cancelCreditApply(id, PluginConnectServices::instance().sessionId(self->_typeOrDesktop(), id));
    PluginConnectServices::instance().cancelRequest(self->_typeOrDesktop(), id);
  };
  return new PluginConnectWidgetAppAuth(std::move(inputs), parent);
}

void PluginConnectWidget::_buildFailedWidget(const std::optional<PluginError>& given) {
  std::optional<PluginError> error = given ? given : _currentError();
  if (!error) error = PluginError(PluginErrorType::pluginConnectFail);
  QPointer<PluginConnectWidget> self(this);
  PluginFailedWidget::Inputs inputs;
  inputs.error = *error;
  inputs.pluginType = _pluginType;
  inputs.isFastCodeConnect = isFastCodeConnect();
  inputs.residueTimes = _retryCount;
  inputs.onReconnect = [self](const std::optional<QString>& code, bool needVerify,
                              const std::optional<QString>& captchaVerifyParam, const std::optional<QString>& sceneId) {
    if (self) self->_onReconnect(code.value_or(QString()), needVerify, captchaVerifyParam, sceneId);
  };
  inputs.onCancel = [self] {
    if (self) self->_handleCancelConnect();
  };
  _setStep(View::failed, new PluginFailedWidget(std::move(inputs), nullptr));
}

void PluginConnectWidget::_buildCameraNotFound() {
  auto* step = new QWidget();
  step->setObjectName(u"cameraNotFound"_s);
  auto* column = new QVBoxLayout(step);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(16);
  GlyphIcon::Options icon;
  icon.icon = PexaIconData(0xE6D1);
  icon.size = 100;
  column->addWidget(new GlyphIcon(std::move(icon), step), 0, Qt::AlignHCenter);
  auto* text = new QLabel(getLocalizations(this).notFoundCamera(), step);
  text->setFont(vn::kit::font(this, 14));
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text, 0, Qt::AlignHCenter);
  _setStep(View::cameraNotFound, step);
}

void PluginConnectWidget::_buildReconnect() {
  VnLogger::debug(u"[plugin_connect_widget] [_buildReConnectWidget]"_s);
  // Read once, without listening: the screen changes the view with the connector's state.
  const RemoteUpdateProvider* update = ProviderScope::maybeRead<RemoteUpdateProvider>();
  if (update && update->isRemoteUpdating() && update->reconnect()) {
    VnLogger::debug(u"[plugin_connect_widget] [_buildReConnectWidget] isRemoteUpdating"_s);
    _setStep(View::reconnect, new RemoteUpdatingWidget(nullptr));
    return;
  }
  _setStep(View::reconnect, new PluginConnectRetryWidget(nullptr));
}

PluginConnectWidgetBottom* PluginConnectWidget::bottomBar() const { return _bottomBar; }

void PluginConnectWidget::_buildBottomBar() {
  const bool show = _bottomType != PluginBottomType::none && _view != View::featurePage && !_params.isSplitScreen;
  if (_bottomBar && (!show || _bottomBar->type() != _bottomType)) {
    _bottomBar->hide();
    _bottomBar->deleteLater();
    _bottomBar = nullptr;
  }
  if (show && !_bottomBar) {
    _bottomBar = new PluginConnectWidgetBottom(88, 560, QMargins(0, 20, 0, 24), _bottomType, this);
    _bottomBar->show();
  }
}

void PluginConnectWidget::_onTagChanged(int index) {
  VnLogger::debug(u"[plugin_connect_widget] [_onTagChanged] [credit] tag change with: "_s + QString::number(index));
  PluginConnectServices::instance().track(u"远控校验"_s, index == 0 ? u"免密远控校验"_s : u"输入密码校验"_s, QString());
  _authTabIndex = index;
  if (index == 0) {
    // Back on the authorisation tab: a request still waiting shows its bar again.
    const auto* step = _stepView ? _stepView->findChild<PluginConnectWidgetAppAuth*>() : nullptr;
    if (step && step->currentStatus() == S::personalCreditControlNow) _setBottomStatus(PluginBottomType::credit);
  } else {
    _setBottomStatus(PluginBottomType::none);
    QPointer<PluginConnectWidget> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self || self->_authTabIndex == 0 || !self->_loginFocusTarget) return;
      if (auto* login = qobject_cast<PluginLoginWidget*>(self->_loginFocusTarget.data())) login->_handleSetFocus();
    });
  }
}

void PluginConnectWidget::_setBottomStatus(PluginBottomType type) {
  if (type == _bottomType) return;
  QPointer<PluginConnectWidget> self(this);
  QTimer::singleShot(0, this, [self, type] {
    if (!self) return;
    self->_bottomType = type;
    self->rebuild();
  });
}

void PluginConnectWidget::_onLoadingCancel() {
  if (isFastCodeConnect()) {
    _handleCancelConnect();
    return;
  }
  rebuild();
  _disconnectPlugin();
}

void PluginConnectWidget::_onLoadingTimeout() {
  PluginConnectServices::instance().cancelRequest(_typeOrDesktop(), remoteId());
}

void PluginConnectWidget::_onVerifyCode(const QString& code) {
  _visitCode = code;
  if (!code.isEmpty()) {
    _restartWithCode = true;
    PluginConnectServices::instance().cancelRequest(_typeOrDesktop(), remoteId());
  }
}
