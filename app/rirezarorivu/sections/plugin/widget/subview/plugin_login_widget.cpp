#include "plugin_login_widget.h"

#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPolygonF>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "extension_express_on_vn_host.h"
#include "input/input_format.h"
#include "input/pexa_input.h"
#include "input/text_editing_controller.h"
#include "input_method_utils.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "plugin_config.h"
#include "plugin_connect_services.h"
#include "plugin_step_parts.h"
#include "plugin_store_manager.h"
#include "plugin_text_field.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The remember check mark, 12 by 12: the asset picture when present, else drawn. Nothing is drawn
// until the stored flag has been read.
class RememberCheck final : public QWidget {
 public:
  RememberCheck(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(u"pluginLoginRememberCheck"_s);
    setFixedSize(12, 12);
  }
  void setFlag(std::optional<bool> flag) {
    _flag = flag;
    _pixmap = QPixmap();
    if (flag) {
      _pixmap.load(vn::platform::assetPath(*flag ? u"assets/images/remember_pwd_check@3x.png"_s
                                                 : u"assets/images/remember_pwd_uncheck@3x.png"_s));
    }
    update();
  }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    if (_onTap) _onTap();
  }
  void paintEvent(QPaintEvent*) override {
    if (!_flag) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!_pixmap.isNull()) {
      painter.drawPixmap(QRectF(rect()), _pixmap, QRectF(_pixmap.rect()));
      return;
    }
    const auto& palette = vn::kit::theme(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (*_flag) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(palette.primary);
      painter.drawRoundedRect(box, 2, 2);
      painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPolyline(QPolygonF({QPointF(3, 6.2), QPointF(5.2, 8.4), QPointF(9.2, 3.8)}));
    } else {
      painter.setPen(QPen(palette.border3, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(box, 2, 2);
    }
  }

 private:
  std::function<void()> _onTap;
  std::optional<bool> _flag;
  QPixmap _pixmap;
};

// A stored value the main window cannot give counts as empty.
QCoro::Task<QString> loginStoredText(QCoro::Task<QString> task) {
  try {
    const QString text = co_await std::move(task);
    co_return text;
  } catch (...) {
    VnLogger::warning(u"[plugin_login_widget] [store] read failed"_s);
  }
  co_return QString();
}

QCoro::Task<bool> loginStoredFlag(QCoro::Task<bool> task) {
  try {
    const bool flag = co_await std::move(task);
    co_return flag;
  } catch (...) {
    VnLogger::warning(u"[plugin_login_widget] [store] read failed"_s);
  }
  co_return false;
}

}  // namespace

QString PluginLoginWidget::platformWordOf(std::optional<SystemType> platform) {
  if (!platform) return u"Windows"_s;
  switch (*platform) {
    case SystemType::linux:
    case SystemType::kvm: return u"Linux"_s;
    case SystemType::macos: return u"Mac"_s;
    case SystemType::harmony: return u"Harmony"_s;
    case SystemType::ios:
    case SystemType::android:
    case SystemType::pexaw7: return QString();
    case SystemType::windows: break;
  }
  return u"Windows"_s;
}

PluginLoginWidget::PluginLoginWidget(Inputs inputs, QWidget* parent) : QWidget(parent), _inputs(std::move(inputs)) {
  setObjectName(u"pluginLoginWidget"_s);
  _errorMessage = _inputs.errorMessage.value_or(QString());
  _visitHint = _inputs.visitHint;
  _visitCodeController = new TextEditingController(QString(), this);
  _userNameController = new TextEditingController(_inputs.userName.value_or(QString()), this);
  _userPwdController = new TextEditingController(_inputs.userPwd.value_or(QString()), this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  VnLogger::info(u"[plugin_login_widget] [initState] loginType: "_s +
                 (_inputs.loginType == HostLoginType::visitPwd ? u"visitPwd"_s : u"sysAccPwd"_s));
  build();
  readRemember(QPointer<PluginLoginWidget>(this));
  // The first field takes the focus a moment after the step appears.
  QPointer<PluginLoginWidget> self(this);
  QTimer::singleShot(500, this, [self] {
    if (self) self->focusFirstField();
  });
}

PluginLoginWidget::~PluginLoginWidget() {
  if (_visitField && _visitField->input() && _visitField->input()->hasFocus()) InputMethodUtils::changeFocus(false);
}

QString PluginLoginWidget::remoteId() const { return _inputs.host ? _inputs.host->remoteId() : QString(); }

QString PluginLoginWidget::fastCode() const { return _inputs.host ? _inputs.host->fastcode() : QString(); }

QString PluginLoginWidget::platformWord() const {
  if (!_inputs.host) return platformWordOf(std::nullopt);
  return platformWordOf(ExtensionExpressOnVNHost::platform(*_inputs.host));
}

void PluginLoginWidget::track(const QString& value) const {
  PluginConnectServices::instance().track(u"远控校验"_s, u"输入密码校验"_s, value);
}

void PluginLoginWidget::setInputs(Inputs inputs) {
  const Inputs old = std::move(_inputs);
  _inputs = std::move(inputs);
  _errorMessage = _inputs.errorMessage.value_or(QString());
  // A value the owner passes again never overwrites what the user typed since.
  if (_inputs.userName && _inputs.userName != old.userName && *_inputs.userName != _userNameController->text()) {
    _userNameController->setText(*_inputs.userName);
  }
  if (_inputs.userPwd && _inputs.userPwd != old.userPwd && *_inputs.userPwd != _userPwdController->text()) {
    _userPwdController->setText(*_inputs.userPwd);
  }
  const bool typeChanged = (old.loginType == HostLoginType::visitPwd) != (_inputs.loginType == HostLoginType::visitPwd);
  build();
  if (old.host != _inputs.host) readRemember(QPointer<PluginLoginWidget>(this));
  if (typeChanged) {
    QPointer<PluginLoginWidget> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) self->focusFirstField();
    });
  }
}

void PluginLoginWidget::_handleSetFocus() { focusFirstField(); }

void PluginLoginWidget::focusFirstField() {
  PluginTextField* first = _inputs.loginType == HostLoginType::visitPwd ? _visitField.data() : _nameField.data();
  if (first && first->input()) first->input()->setFocus();
}

void PluginLoginWidget::build() {
  const AppLocalizations& t = getLocalizations(this);
  const bool hadFocus = _form && _form->isAncestorOf(QApplication::focusWidget());
  if (_form) {
    _form->hide();
    _form->deleteLater();
  }
  _visitField = nullptr;
  _nameField = nullptr;
  _pwdField = nullptr;
  _hintLabel = nullptr;
  _hintOpacity = nullptr;
  _form = new QWidget(this);
  _form->setObjectName(u"pluginLoginForm"_s);
  _form->setMaximumWidth(328);
  auto* column = new QVBoxLayout(_form);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  QPointer<PluginLoginWidget> self(this);
  const QString word = platformWord();
  if (_inputs.loginType == HostLoginType::visitPwd) {
    PluginTextField::Options field;
    field.inputFormatters = InputFormat::getFormatterByType(InputType::onlyPwd);
    field.errorText = _errorMessage;
    field.hintText = plugin_config::pleaseInputVisitCodeTag(t);
    field.isPassword = true;
    field.showSubmitButton = true;
    field.submitEnabled = true;
    field.controller = _visitCodeController;
    field.onSubmit = [self](const QString&) {
      if (self) self->_handleStartConnect();
    };
    field.hintTips = _visitHint;
    field.onHintToggle = [self](bool shown) {
      if (!self) return;
      self->_toggleHint = shown;
      if (self->_hintFade) {
        self->_hintFade->stop();
        self->_hintFade->setStartValue(self->_hintOpacity->opacity());
        self->_hintFade->setEndValue(shown ? 1.0 : 0.0);
        self->_hintFade->start();
      }
    };
    field.onFocusChanged = [](bool focused) { InputMethodUtils::changeFocus(focused); };
    _visitField = new PluginTextField(std::move(field), _form);
    _visitField->setObjectName(u"pluginLoginVisitCode"_s);
    column->addWidget(_visitField);
  } else {
    PluginTextField::Options name;
    name.errorText = _errorMessage;
    name.hintText = plugin_config::pleaseInputSysNameTag(t, word);
    name.controller = _userNameController;
    name.showSubmitButton = false;
    // Enter in the name field does not submit.
    _nameField = new PluginTextField(std::move(name), _form);
    _nameField->setObjectName(u"pluginLoginUserName"_s);
    column->addWidget(_nameField);
    PluginTextField::Options password;
    password.hintText = plugin_config::pleaseInputSysPwdTag(t, word);
    password.isPassword = true;
    password.showSubmitButton = true;
    password.submitEnabled = true;
    password.controller = _userPwdController;
    password.onSubmit = [self](const QString&) {
      if (self) self->_handleStartConnect();
    };
    _pwdField = new PluginTextField(std::move(password), _form);
    _pwdField->setObjectName(u"pluginLoginUserPwd"_s);
    column->addWidget(_pwdField);
  }

  _rememberRow = new QWidget(_form);
  _rememberRow->setObjectName(u"pluginLoginRememberRow"_s);
  auto* row = new QHBoxLayout(_rememberRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* check = new RememberCheck(
      [self] {
        if (self) self->toggleRemember();
      },
      _rememberRow);
  check->setFlag(_remember);
  check->setCursor(Qt::PointingHandCursor);
  _rememberCheck = check;
  row->addWidget(check, 0, Qt::AlignVCenter);
  auto* remember = new PluginTapLabel(plugin_config::rememberTag(t),
                                      [self] {
                                        if (self) self->toggleRemember();
                                      },
                                      _rememberRow);
  remember->setObjectName(u"pluginLoginRemember"_s);
  remember->setFont(vn::kit::font(this, 14));
  row->addWidget(remember, 0, Qt::AlignVCenter);
  row->addStretch(1);
  _changeLink = nullptr;
  if (_inputs.canChangeLoginType) {
    _changeLink = new PluginTapLabel(plugin_config::changeLoginTypeTag(t),
                                     [self] {
                                       if (self) self->_onChangeLoginType();
                                     },
                                     _rememberRow);
    _changeLink->setObjectName(u"pluginLoginChange"_s);
    _changeLink->setFont(vn::kit::font(this, 14));
    QPalette palette = _changeLink->palette();
    palette.setColor(QPalette::WindowText, pluginLinkColor());
    _changeLink->setPalette(palette);
    row->addWidget(_changeLink, 0, Qt::AlignVCenter);
  }
  column->addWidget(_rememberRow);

  if (_inputs.loginType == HostLoginType::visitPwd) {
    _hintLabel = new QLabel(_visitHint, _form);
    _hintLabel->setObjectName(u"pluginLoginVisitHint"_s);
    _hintLabel->setWordWrap(true);
    _hintLabel->setFont(vn::kit::font(this, 14));
    _hintOpacity = new QGraphicsOpacityEffect(_hintLabel);
    _hintOpacity->setOpacity(_toggleHint ? 1.0 : 0.0);
    _hintLabel->setGraphicsEffect(_hintOpacity);
    _hintFade = new QPropertyAnimation(_hintOpacity, "opacity", _hintOpacity);
    _hintFade->setDuration(300);
    column->addWidget(_hintLabel);
  }
  auto* outer = static_cast<QVBoxLayout*>(layout());
  outer->addWidget(_form, 1, Qt::AlignCenter);
  _form->show();
  if (hadFocus) focusFirstField();
}

void PluginLoginWidget::applyErrorMessage() {
  PluginTextField* first = _inputs.loginType == HostLoginType::visitPwd ? _visitField.data() : _nameField.data();
  if (!first) return;
  PluginTextField::Options options = first->options();
  options.errorText = _errorMessage;
  first->setOptions(std::move(options));
}

void PluginLoginWidget::submit() { _handleStartConnect(); }

void PluginLoginWidget::_handleStartConnect() {
  if (_inputs.loginType == HostLoginType::visitPwd) {
    track(u"发送访问密码"_s);
    submitVisitCode(QPointer<PluginLoginWidget>(this), _visitCodeController->text());
    return;
  }
  track(u"发送系统账户密码"_s);
  submitSystemAccount(QPointer<PluginLoginWidget>(this), _userNameController->text(), _userPwdController->text());
}

QCoro::Task<> PluginLoginWidget::submitVisitCode(QPointer<PluginLoginWidget> self, QString typed) {
  QString password = typed;
  if (password.isEmpty()) {
    const QString fastCode = self->fastCode();
    QCoro::Task<QString> reading = loginStoredText(PluginStoreManager::getVisitCode(fastCode));
    password = co_await std::move(reading);
    if (!self) co_return;
    if (password.isEmpty()) {
      self->_errorMessage = plugin_config::visitCodeIsNullErrorTag(getLocalizations(self));
      self->applyErrorMessage();
      co_return;
    }
  }
  if (self->_inputs.onConnect) self->_inputs.onConnect(std::nullopt, password);
}

QCoro::Task<> PluginLoginWidget::submitSystemAccount(QPointer<PluginLoginWidget> self, QString name, QString password) {
  const QString remoteId = self->remoteId();
  if (name.isEmpty()) {
    QCoro::Task<QString> reading = loginStoredText(PluginStoreManager::getSysName(remoteId));
    name = co_await std::move(reading);
    if (!self) co_return;
    if (name.isEmpty()) {
      self->_errorMessage = plugin_config::nameIsNullErrorTag(getLocalizations(self));
      self->applyErrorMessage();
      co_return;
    }
  }
  if (password.isEmpty()) {
    QCoro::Task<QString> reading = loginStoredText(PluginStoreManager::getSysPassword(remoteId));
    password = co_await std::move(reading);
    if (!self) co_return;
    if (password.isEmpty()) {
      self->_errorMessage = plugin_config::passwordIsNullErrorTag(getLocalizations(self));
      self->applyErrorMessage();
      co_return;
    }
  }
  if (self->_inputs.onConnect) self->_inputs.onConnect(name, password);
}

void PluginLoginWidget::toggleRemember() {
  track(u"记住密码"_s);
  flipRemember(QPointer<PluginLoginWidget>(this));
}

QCoro::Task<> PluginLoginWidget::readRemember(QPointer<PluginLoginWidget> self) {
  const QString remoteId = self->remoteId();
  QCoro::Task<bool> reading = loginStoredFlag(PluginStoreManager::isRememberPwd(remoteId));
  const bool flag = co_await std::move(reading);
  if (!self) co_return;
  self->_remember = flag;
  self->refreshRememberCheck();
}

QCoro::Task<> PluginLoginWidget::flipRemember(QPointer<PluginLoginWidget> self) {
  const QString remoteId = self->remoteId();
  QCoro::Task<bool> reading = loginStoredFlag(PluginStoreManager::isRememberPwd(remoteId));
  const bool stored = co_await std::move(reading);
  if (!self) co_return;
  PluginStoreManager::setIsRememberPwd(remoteId, !stored);
  self->_remember = !stored;
  self->refreshRememberCheck();
}

void PluginLoginWidget::refreshRememberCheck() {
  if (auto* check = static_cast<RememberCheck*>(_rememberCheck.data())) check->setFlag(_remember);
}

void PluginLoginWidget::_onChangeLoginType() {
  track(u"切换验证"_s);
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  if (_inputs.onChangeLoginType) _inputs.onChangeLoginType();
  _errorMessage.clear();
  applyErrorMessage();
}
