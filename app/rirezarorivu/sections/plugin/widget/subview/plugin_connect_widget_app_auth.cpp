/*
 * Shows the authorisation step of a connection as one of several views, chosen by the current
 * status, and replaces the whole content on each change. The status comes from the inputs unless
 * CreditAppAuthModel still remembers a countdown for the same remote id, in which case the
 * remembered one wins. Sending a request starts a 60 second countdown, stores it in that model and
 * then reports through the callbacks in the inputs. Each tick rebuilds the view, so widgets inside
 * the content are short-lived and state must be kept in the step itself. The help panel for a
 * failed password check is a separate widget that opens the authorisation page or the help
 * document.
 */
#include "plugin_connect_widget_app_auth.h"

#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include <qcoro/qcorotask.h>

#include "app_localizations.h"
#include "asset_paths.h"
#include "credit_app_auth_model.h"
#include "credit_download_app_widget.h"
#include "icon/compat_icon.h"
#include "icon/pexa_icon_data.h"
#include "install_settings.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "plugin_connect_services.h"
#include "plugin_store_manager.h"
#include "time_source.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;
using CreditStatus = PersonalCreditControlStatus;

namespace {

// Length of a fresh countdown, in one-second ticks; a resumed one keeps its remaining seconds
// instead.
constexpr int kCountdownSeconds = 60;

constexpr int kCreditStartGlyph = 59304;

// The status pictures, 80 by 80, drawn in the colour of their kind.
class CreditStatusPicture final : public QWidget {
 public:
  CreditStatusPicture(IconType type, QWidget* parent) : QWidget(parent), _type(type) {
    setFixedSize(80, 80);
    setObjectName(u"creditStatusPicture"_s);
    // This kind is drawn by a child icon that fills the widget, so paintEvent returns early for it
    // and must not draw a second picture beneath.
    if (_type == IconType::creditStart) {
      // The icon font's picture, with its SVG for systems whose font drawing falls short.
      auto* icon = new CompatIcon({.icon = PexaIconData(kCreditStartGlyph),
                                   .svgName = u"creditStart.svg"_s,
                                   .size = 80,
                                   .color = QColor(0x66, 0x6D, 0x80, 128)},
                                  this);
      icon->setObjectName(u"creditStatusIcon"_s);
      icon->setGeometry(rect());
    }
  }
  IconType type() const { return _type; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (_type == IconType::creditStart) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = vn::kit::theme(this).text1;
    // The wrong kind uses the theme's text colour at full strength; the other painted kinds use a
    // fixed grey at half opacity. A QColor made from a plain QRgb is opaque, so the fading has to
    // come from the painter.
    if (_type != IconType::creditWrong) {
      ink = QColor(0xFF666D80u);
      painter.setOpacity(0.5);
    }
    painter.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (_type == IconType::creditLoading) {
      // A clock face: the request waits.
      painter.drawEllipse(QRectF(12, 12, 56, 56));
      painter.drawLine(QPointF(40, 40), QPointF(40, 24));
      painter.drawLine(QPointF(40, 40), QPointF(52, 46));
      return;
    }
    // A shield with a cross: not authorised.
    QPainterPath shield;
    shield.moveTo(40, 10);
    shield.lineTo(64, 20);
    shield.cubicTo(64, 44, 56, 60, 40, 70);
    shield.cubicTo(24, 60, 16, 44, 16, 20);
    shield.closeSubpath();
    painter.drawPath(shield);
    painter.drawLine(QPointF(32, 30), QPointF(48, 46));
    painter.drawLine(QPointF(48, 30), QPointF(32, 46));
  }

 private:
  IconType _type;
};

// The loading picture turned one full turn a second.
class CreditLoadingPicture final : public QWidget {
 public:
  // Keeps a pointer to the angle instead of a copy: the step advances the value and calls
  // update(), and paintEvent reads it afresh. The angle therefore survives a rebuild of the
  // picture, and the pointed-to value must outlive this widget.
  CreditLoadingPicture(const double* turn, QWidget* parent) : QWidget(parent), _turn(turn) {
    setFixedSize(80, 80);
    setObjectName(u"creditLoadingPicture"_s);
    _pixmap.load(vn::platform::assetPath(u"assets/images/plugin_connect_loading@3x.png"_s));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the widget's centre so that the rotation turns the picture in place. The
    // value is a fraction of a turn, so 0.25 gives 90 degrees.
    painter.translate(40, 40);
    painter.rotate(*_turn * 360.0);
    const QRectF box(-44, -44, 88, 88);
    if (!_pixmap.isNull()) {
      painter.drawPixmap(box, _pixmap, QRectF(_pixmap.rect()));
    } else {
      painter.setPen(QPen(vn::kit::theme(this).primary, 6, Qt::SolidLine, Qt::RoundCap));
      // Stands in when the image failed to load. Qt counts arc angles in sixteenths of a degree,
      // so 270 * 16 is three quarters of a circle, whose gap makes the turning visible.
      painter.drawArc(box.adjusted(12, 12, -12, -12), 0, 270 * 16);
    }
  }

 private:
  const double* _turn;
  QPixmap _pixmap;
};

// The phone outline of the first-authorisation view.
class CreditPhoneOutline final : public QWidget {
 public:
  explicit CreditPhoneOutline(QWidget* parent) : QWidget(parent) {
    setFixedSize(48, 88);
    setObjectName(u"creditPhoneOutline"_s);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& palette = vn::kit::theme(this);
    painter.setPen(QPen(palette.border2, 1));
    painter.setBrush(palette.fill1);
    // The half-pixel inset puts the 1 pixel pen on whole pixels and keeps the outline inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // A key: the phone authorises.
    painter.setPen(QPen(palette.text1, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(14, 34, 10, 10));
    painter.drawLine(QPointF(24, 39), QPointF(36, 39));
    painter.drawLine(QPointF(32, 39), QPointF(32, 45));
  }
};

QLabel* creditText(const QString& text, QWidget* parent, double size = 14, QFont::Weight weight = QFont::Normal) {
  auto* label = new QLabel(text, parent);
  label->setFont(vn::kit::font(parent, size, weight));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Makes a tappable label in the link colour. The colour goes into a copy of the label's palette,
// so its other roles stay as they were.
PluginTapLabel* creditLink(const QString& text, std::function<void()> onTap, QWidget* parent) {
  auto* link = new PluginTapLabel(text, std::move(onTap), parent);
  link->setFont(vn::kit::font(parent, 14));
  QPalette palette = link->palette();
  palette.setColor(QPalette::WindowText, pluginLinkColor());
  link->setPalette(palette);
  return link;
}

// Both strings are taken by value because the coroutine can still be suspended after its caller
// has returned; references could then dangle. The caller drops the task, so a launch failure is
// handled here and ends as a warning in the log.
QCoro::Task<> openCreditAddress(QString address, QString logTag) {
  try {
    const QUrl url(address);
    co_await PexaUrlLauncher::openBrowser(url);
  } catch (const UrlLaunchError& error) {
    VnLogger::warning(logTag + u" could not open the help page: "_s + error.message());
  }
}

}  // namespace

// ---- help panel ------------------------------------------------------------------------------

PluginConnectCreditFailedText::PluginConnectCreditFailedText(QWidget* parent) : QWidget(parent) {
  setObjectName(u"pluginConnectCreditFailedText"_s);
  setFixedSize(430, 118);
  const AppLocalizations& t = getLocalizations(this);
  const QColor lighter = vn::kit::theme(this).text2;
  // Makes a piece of plain text; the secondary colour applies unless main is set, which the first
  // line uses to stand out.
  auto plain = [this, lighter](const QString& text, QWidget* parent, bool main = false) {
    auto* label = new QLabel(text, parent);
    label->setFont(vn::kit::font(this, 14));
    if (!main) {
      QPalette palette = label->palette();
      palette.setColor(QPalette::WindowText, lighter);
      label->setPalette(palette);
    }
    return label;
  };
  // Makes an empty row of fixed height. Four rows of 22 plus the margins of 12 above and below
  // take 112 of the panel's 118.
  auto line = [this](QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setFixedHeight(22);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return row;
  };
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 12, 32, 12);
  column->setSpacing(0);
  // The link callbacks hold this guarded pointer, so a tap delivered after the panel is gone does
  // nothing.
  QPointer<PluginConnectCreditFailedText> self(this);

  QWidget* first = line(this);
  first->layout()->addWidget(plain(t.creditVerifyFailedTry(), first, true));
  static_cast<QHBoxLayout*>(first->layout())->addStretch(1);
  column->addWidget(first);

  QWidget* second = line(this);
  second->layout()->addWidget(plain(t.creditVerifyFailedTryNavigate(), second));
  _authPage = creditLink(t.creditVerifyFailedTryFeatureName(),
                         [self] {
                           if (self) self->_openAppCredit();
                         },
                         second);
  _authPage->setObjectName(u"creditFailedAuthPageLink"_s);
  second->layout()->addWidget(_authPage);
  second->layout()->addWidget(plain(t.creditVerifyFailedTryReapply(), second));
  static_cast<QHBoxLayout*>(second->layout())->addStretch(1);
  column->addWidget(second);

  QWidget* third = line(this);
  third->layout()->addWidget(plain(t.creditVerifyFailedTryReenable(), third));
  static_cast<QHBoxLayout*>(third->layout())->addStretch(1);
  column->addWidget(third);

  QWidget* fourth = line(this);
  fourth->layout()->addWidget(plain(t.creditVerifyFailedTryMoreSolutions(), fourth));
  _helpDoc = creditLink(t.creditVerifyFailedTryHelpDoc(),
                        [self] {
                          if (self) self->_openCreditDoc();
                        },
                        fourth);
  _helpDoc->setObjectName(u"creditFailedHelpDocLink"_s);
  fourth->layout()->addWidget(_helpDoc);
  static_cast<QHBoxLayout*>(fourth->layout())->addStretch(1);
  column->addWidget(fourth);

  // A link too long for its line is cut with an ellipsis, the plain pieces stay whole.
  const int room = 430 - 64;
  // Gives the link what the plain pieces of its line leave over, but at least 24. If they take
  // 250, the link gets 366 - 250 = 116; if they take 360, it gets 24 instead of 6. It measures the
  // labels found in the row, so it must run after the row is filled and the fonts are set. The
  // full text stays available as the tooltip.
  auto fit = [room](PluginTapLabel* link, const QWidget* line) {
    int taken = 0;
    for (const QLabel* piece : line->findChildren<QLabel*>()) {
      if (piece != link) taken += piece->fontMetrics().horizontalAdvance(piece->text());
    }
    const QString full = link->text();
    link->setToolTip(full);
    link->setText(link->fontMetrics().elidedText(full, Qt::ElideRight, std::max(room - taken, 24)));
  };
  fit(_authPage, second);
  fit(_helpDoc, fourth);
}

// Reads the address from the install settings on each call, so nothing is cached here.
QString PluginConnectCreditFailedText::helpDocumentUrl() {
  return vn::platform::installSetting(u"connect_screens"_s, u"credit_doc_url"_s);
}

void PluginConnectCreditFailedText::_openAppCredit() {
  VnLogger::info(u"[plugin_connect_credit_failed_text] [_openAppCredit] open credit auth"_s);
  PluginStoreManager::openCreditControlAuthPage();
}

void PluginConnectCreditFailedText::_openCreditDoc() {
  VnLogger::info(u"[plugin_connect_credit_failed_text] [_openCreditDoc] open credit doc"_s);
  openCreditAddress(helpDocumentUrl(), u"[plugin_connect_credit_failed_text] [_openCreditDoc]"_s);
}

void PluginConnectCreditFailedText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(vn::kit::theme(this).border1, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// ---- the step --------------------------------------------------------------------------------

PluginConnectWidgetAppAuth::PluginConnectWidgetAppAuth(Inputs inputs, QWidget* parent)
    : QWidget(parent), _inputs(std::move(inputs)) {
  setObjectName(u"pluginConnectWidgetAppAuth"_s);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // Must run before the choice below, since it sets the status and the remaining seconds. It also
  // calls onBottomStatus, so that callback has to cope with being called while the step is still
  // being constructed.
  _syncApplyTimerState();
  if (_remainingSeconds > 0) {
    // Resumes a remembered countdown: with 25 seconds left it goes on from 25. _startCountdown
    // builds the view itself, so each branch builds once.
    _startCountdown();
  } else {
    build();
  }
}

// Both periodic callbacks capture a raw this, so they are cancelled before the members they use go
// away.
PluginConnectWidgetAppAuth::~PluginConnectWidgetAppAuth() {
  // The remembered countdown goes on for the next build of the step.
  if (_countdown) _countdown->cancel();
  if (_animation) _animation->cancel();
}

void PluginConnectWidgetAppAuth::setInputs(Inputs inputs) {
  // Compared before the move overwrites the old inputs. When neither value changed, the local
  // status is kept, so an update of other inputs does not throw the view back from waiting to the
  // status it was given earlier.
  const bool resync = inputs.creditStatus != _inputs.creditStatus || inputs.remoteId != _inputs.remoteId;
  _inputs = std::move(inputs);
  if (resync) _syncApplyTimerState();
  build();
}

void PluginConnectWidgetAppAuth::track(const QString& action, const QString& value) const {
  PluginConnectServices::instance().track(u"远控校验"_s, action, value);
}

// Works out the status and the remaining seconds, then tells the owner which bottom part fits:
// credit while a request is waiting, none otherwise. It neither builds the view nor starts a
// timer; that is left to the caller.
void PluginConnectWidgetAppAuth::_syncApplyTimerState() {
  const std::optional<PersonalCredRemindTimer> remembered =
      CreditAppAuthModel::_instance().getRemainSeconds(_inputs.remoteId);
  _currentStatus = remembered ? remembered->status : _inputs.creditStatus;
  _remainingSeconds = remembered ? remembered->remaining : 0;
  VnLogger::info(u"[plugin_connect_widget_app_auth] [initState] _remainingSeconds : "_s +
                 QString::number(_remainingSeconds));
  if (_inputs.onBottomStatus) {
    _inputs.onBottomStatus(_currentStatus == CreditStatus::personalCreditControlNow ? PluginBottomType::credit
                                                                         : PluginBottomType::none);
  }
}

// Switches to the waiting status and starts ticking once a second. Seconds already set are kept,
// and only a value below 1 becomes 60, so resuming and sending anew share this method.
void PluginConnectWidgetAppAuth::_startCountdown() {
  _countdownRunning = true;
  _currentStatus = CreditStatus::personalCreditControlNow;
  if (_remainingSeconds < 1) _remainingSeconds = kCountdownSeconds;
  // A second timer left running would take two seconds off per second.
  if (_countdown) _countdown->cancel();
  _countdown = vn::toolkit::periodic(1000, [this] { _tick(); });
  build();
}

// Counts down and rebuilds so that the button shows the new number. At zero the status stays on
// waiting, but with _countdownRunning false buildNow enables the button and leaves out the cancel
// link.
void PluginConnectWidgetAppAuth::_tick() {
  --_remainingSeconds;
  if (_remainingSeconds <= 0) {
    _remainingSeconds = 0;
    _countdownRunning = false;
    if (_countdown) _countdown->cancel();
  }
  build();
}

void PluginConnectWidgetAppAuth::_sendRequest() {
  // Comes first because it sets the status and the seconds that are stored on the next line. After
  // an expired countdown these are the waiting status and 60.
  _startCountdown();
  CreditAppAuthModel::_instance().setRemainSeconds(_currentStatus, _inputs.remoteId, std::max(0, _remainingSeconds));
  if (_inputs.onBottomStatus) _inputs.onBottomStatus(PluginBottomType::credit);
  // Called last, when the countdown is already stored, so a setInputs call made in response finds
  // the remembered entry. True marks a request sent with a countdown; the start view passes false.
  if (_inputs.onApply) _inputs.onApply(true);
}

// Stops the countdown and forgets the remembered entry, without which the next build of the step
// would resume it. The status is left alone, so a cancel from the waiting view shows that view
// again with its send button enabled. The owner is told last, once the step's own state is
// settled.
void PluginConnectWidgetAppAuth::_cancel() {
  _countdownRunning = false;
  _remainingSeconds = 0;
  if (_countdown) _countdown->cancel();
  CreditAppAuthModel::_instance().removeRemainSeconds(_inputs.remoteId);
  build();
  if (_inputs.onCancel) _inputs.onCancel();
}

// Turns the status into the text, style and extras that buildFailed shows, plus the action name it
// tracks. The two verification failures share message and action, but one offers to send again and
// the other shows the help panel. Other statuses fall through to a general message without extras.
PluginConnectWidgetAppAuth::_CreditFailedConfig PluginConnectWidgetAppAuth::_resolveFailedConfig() const {
  const AppLocalizations& t = getLocalizations(this);
  _CreditFailedConfig config;
  switch (_currentStatus) {
    case CreditStatus::personalCreditControlReject:
      config.action = u"免密远控校验_被控拒绝提示"_s;
      // A refusal text from the inputs takes precedence; otherwise the sentence is put together
      // from the host name and the localised ending.
      config.message = _inputs.creditApplyRefuseText ? *_inputs.creditApplyRefuseText
                                                     : _inputs.hostName + t.controlCreditReject();
      return config;
    case CreditStatus::personalCreditControlVerifyFailed:
      config.action = u"免密远控校验_被控验证失败提示"_s;
      config.message = t.creditApplyVerifyFailed();
      config.titleStyle = true;
      config.showFailedHint = true;
      config.showSendButton = true;
      return config;
    case CreditStatus::personalCreditControlVerifyPasswordFailed:
      config.action = u"免密远控校验_被控验证失败提示"_s;
      config.message = t.creditApplyVerifyFailed();
      config.titleStyle = true;
      config.showFailedHint = true;
      config.showHelpPanel = true;
      return config;
    default: break;
  }
  config.action = u"免密远控校验_被控验证类型错误提示"_s;
  config.message = t.controlCreditNone();
  return config;
}

QWidget* PluginConnectWidgetAppAuth::statusPicture(IconType type) { return new CreditStatusPicture(type, _body); }

QLabel* PluginConnectWidgetAppAuth::fixedLine(const QString& text, int height) {
  auto* label = creditText(text, _body);
  label->setFixedHeight(height);
  return label;
}

// Makes the main button in the style shared by the views. It is parented to _body, so build() must
// have created that first. The action is called without a check for an empty function, so pass a
// callable one.
PexaButton* PluginConnectWidgetAppAuth::mainButtonOf(const QString& text, const QString& trackValue, bool fixedWidth,
                                                     bool disabled, std::function<void()> action) {
  PexaButton::Options options;
  options.text = text;
  options.size = BtnSize::middle;
  options.type = BtnType::primary;
  options.height = 36;
  if (fixedWidth) options.width = 96;
  options.radius = 6;
  options.textColor = Qt::white;
  options.focusColor = QColor(0xFF5991F7u);
  options.showFocusRing = true;
  options.disabled = disabled;
  QPointer<PluginConnectWidgetAppAuth> self(this);
  // Tracks before acting, because the action may rebuild the view or hand control to the owner.
  options.onTap = [self, trackValue, action = std::move(action)] {
    if (!self) return;
    self->track(u"免密远控校验"_s, trackValue);
    action();
  };
  auto* button = new PexaButton(std::move(options), _body);
  button->setObjectName(u"creditMainButton"_s);
  return button;
}

// Replaces the content with a new view for the current status. The common part here sets up the
// container and the focus, and the build methods only fill the column, so they depend on being
// called from here.
void PluginConnectWidgetAppAuth::build() {
  if (_body) {
    // Hidden at once so that old and new content are not visible together, but deleted later: a
    // rebuild often starts from a tap on a button inside this very content, whose handler is still
    // running.
    _body->hide();
    _body->deleteLater();
  }
  // These point into the old content and are cleared because a view sets only those it has. The
  // animation and the focus code below test them for null.
  _mainButton = nullptr;
  _cancelLink = nullptr;
  _helpPanel = nullptr;
  _message = nullptr;
  _loadingPicture = nullptr;
  _body = new QWidget(this);
  _body->setObjectName(u"creditStepContent"_s);
  _body->setFixedHeight(408);
  auto* column = new QVBoxLayout(_body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->setAlignment(Qt::AlignCenter);
  // Ends the animation on leaving the loading view. A rebuild that stays on loading keeps the
  // running timer, so the picture turns on without a jump.
  if (_currentStatus != CreditStatus::personalCreditControlLoading && _animation) {
    _animation->cancel();
    _animation.reset();
  }
  switch (_currentStatus) {
    case CreditStatus::personalCreditControlLoading: buildLoading(); break;
    case CreditStatus::personalCreditControlBefore: buildBefore(); break;
    case CreditStatus::personalCreditControlNow: buildNow(); break;
    case CreditStatus::personalCreditControlFirst: buildFirst(); break;
    case CreditStatus::personalCreditControlStart: buildStart(); break;
    // Refusals, verification failures and statuses without a view of their own end here.
    default: buildFailed(); break;
  }
  static_cast<QVBoxLayout*>(layout())->addWidget(_body, 1, Qt::AlignCenter);
  _body->show();
  // Enter presses the view's button.
  if (_mainButton && _mainButton->isEnabled()) _mainButton->setFocus();
}

void PluginConnectWidgetAppAuth::buildLoading() {
  // One turn a second, only while the loading picture is shown.
  if (!_animation) {
    _animation = vn::toolkit::periodic(33, [this] {
      _turn += 33.0 / 1000.0;
      // Subtracting a full turn, rather than resetting to zero, keeps the surplus: 31 steps of
      // 0.033 give 1.023, which goes on at 0.023.
      if (_turn >= 1.0) _turn -= 1.0;
      if (_loadingPicture) _loadingPicture->update();
    });
  }
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  _loadingPicture = new CreditLoadingPicture(&_turn, _body);
  column->addWidget(_loadingPicture, 0, Qt::AlignHCenter);
  _message = creditText(getLocalizations(this).connectionBeingEstablished(), _body);
  column->addWidget(_message, 0, Qt::AlignHCenter);
}

void PluginConnectWidgetAppAuth::buildBefore() {
  const AppLocalizations& t = getLocalizations(this);
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addWidget(statusPicture(IconType::creditWrong), 0, Qt::AlignHCenter);
  _message = fixedLine(t.controlCreditBeforeNoAuthorization());
  column->addWidget(_message, 0, Qt::AlignHCenter);
  column->addWidget(fixedLine(t.controlCreditBeforeApplyHint()), 0, Qt::AlignHCenter);
  QPointer<PluginConnectWidgetAppAuth> self(this);
  _mainButton = mainButtonOf(t.controlCreditSend(), u"发送申请"_s, true, false, [self] {
    if (self) self->_sendRequest();
  });
  column->addSpacing(12);
  column->addWidget(_mainButton, 0, Qt::AlignHCenter);
}

void PluginConnectWidgetAppAuth::buildNow() {
  const AppLocalizations& t = getLocalizations(this);
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addWidget(statusPicture(IconType::creditLoading), 0, Qt::AlignHCenter);
  _message = fixedLine(t.controlCreditIng());
  column->addWidget(_message, 0, Qt::AlignHCenter);
  QPointer<PluginConnectWidgetAppAuth> self(this);
  // While counting, the seconds are appended to the label, as in "（42s）", and the button is
  // disabled. The text changes length, so this button gets no fixed width.
  const QString text = _countdownRunning
                           ? t.appAuthSendAgain() + u"（"_s + QString::number(_remainingSeconds) + u"s）"_s
                           : t.appAuthSendAgain();
  _mainButton = mainButtonOf(text, u"再次发送"_s, false, _countdownRunning, [self] {
    if (self) self->_sendRequest();
  });
  column->addSpacing(12);
  column->addWidget(_mainButton, 0, Qt::AlignHCenter);
  // Cancelling is offered only while the countdown runs; after it the send button is the one
  // action left.
  if (_countdownRunning) {
    _cancelLink = creditLink(t.cancelConnect(),
                             [self] {
                               if (self) self->_cancel();
                             },
                             _body);
    _cancelLink->setObjectName(u"creditCancelLink"_s);
    column->addWidget(_cancelLink, 0, Qt::AlignHCenter);
  }
}

void PluginConnectWidgetAppAuth::buildFirst() {
  const AppLocalizations& t = getLocalizations(this);
  // Tracked as part of building, so each rebuild of this view reports it again.
  track(u"免密远控校验_完成第一台移动端授权提示"_s, QString());
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addWidget(new CreditPhoneOutline(_body), 0, Qt::AlignHCenter);
  _message = fixedLine(t.controlCreditFirstStepGuide());
  column->addWidget(_message, 0, Qt::AlignHCenter);
  auto* line = new QWidget(_body);
  line->setFixedHeight(22);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(new CreditDownloadAppWidget(t.controlCreditDownload(), -64, line));
  row->addWidget(creditText(t.controlCreditAppName() + t.controlCreditFirstAutoAuthorization(), line));
  column->addWidget(line, 0, Qt::AlignHCenter);
  column->addWidget(fixedLine(t.controlCreditFirstCompleteGuide()), 0, Qt::AlignHCenter);
  // No button: the view takes the focus so that Enter does nothing.
  setFocusPolicy(Qt::StrongFocus);
  setFocus();
}

void PluginConnectWidgetAppAuth::buildStart() {
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addWidget(statusPicture(IconType::creditStart), 0, Qt::AlignHCenter);
  QPointer<PluginConnectWidgetAppAuth> self(this);
  // Only asks the owner to apply: no countdown starts and the status does not change here, so the
  // view stays until new inputs arrive.
  _mainButton = mainButtonOf(getLocalizations(this).settingCreditByPhone(), u"免密远控"_s, true, false, [self] {
    if (self && self->_inputs.onApply) self->_inputs.onApply(false);
  });
  column->addSpacing(12);
  column->addWidget(_mainButton, 0, Qt::AlignHCenter);
}

void PluginConnectWidgetAppAuth::buildFailed() {
  const AppLocalizations& t = getLocalizations(this);
  const _CreditFailedConfig config = _resolveFailedConfig();
  track(config.action, QString());
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addWidget(statusPicture(IconType::creditWrong), 0, Qt::AlignHCenter);
  // The title style is a single demi-bold line of fixed height. The other messages can be long,
  // for example a refusal text from the inputs, so they wrap within 430, the width of the help
  // panel.
  _message = config.titleStyle ? creditText(config.message, _body, 14, QFont::DemiBold) : creditText(config.message, _body);
  _message->setObjectName(u"creditFailedMessage"_s);
  if (config.titleStyle) _message->setFixedHeight(24);
  _message->setWordWrap(!config.titleStyle);
  _message->setMaximumWidth(430);
  column->addWidget(_message, 0, Qt::AlignHCenter);
  if (config.showFailedHint) {
    auto* hint = creditText(t.creditApplyVerifyFailedHint(), _body);
    hint->setFixedHeight(24);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, vn::kit::theme(this).text2);
    hint->setPalette(palette);
    column->addWidget(hint, 0, Qt::AlignHCenter);
  }
  if (config.showSendButton) {
    QPointer<PluginConnectWidgetAppAuth> self(this);
    _mainButton = mainButtonOf(t.controlCreditSend(), u"发送申请"_s, true, false, [self] {
      if (self) self->_sendRequest();
    });
    column->addWidget(_mainButton, 0, Qt::AlignHCenter);
  }
  // The panel is a child of the content, so the next build removes it along with everything else.
  if (config.showHelpPanel) {
    column->addSpacing(8);
    _helpPanel = new PluginConnectCreditFailedText(_body);
    column->addWidget(_helpPanel, 0, Qt::AlignHCenter);
  }
}
