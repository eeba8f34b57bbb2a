/*
 * Turns one connection error into one of eight views and hands the user's answer back through
 * callbacks. The constructor calls build(), which replaces the body widget and lets chooseView()
 * map the error code to a builder; the builders append to the body's column from top to bottom, so
 * their call order is the visual order. The error and hint texts and the two-factor flag live in
 * the widget, not in the body, and so carry over when an empty code submission builds the view
 * again. The inputs are const: a different error needs a new widget.
 */
#include "plugin_connect_widget_failed.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "input/pexa_input.h"
#include "input/text_editing_controller.h"
#include "input_method_utils.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "plugin_step_parts.h"
#include "plugin_text_field.h"
#include "uri_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char* kFailedPicture = "plugin_connect_failed";
constexpr const char* kNetFailedPicture = "plugin_connect_net_failed";
// The check's web view, as the failure view places it.
constexpr QSize kCaptchaSize(360, 38);
constexpr qreal kCaptchaRadius = 4;

// Gives centred text on a single line; buildCaptcha() overrides both settings for its longer
// notice.
QLabel* failedViewText(const QString& text, double size, QWidget* parent, const char* name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(vn::kit::font(parent, size));
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(false);
  return label;
}

}  // namespace

// The outer layout has to exist before build() runs, because build() fetches it with layout() and
// adds the body to it.
PluginFailedWidget::PluginFailedWidget(Inputs inputs, QWidget* parent) : QWidget(parent), _inputs(std::move(inputs)) {
  setObjectName(u"pluginFailedWidget"_s);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  build();
}

// Children are deleted later, by the QWidget destructor, so the field can still be asked for its
// focus here.
PluginFailedWidget::~PluginFailedWidget() {
  // A focused code field going away must not leave the English input method switched on.
  if (_codeField && _codeField->input() && _codeField->input()->hasFocus()) InputMethodUtils::changeFocus(false);
}

QString PluginFailedWidget::typedCode() const { return _codeField ? _codeField->text() : QString(); }

QString PluginFailedWidget::errorCodeText(qint64 code) {
  QString text = QString::number(code);
  if (text.size() > 20) text = text.left(20) + u"..."_s;
  return text;
}

// Runs from the constructor and again from _onCodeSubmit() after an empty submission. _errorText,
// _hintText and _verifyRequested are not reset here: _onCodeSubmit() sets _errorText just before
// calling, and clearing it would lose the message.
void PluginFailedWidget::build() {
  _showSendRequest = false;
  const qint64 code = _inputs.error.errCode();
  VnLogger::error(u"[plugin_connect_failed] errCode: "_s + QString::number(code) + u", isFastCodeConnect: "_s +
                  (_inputs.isFastCodeConnect ? u"true"_s : u"false"_s) + u", pluginType: "_s +
                  (_inputs.pluginType ? toString(*_inputs.pluginType) : u"unknown"_s) + u", residueTimes: "_s +
                  QString::number(_inputs.residueTimes));
  // Has to be read before the old body is hidden and the pointer cleared, since hiding a widget
  // takes the focus away from it.
  const bool hadFocus = _codeField && _codeField->input() && _codeField->input()->hasFocus();
  if (_body) {
    _body->hide();
    // Deletion is deferred because build() can be running inside the submit callback of the code
    // field that belongs to this body; deleting at once would destroy the field while its own code
    // is still on the stack. Hiding it first keeps the old view from showing next to the new one.
    _body->deleteLater();
  }
  // The old children live on until the deferred deletion, so the QPointers would not be null yet.
  // Clearing them by hand makes the accessors return null for parts the new view does not create.
  _codeField = nullptr;
  _cancelLink = nullptr;
  _reconnectLink = nullptr;
  _sendRequestLink = nullptr;
  _reasonsBox = nullptr;
  _captcha = nullptr;
  _mainText.clear();
  _errorCodeLine.clear();
  _body = new QWidget(this);
  _body->setObjectName(u"pluginFailedContent"_s);
  auto* column = new QVBoxLayout(_body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setAlignment(Qt::AlignCenter);
  // The builders cast the body's layout to QVBoxLayout, so the column must already be installed at
  // this point.
  chooseView(code);
  auto* outer = static_cast<QVBoxLayout*>(layout());
  outer->addWidget(_body, 1, Qt::AlignCenter);
  _body->show();
  // Moves the focus to the replacement field, so someone who submitted an empty code can go on
  // typing.
  if (hadFocus && _codeField) _codeField->input()->setFocus();
}

// Each path ends in exactly one builder, which also sets _kind. Flags and texts that a builder
// reads, such as _hintText for buildCode(), must be assigned before it is called.
void PluginFailedWidget::chooseView(qint64 code) {
  const AppLocalizations& t = getLocalizations(this);
  const auto type = _inputs.pluginType;
  const bool fastCode = _inputs.isFastCodeConnect;
  switch (code) {
    case -30002: return buildCapture(t.captureStopped(), code);
    case -30001: return buildCapture(t.captureAuthDenied(), code);
    case -20006:
      return buildNotice(type == PluginType::portforward ? t.pointRemoveNotifyPortForward() : t.pointRemoveNotify());
    case -20005: return buildRefused(code);
    case -20003:
      // Once set, the flag stays set for the life of the widget, and _onCodeSubmit() passes it to
      // onReconnect as needVerify.
      _verifyRequested = true;
      return buildCode();
    case -10006:
      _hintText = t.kvm_fastcode_request_tips();
      return buildCode();
    case -10003:
      _hintText = t.mobile_fastcode_request_tips();
      return buildCode();
    case -10002: return buildTips(t.switchOldVersion());
    case -10001: return buildTips(unsupportedText());
    case -1: return buildReasons(t.connectionInterruptedTips(), code);
    case 134303748: return buildCaptcha();
    case 134324226:
      _verifyRequested = true;
      return buildCode();
    case 134340609:
      if (type == PluginType::extendScreen) return buildExtendScreenFailed();
      // A device-ID connection also gets the send-request link above the code field. With
      // residueTimes at 5 the error text is the tip carrying that 5; at 0 it is the out-of-limit
      // text, and buildCode() disables the submit button while the link stays usable.
      if (fastCode && !_verifyRequested) {
        _showSendRequest = true;
        _hintText = t.searchCheckCodeTip();
        _errorText = _inputs.residueTimes > 0 ? t.reConnectFsTip(_inputs.residueTimes)
                                              : t.verificationSendCodeOutOfLimit();
      }
      return buildCode();
    case 134340611:
    case 134340612: return buildRefused(code);
    case 134340613: return buildTips(t.fastcocd_limit_control());
    case 134340615:
    case 134340616: return buildTips(t.fastcocd_limit_ip());
    case 134340622: return buildTips(t.verify_password_empty());
    case 134340638: return buildTips(t.fastcocd_error_blackListTips());
    case 150626313:
      // The same code gives two views: plain tips with a cancel link for a device-ID connection,
      // otherwise a title with the error code, for which buildReasons() leaves out the reasons
      // box.
      if (fastCode) return buildTips(t.fastcode_offline());
      return buildReasons(t.deviceOffline(), code);
    case 150626316: return buildNotice(t.extendedScreenEndWithOther(), 16);
    case 150626319: return buildTips(t.not_support_action());
    case 150724613: return buildTips(t.entFastcodeQuarantine());
    case 150724617:
      _hintText = t.searchCheckCodeTip();
      _errorText = t.connectTimestampError();
      return buildCode();
    default: break;
  }
  // -20001 from a device-ID connection before any two-factor request is a no-response notice.
  if (code == -20001 && fastCode && !_verifyRequested) return buildRefused(code);
  // Collects the codes without a case of their own. For example, -20001 from a connection that is
  // not by device ID lands here, and buildReasons() then replaces the title passed in with its
  // network text.
  buildReasons(t.disconnected(), code);
}

QString PluginFailedWidget::unsupportedText() const {
  const AppLocalizations& t = getLocalizations(this);
  // A missing plugin type counts as desktop, and so does a type without its own case: portforward,
  // for one, gets the desktop text.
  switch (_inputs.pluginType.value_or(PluginType::desktop)) {
    case PluginType::camera: return t.unSupportRemoteCamera();
    case PluginType::file: return t.unSupportRemoteFile();
    case PluginType::cmd: return t.unSupportRemoteCmd();
    case PluginType::ssh: return t.unSupportRemoteSSH();
    default: break;
  }
  return t.unSupportRemoteDesktop();
}

// Works in one of two modes: a non-empty tips text is shown alone, and title and subtitle are
// ignored; with empty tips the title is shown over a smaller, paler subtitle. _mainText receives
// whichever main line was used, so mainText() matches the screen.
void PluginFailedWidget::addMessageBlock(const QString& asset, const QString& tips, const QString& title,
                                         const QString& subtitle, int gapBelowPicture) {
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addWidget(new PluginAssetPicture(asset, 80, _body), 0, Qt::AlignHCenter);
  column->addSpacing(gapBelowPicture);
  if (!tips.isEmpty()) {
    _mainText = tips;
    column->addWidget(failedViewText(tips, 14, _body, "pluginFailedTips"), 0, Qt::AlignHCenter);
    return;
  }
  _mainText = title;
  column->addWidget(failedViewText(title, 14, _body, "pluginFailedTitle"), 0, Qt::AlignHCenter);
  column->addSpacing(5);
  auto* sub = failedViewText(subtitle, 12, _body, "pluginFailedSubtitle");
  QPalette palette = sub->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(this).text3);
  sub->setPalette(palette);
  column->addWidget(sub, 0, Qt::AlignHCenter);
}

// Called last by the builders that offer cancelling, so the link ends up at the bottom. The
// notice, refused and reasons views do not call it, and cancelLink() is null for them.
void PluginFailedWidget::addCancelLink(int gapAbove) {
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addSpacing(gapAbove);
  QPointer<PluginFailedWidget> self(this);
  _cancelLink = new PluginTapLabel(getLocalizations(this).cancelConnect(),
                                   [self] {
                                     // The QPointer turns a tap into nothing once the widget is
                                     // gone, and the second test covers an owner that set no
                                     // onCancel.
                                     if (self && self->_inputs.onCancel) self->_inputs.onCancel();
                                   },
                                   _body);
  _cancelLink->setObjectName(u"pluginFailedCancel"_s);
  _cancelLink->setFont(vn::kit::font(this, 14));
  QPalette palette = _cancelLink->palette();
  palette.setColor(QPalette::WindowText, pluginLinkColor());
  _cancelLink->setPalette(palette);
  column->addWidget(_cancelLink, 0, Qt::AlignHCenter);
}

void PluginFailedWidget::buildTips(const QString& text) {
  _kind = Kind::tips;
  addMessageBlock(QString::fromLatin1(kFailedPicture), text, {}, {});
  addCancelLink();
}

void PluginFailedWidget::buildNotice(const QString& text, int gapBelowPicture) {
  _kind = Kind::notice;
  addMessageBlock(QString::fromLatin1(kFailedPicture), text, {}, {}, gapBelowPicture);
}

// Passes nullopt as the code, meaning that none was entered; _onCodeSubmit() instead always passes
// a string, even if it is an empty one.
void PluginFailedWidget::reconnectWithoutCode() {
  if (_inputs.onReconnect) _inputs.onReconnect(std::nullopt, _verifyRequested, std::nullopt, std::nullopt);
}

void PluginFailedWidget::buildRefused(qint64 code) {
  _kind = Kind::refused;
  const AppLocalizations& t = getLocalizations(this);
  addMessageBlock(QString::fromLatin1(kFailedPicture),
                  code == 134340611 ? t.refuseByControlledClient() : t.noResponseByControlledClient(), {}, {});
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addSpacing(28);
  QPointer<PluginFailedWidget> self(this);
  _reconnectLink = new PluginTapLabel(t.restartControl(),
                                      [self] {
                                        if (self) self->reconnectWithoutCode();
                                      },
                                      _body);
  _reconnectLink->setObjectName(u"pluginFailedReconnect"_s);
  _reconnectLink->setFont(vn::kit::font(this, 14));
  QPalette palette = _reconnectLink->palette();
  palette.setColor(QPalette::WindowText, pluginLinkColor());
  _reconnectLink->setPalette(palette);
  column->addWidget(_reconnectLink, 0, Qt::AlignHCenter);
}

void PluginFailedWidget::buildCapture(const QString& title, qint64 code) {
  _kind = Kind::capture;
  const AppLocalizations& t = getLocalizations(this);
  // Stored before the message block is added because the same string serves as its subtitle and as
  // the value of errorCodeLine().
  _errorCodeLine = t.errorCode(errorCodeText(code));
  addMessageBlock(QString::fromLatin1(kFailedPicture), {}, title, _errorCodeLine);
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addSpacing(20);
  // The three capture reasons wrap in the 330 box: at the smaller size the box keeps its 120 unless
  // a language needs more, which it then takes rather than cut a reason.
  _reasonsBox = new PluginReasonsBox(t.mightBe(), t.commonMsgDisconnected3(), 120, _body, 12);
  column->addWidget(_reasonsBox, 0, Qt::AlignHCenter);
  addCancelLink(16);
}

// Picks the picture, the text and the reasons box from the code. The two network codes use their
// own picture and text, ignore the title and leave the error-code line empty; the others show the
// title with the code beneath it.
void PluginFailedWidget::buildReasons(const QString& title, qint64 code) {
  _kind = Kind::reasons;
  const AppLocalizations& t = getLocalizations(this);
  const bool network = code == -20001 || code == -30000;
  const bool notLoggedIn = code == 134238223;
  if (network) {
    addMessageBlock(QString::fromLatin1(kNetFailedPicture), t.netConnectFailed(), {}, {});
  } else {
    _errorCodeLine = t.errorCode(errorCodeText(code));
    addMessageBlock(QString::fromLatin1(kFailedPicture), {}, title, _errorCodeLine);
  }
  // These two codes end with the message alone, so reasonsBox() stays null for them.
  if (code == 150626313 || code == -1) return;
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  column->addSpacing(20);
  if (network) {
    _reasonsBox = new PluginReasonsBox(t.mightBe(), t.commonMsgDisconnected1(), 117, _body);
  } else if (notLoggedIn) {
    // The empty first argument leaves this box without the "might be" text that the other two
    // pass.
    _reasonsBox = new PluginReasonsBox({}, t.userNotLogin(), 97, _body);
  } else {
    _reasonsBox = new PluginReasonsBox(t.mightBe(), t.commonMsgDisconnected2(), 97, _body);
  }
  column->addWidget(_reasonsBox, 0, Qt::AlignHCenter);
}

void PluginFailedWidget::buildCode() {
  _kind = Kind::code;
  const AppLocalizations& t = getLocalizations(this);
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  QPointer<PluginFailedWidget> self(this);
  if (_showSendRequest) {
    GlyphIcon::Options icon;
    icon.icon = PexaIconData(59259);
    icon.size = 64;
    icon.color = vn::kit::theme(this).primary;
    auto* send = new GlyphIcon(std::move(icon), _body);
    send->setObjectName(u"pluginFailedSendIcon"_s);
    column->addWidget(send, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    _sendRequestLink = new PluginTapLabel(t.send_request(),
                                          [self] {
                                            if (self) self->reconnectWithoutCode();
                                          },
                                          _body);
    _sendRequestLink->setObjectName(u"pluginFailedSendRequest"_s);
    _sendRequestLink->setFont(vn::kit::font(this, 14));
    QPalette palette = _sendRequestLink->palette();
    palette.setColor(QPalette::WindowText, pluginLinkColor());
    _sendRequestLink->setPalette(palette);
    column->addWidget(_sendRequestLink, 0, Qt::AlignHCenter);
    column->addSpacing(24);
  }
  // The controller belongs to this widget rather than to the body, so it is created once and
  // reused by the field of a later build.
  if (!_controller) _controller = new TextEditingController(QString(), this);
  PluginTextField::Options field;
  field.errorText = _errorText;
  // Without a specific hint the field gets the general one plus a label; a hint chosen in
  // chooseView() replaces both, and no label is set.
  if (_hintText.isEmpty()) {
    field.hintText = t.verificationCode();
    field.labelText = t.doubleVerifyByControlled();
  } else {
    field.hintText = _hintText;
  }
  field.isPassword = true;
  field.showSubmitButton = true;
  // This only governs the field's submit button; _onCodeSubmit() makes its own check of the
  // attempts left.
  field.submitEnabled = _inputs.residueTimes > 0;
  field.controller = _controller;
  field.onSubmit = [self](const QString& text) {
    if (self) self->_onCodeSubmit(text);
  };
  // Captures nothing, so it stays valid whatever happens to this widget; the destructor covers the
  // case where the field goes away while focused.
  field.onFocusChanged = [](bool focused) { InputMethodUtils::changeFocus(focused); };
  _codeField = new PluginTextField(std::move(field), _body);
  _codeField->setObjectName(u"pluginFailedCodeField"_s);
  column->addWidget(_codeField, 0, Qt::AlignHCenter);
  addCancelLink();
}

// An empty text never reaches the owner: it sets the error text and rebuilds the view, whether or
// not onReconnect is set.
void PluginFailedWidget::_onCodeSubmit(const QString& text) {
  if (text.isEmpty()) {
    _errorText = getLocalizations(this).emptyVerificationCode();
    build();
    return;
  }
  if (!_inputs.onReconnect) return;
  // With no attempts left the screen reconnects without a code and lets the host count it.
  _inputs.onReconnect(_inputs.residueTimes != 0 ? text : QString(), _verifyRequested, std::nullopt, std::nullopt);
}

// Shows a warning line above the check's web view. The light or dark address is chosen when the
// view is built, so a later theme change does not alter it.
void PluginFailedWidget::buildCaptcha() {
  _kind = Kind::captcha;
  const AppLocalizations& t = getLocalizations(this);
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  auto* row = new QWidget(_body);
  row->setObjectName(u"pluginFailedCaptchaNotice"_s);
  row->setFixedWidth(280);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  GlyphIcon::Options warning;
  warning.icon = PexaIconData(59172);
  warning.size = 16;
  warning.color = QColor(0xFFFF8A00u);
  line->addWidget(new GlyphIcon(std::move(warning), row), 0, Qt::AlignTop);
  auto* text = failedViewText(t.environmentNeedVerify(), 14, row, "pluginFailedTips");
  // The row is fixed at 280 wide, so the notice has to wrap; left alignment keeps its lines next
  // to the icon, which sits at the top.
  text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  text->setWordWrap(true);
  line->addWidget(text, 1);
  _mainText = t.environmentNeedVerify();
  column->addWidget(row, 0, Qt::AlignHCenter);
  column->addSpacing(32);
  QPointer<PluginFailedWidget> self(this);
  _captcha = new AliyunCaptchaVerifyWidget(
      WebViewUrl::aliyunCaptchaUrl(vn::kit::isDark(this) ? u"dark"_s : u"light"_s),
      [self](const QString& param, const QString& sceneId) {
        // A solved check reconnects with only its two results: no code is sent, and needVerify is
        // false regardless of _verifyRequested.
        if (self && self->_inputs.onReconnect) self->_inputs.onReconnect(std::nullopt, false, param, sceneId);
      },
      _body);
  _captcha->setFixedSize(kCaptchaSize);
  _captcha->setCornerRadius(kCaptchaRadius);
  column->addWidget(_captcha, 0, Qt::AlignHCenter);
  addCancelLink();
}

// Uses a glyph in the theme's danger colour in place of the picture, and fills _mainText itself
// because it bypasses addMessageBlock(). It shows no error code, so errorCodeLine() is empty.
void PluginFailedWidget::buildExtendScreenFailed() {
  _kind = Kind::extendScreenFailed;
  auto* column = static_cast<QVBoxLayout*>(_body->layout());
  GlyphIcon::Options icon;
  icon.icon = PexaGlyphs::failed();
  icon.size = 64;
  icon.color = vn::kit::theme(this).danger;
  column->addWidget(new GlyphIcon(std::move(icon), _body), 0, Qt::AlignHCenter);
  column->addSpacing(16);
  _mainText = getLocalizations(this).connectFailed();
  column->addWidget(failedViewText(_mainText, 14, _body, "pluginFailedTips"), 0, Qt::AlignHCenter);
  addCancelLink(24);
}
