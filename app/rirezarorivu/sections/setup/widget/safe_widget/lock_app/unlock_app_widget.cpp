/*
 * Shows a full-page lock and lets the user out by password or by a code sent to a phone or mail
 * contact. The frame is built once, while the part that depends on the mode is torn down and
 * rebuilt on each switch. Enter and the button both go through unlock(), which runs one check at a
 * time, and a successful check pops the page before the success notice goes out. The checks are
 * coroutines during which the page may be destroyed, so they hold a guarded pointer and test it
 * after each wait before touching a member.
 */
#include "unlock_app_widget.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>
#include <variant>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "get_verify_code_input.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "input_method_utils.h"
#include "l10n.h"
#include "lock_app_services.h"
#include "lock_password_filter.h"
#include "pexa_router.h"
#include "pexa_theme_function.h"
#include "select/pexa_select_input.h"
#include "setup_input.h"
#include "time_source.h"
#include "user_verification_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPhoneGlyph = 58946;
constexpr int kMailGlyph = 58963;
constexpr int kFieldLockGlyph = 58948;
constexpr int kPageLockGlyph = 59128;
constexpr int kMinimizeGlyph = 59073;
constexpr int kCloseGlyph = 59068;
const QString kTrackPage = u"设置_锁定客户端"_s;

// Without a parent the icon belongs to whoever receives it, as in the builders and the picker
// options below.
GlyphIcon* glyph(int codePoint, double size, QWidget* parent = nullptr) {
  GlyphIcon::Options options;
  options.icon = PexaIconData(codePoint);
  options.size = size;
  return new GlyphIcon(std::move(options), parent);
}

// Mail has its own glyph and everything else gets the phone.
int glyphOf(UnlockType type) { return type == UnlockType::email ? kMailGlyph : kPhoneGlyph; }

// The colour is read from the theme when the label is made, so a later theme change does not reach
// an existing label.
QLabel* errorText(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(u"unlockAppError"_s);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(14);
  label->setFont(font);
  QPalette red = label->palette();
  red.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().danger);
  label->setPalette(red);
  label->setContentsMargins(0, 10, 0, 10);
  return label;
}

}  // namespace

UnlockAppWidget::UnlockAppWidget(QWidget* parent) : UnlockAppWidget(Options{}, parent) {}

UnlockAppWidget::UnlockAppWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _passwordState(std::make_unique<SetupInputState>()) {
  setObjectName(u"unlockAppWidget"_s);
  // The account is read once and kept, so the name shown and the passwords checked belong to the
  // same account for as long as the page lives.
  _lockedAccount = LockAppWidgetServices::get().accountName();
  const QList<UnlockTypeModel> contacts = SafeSetupViewModel::unlockTypeList();
  if (!contacts.isEmpty()) _contacts = contacts;
  // Comes last because the page shows the account read above.
  buildPage();
}

// Destroying _passwordState needs SetupInputState to be a complete type, which it is here.
UnlockAppWidget::~UnlockAppWidget() = default;

QString UnlockAppWidget::accountLabel() const { return SafeSetupViewModel::shortAccountName(_lockedAccount); }

// Falls back to mail when nothing is selected; requestTarget() is then empty, so a request can go
// out as mail with no target.
QString UnlockAppWidget::requestMethod() const {
  return _selected && _selected->type == UnlockType::mobile ? u"mobile"_s : u"email"_s;
}

QString UnlockAppWidget::requestTarget() const { return _selected ? _selected->value : QString(); }

// Lays out what stays the same in both modes and leaves an empty holder for buildMode() to fill.
void UnlockAppWidget::buildPage() {
  setAutoFillBackground(true);
  QPalette page = palette();
  page.setColor(QPalette::Window, PexaThemeFunction::currentTheme().bg2);
  setPalette(page);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The window's own buttons in the top-right corner.
  auto* bar = new QHBoxLayout();
  bar->setContentsMargins(0, 4, 4, 0);
  bar->setSpacing(4);
  bar->addStretch(1);
  PexaIconButton::Options minimize;
  minimize.builder = [](bool) -> QWidget* { return glyph(kMinimizeGlyph, 12); };
  minimize.size = 32;
  minimize.onTap = [this] { LockAppWidgetServices::get().minimizeWindow(window()); };
  auto* minimizeButton = new PexaIconButton(std::move(minimize), this);
  minimizeButton->setObjectName(u"unlockAppMinimize"_s);
  minimizeButton->setToolTip(l10n().minimize());
  minimizeButton->setToolTipDuration(-1);
  bar->addWidget(minimizeButton);
  PexaIconButton::Options close;
  close.builder = [](bool hovered) -> QWidget* {
    // The glyph turns white on hover to stand out against the danger colour set as the hover
    // background below.
    GlyphIcon* icon = glyph(kCloseGlyph, 10.37);
    if (hovered) icon->setColor(QColor(Qt::white));
    return icon;
  };
  close.size = 32;
  close.hoverBgColor = PexaThemeFunction::currentTheme().danger;
  close.onTap = [this] { LockAppWidgetServices::get().closeWindow(window()); };
  auto* closeButton = new PexaIconButton(std::move(close), this);
  closeButton->setObjectName(u"unlockAppClose"_s);
  closeButton->setToolTip(l10n().close());
  bar->addWidget(closeButton);
  outer->addLayout(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* holder = new QWidget();
  holder->setAutoFillBackground(false);
  // Passes presses on the scrolled content through eventFilter(), so the window can be dragged
  // there as well as by the page itself.
  holder->installEventFilter(this);
  auto* centre = new QHBoxLayout(holder);
  centre->addStretch(1);
  auto* column = new QWidget(holder);
  column->setFixedWidth(kColumnWidth);
  auto* items = new QVBoxLayout(column);
  items->setContentsMargins(0, 0, 0, 0);
  items->setSpacing(0);
  // Spare height is shared one part above to two parts below the content: with 300 pixels to
  // spare, 100 go above and 200 below.
  items->addStretch(1);
  auto* lock = glyph(kPageLockGlyph, 32, column);
  lock->setObjectName(u"unlockAppLockIcon"_s);
  items->addWidget(lock, 0, Qt::AlignHCenter);
  items->addSpacing(16);
  _title = new QLabel(l10n().unlockApp(), column);
  _title->setObjectName(u"unlockAppTitle"_s);
  QFont titleFont = _title->font();
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  _title->setFont(titleFont);
  QPalette titleColour = _title->palette();
  titleColour.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().text1);
  _title->setPalette(titleColour);
  items->addWidget(_title, 0, Qt::AlignHCenter);
  items->addSpacing(8);
  auto* name = new QLabel(accountLabel(), column);
  name->setObjectName(u"unlockAppAccount"_s);
  QPalette grey = name->palette();
  grey.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().text2);
  name->setPalette(grey);
  items->addWidget(name, 0, Qt::AlignHCenter);
  items->addSpacing(12);

  auto* modeHolder = new QWidget(column);
  // The minimum height keeps the icon and title from moving when the two modes differ in height
  // but both fit within it.
  modeHolder->setMinimumHeight(kModeMinHeight);
  _modeColumn = new QVBoxLayout(modeHolder);
  _modeColumn->setContentsMargins(0, 0, 0, 0);
  _modeColumn->setSpacing(0);
  items->addWidget(modeHolder);
  items->addStretch(2);
  centre->addWidget(column);
  centre->addStretch(1);
  scroll->setWidget(holder);
  outer->addWidget(scroll, 1);
  // Needs _modeColumn, so it has to follow the layout above.
  buildMode();
}

// Replaces the mode block as a whole. The unlock button and the link are made once and moved into
// each new block, while the fields, the picker and the error label are made anew.
void UnlockAppWidget::buildMode() {
  if (_modeBlock) {
    _modeBlock->hide();
    // Deletion is deferred because the old block still holds the button and the link, and a click
    // on that link may be what is being handled. Both are moved to the new block before control
    // returns to the event loop; otherwise they would be deleted with the old one.
    _modeBlock->deleteLater();
  }
  // These point into the block that is going away, so they are cleared; afterwards a non-null
  // pointer tells which mode's widgets exist.
  _passwordInput = nullptr;
  _picker = nullptr;
  _pickerPrefix = nullptr;
  _codeInput = nullptr;
  _modeBlock = new QWidget();
  _modeBlock->setObjectName(_codeMode ? u"unlockAppCodeMode"_s : u"unlockAppPasswordMode"_s);
  auto* block = new QVBoxLayout(_modeBlock);
  block->setContentsMargins(0, 0, 0, 0);
  block->setSpacing(0);
  _errorLabel = errorText(_modeBlock);
  block->addWidget(_errorLabel);

  if (!_codeMode) {
    _password.clear();
    SetupInput::Options field;
    field.prefixIcon = PexaIconData(kFieldLockGlyph);
    field.hintText = l10n().enterLockPwdTips();
    field.obscure = true;
    field.canToggleObscure = false;
    field.maxLength = LockPasswordFilter::kMaxLength;
    field.inputFormatters = LockPasswordFilter::formatters();
    field.state = _passwordState.get();
    field.onChanged = [this](const QString& text) {
      // Leading and trailing blanks do not count, so a text made of blanks leaves the button
      // disabled.
      _password = text.trimmed();
      refreshButton();
    };
    // The coroutine starts running on the call and carries on after this handle goes out of scope;
    // the result is not needed here.
    field.onSubmitted = [this](const QString&) { QCoro::Task<bool> unlocking = unlock(); };
    field.onFocus = [] { InputMethodUtils::changeFocus(true); };
    field.onBlur = [] { InputMethodUtils::changeFocus(false); };
    _passwordInput = new SetupInput(std::move(field), _modeBlock);
    _passwordInput->setObjectName(u"unlockAppPassword"_s);
    block->addWidget(_passwordInput);
    _errorLabel->setText(_passwordError);
  } else {
    _code.clear();
    PexaSelectInput::Options picker;
    for (const UnlockTypeModel& contact : _contacts) {
      PexaSelectInputTypeModel option;
      const int code = glyphOf(contact.type);
      option.icon = [code]() -> QWidget* { return glyph(code, 18); };
      option.value = contact.value;
      option.label = contact.label;
      // Matches by value, so the picker starts on the contact that requestMethod() and
      // requestTarget() will use.
      option.isDefault = _selected && _selected->value == contact.value;
      picker.options.append(option);
    }
    picker.placeholder = QString();
    _pickerPrefix = glyph(glyphOf(_selectedType), 18);
    _pickerPrefix->setObjectName(u"unlockAppPickerPrefix"_s);
    picker.prefix = _pickerPrefix;
    picker.isTriggerOnChangedFirst = false;
    picker.onChanged = [this](const QString& value) { chooseContact(value); };
    _picker = new PexaSelectInput(std::move(picker), _modeBlock);
    _picker->setObjectName(u"unlockAppPicker"_s);
    block->addWidget(_picker);
    block->addSpacing(12);
    GetVerifyCodeInput::Options code;
    code.onChanged = [this](const QString& text) {
      _code = text.trimmed();
      refreshButton();
    };
    code.onSend = [this] { QCoro::Task<> sending = sendCode(); };
    code.onSubmitted = [this](const QString&) { QCoro::Task<bool> unlocking = unlock(); };
    _codeInput = new GetVerifyCodeInput(std::move(code), _modeBlock);
    _codeInput->setObjectName(u"unlockAppCode"_s);
    block->addWidget(_codeInput);
    _errorLabel->setText(_codeError);
  }
  // An empty label would still take up its 10-pixel margins above and below, so it is hidden.
  _errorLabel->setVisible(!_errorLabel->text().isEmpty());
  block->addSpacing(24);

  if (!_unlockButton) {
    PexaButtonOptions button;
    button.text = l10n().unlockNow();
    button.type = BtnType::primary;
    button.height = 44;
    button.width = kColumnWidth;
    button.onTap = [this] { QCoro::Task<bool> unlocking = unlock(); };
    _unlockButton = new PexaButton(std::move(button));
    _unlockButton->setObjectName(u"unlockAppUnlock"_s);
    _link = new QLabel();
    _link->setObjectName(u"unlockAppModeLink"_s);
    _link->setCursor(Qt::PointingHandCursor);
    _link->installEventFilter(this);
    QPalette blue = _link->palette();
    blue.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().primary);
    _link->setPalette(blue);
  }
  block->addWidget(_unlockButton);
  block->addSpacing(16);
  block->addWidget(_link, 0, Qt::AlignHCenter);
  block->addStretch(1);
  // The link names the mode it leads to, not the one that is showing.
  _link->setText(_codeMode ? l10n().enterLockPwdTips() : l10n().forgetUnlockPwdTips());
  _modeColumn->addWidget(_modeBlock);
  _modeBlock->show();
  refreshButton();
  if (_passwordInput) {
    // The focus is set from the event loop, once the new block is in place. The guarded pointer
    // covers a further mode switch that deletes the field first, and passing the page as context
    // drops the call if the page itself is gone.
    QPointer<SetupInput> field(_passwordInput);
    QTimer::singleShot(0, this, [field] {
      if (field) field->setFocus();
    });
  }
}

void UnlockAppWidget::refreshButton() {
  if (!_unlockButton) return;
  PexaButtonOptions options = _unlockButton->options();
  const bool disabled = _codeMode ? _code.isEmpty() : _password.isEmpty();
  // Skips setting the options when nothing changes, as this runs on every keystroke.
  if (options.disabled == disabled) return;
  options.disabled = disabled;
  _unlockButton->setOptions(std::move(options));
}

// The text is stored in either mode but shown only in password mode. A result that arrives after a
// switch therefore does not overwrite the other mode's message, and buildMode() shows it when the
// user comes back.
void UnlockAppWidget::setPasswordError(const QString& text) {
  _passwordError = text;
  if (!_codeMode && _errorLabel) {
    _errorLabel->setText(text);
    _errorLabel->setVisible(!text.isEmpty());
  }
}

void UnlockAppWidget::setCodeError(const QString& text) {
  _codeError = text;
  if (_codeMode && _errorLabel) {
    _errorLabel->setText(text);
    _errorLabel->setVisible(!text.isEmpty());
  }
}

// No end time means there has been no lockout. The end itself is outside: at exactly that
// millisecond attempts are let through again.
bool UnlockAppWidget::lockedOut() const { return _lockoutEndMs && vn::toolkit::nowMs() < *_lockoutEndMs; }

// The first call after a lockout starts shows the long explanation, and later calls show the short
// notice, because the flag is used up here.
void UnlockAppWidget::showLockoutMessage() {
  setPasswordError(_longLockoutMessage ? l10n().look_error() : l10n().lock_wait());
  _longLockoutMessage = false;
}

QCoro::Task<bool> UnlockAppWidget::unlock() {
  // Tracked before the busy check, so an attempt that is turned away is still reported.
  LockAppWidgetServices::get().track(kTrackPage, u"锁定客户端_立即解锁"_s, QString());
  // One check at a time: a second Enter while the back end answers is not a second attempt.
  if (_busy) co_return false;
  _busy = true;
  QPointer<UnlockAppWidget> self(this);
  QCoro::Task<bool> checking = _codeMode ? codeUnlock() : passwordUnlock();
  const bool unlocked = co_await std::move(checking);
  // A successful check pops the page, which may destroy it before control returns here.
  if (self) self->_busy = false;
  // Touches no member, so it can run even when the page is gone.
  if (unlocked) LockAppWidgetServices::get().unLockNowSuccess();
  co_return unlocked;
}

// Tries the local lock password first and asks the back end about the account password only if
// that fails. With five attempts allowed, the first failure leaves 4 and the fifth starts the
// lockout.
QCoro::Task<bool> UnlockAppWidget::passwordUnlock() {
  if (_password.isEmpty()) co_return false;
  // Stands before both checks, so during a lockout not even the right password is compared.
  if (_failures >= kMaxFailures && lockedOut()) {
    showLockoutMessage();
    co_return false;
  }
  if (SafeSetupViewModel::verifyLockPwd(_password, _lockedAccount)) {
    _failures = 0;
    succeeded();
    co_return true;
  }
  QPointer<UnlockAppWidget> self(this);
  QCoro::Task<bool> asking = SafeSetupViewModel::verifyLoginPassword(_lockedAccount, _password);
  const bool matched = co_await std::move(asking);
  // The page is gone, so the answer is passed on without counting a failure or popping anything.
  if (!self) co_return matched;
  if (matched) {
    _failures = 0;
    _longLockoutMessage = true;
    succeeded();
    co_return true;
  }
  // The count is not reset when a lockout runs out. A sixth failure after five therefore starts a
  // new lockout at once, without four fresh tries.
  _failures += 1;
  const int remaining = kMaxFailures - _failures;
  if (_failures >= kMaxFailures) {
    _lockoutEndMs = vn::toolkit::nowMs() + kLockoutMs;
    _longLockoutMessage = true;
  }
  // Reads the end time set just above, so the attempt that starts the lockout shows the lockout
  // message and not "0 remaining".
  if (lockedOut()) {
    showLockoutMessage();
  } else {
    setPasswordError(l10n().unlock_limit(remaining));
  }
  co_return false;
}

// Wrong codes are not counted and leave the password count and its lockout as they are.
QCoro::Task<bool> UnlockAppWidget::codeUnlock() {
  if (_code.isEmpty()) co_return false;
  // Removes the message of the previous attempt, so an old error does not stand while the new code
  // is being checked.
  setCodeError(QString());
  QPointer<UnlockAppWidget> self(this);
  QCoro::Task<std::optional<VerifyError>> checking =
      SafeSetupViewModel::verifyContactCheckCode(_code, requestMethod(), requestTarget());
  const std::optional<VerifyError> error = co_await std::move(checking);
  if (!self) co_return !error.has_value();
  if (!error) {
    succeeded();
    co_return true;
  }
  setCodeError(error->localErrorText().value_or(l10n().verifyFail()));
  co_return false;
}

// May end the page's life, so callers touch no member after it without checking that the page
// still exists.
void UnlockAppWidget::succeeded() {
  if (_options.pop) {
    _options.pop();
  } else {
    PexaRouter::pop(this);
  }
}

QCoro::Task<> UnlockAppWidget::sendCode() {
  // Whole seconds: 1,700,000,000,999 ms becomes 1700000000. The same text goes into the checksum
  // and the request, so it is read just once.
  const QString time = QString::number(vn::toolkit::nowMs() / 1000);
  const QString method = requestMethod();
  const QString target = requestTarget();
  const QString checksum = UserVerificationForm::sendCodeChecksum(UserVerificationForm::sendCodeKey(), method, target, time);
  QPointer<UnlockAppWidget> self(this);
  QCoro::Task<std::variant<QCborMap, VerifyError>> sending =
      SafeSetupViewModel::verifyContactSendCode(checksum, method, target, time);
  const std::variant<QCborMap, VerifyError> outcome = co_await std::move(sending);
  if (!self) co_return;
  // A failure is shown as the code error; after a successful send the page's message is left as it
  // was.
  if (const VerifyError* error = std::get_if<VerifyError>(&outcome)) {
    setCodeError(error->localErrorText().value_or(l10n().getVerifyCodeFail()));
  }
}

void UnlockAppWidget::takeContacts() {
  const QList<UnlockTypeModel> contacts = SafeSetupViewModel::unlockTypeList();
  // An empty list does not replace contacts that are already known.
  if (!contacts.isEmpty()) _contacts = contacts;
}

QCoro::Task<> UnlockAppWidget::switchMode() {
  LockAppWidgetServices::get().track(kTrackPage, u"锁定客户端_通过手机或邮箱解锁"_s, QString());
  QPointer<UnlockAppWidget> self(this);
  // The account detail is fetched only when no contact is known, so the usual switch happens
  // without a wait.
  if (_contacts.isEmpty()) {
    QCoro::Task<> updating = LockAppWidgetServices::get().updateDetail();
    co_await std::move(updating);
    if (!self) co_return;
    takeContacts();
  }
  // Takes the first phone if there is one and otherwise the first entry. This runs on each switch,
  // so an earlier choice in the picker is replaced. With no contacts the selection is left alone
  // and the mode still changes.
  if (!_contacts.isEmpty()) {
    _selected = _contacts.front();
    for (const UnlockTypeModel& contact : _contacts) {
      if (contact.type == UnlockType::mobile) {
        _selected = contact;
        break;
      }
    }
  }
  // Flipped before the rebuild, because buildMode() reads it to decide what to build.
  _codeMode = !_codeMode;
  buildMode();
}

// A value that matches no contact changes nothing.
void UnlockAppWidget::chooseContact(const QString& value) {
  for (const UnlockTypeModel& contact : _contacts) {
    if (contact.value != value) continue;
    _selected = contact;
    _selectedType = contact.type;
    if (_pickerPrefix) {
      // Works on a copy of the current options, so the size and the rest stay and only the icon
      // changes.
      GlyphIcon::Options options = _pickerPrefix->options();
      options.icon = PexaIconData(glyphOf(_selectedType));
      _pickerPrefix->setOptions(std::move(options));
    }
    return;
  }
}

void UnlockAppWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) LockAppWidgetServices::get().startDragging(window());
  QWidget::mousePressEvent(event);
}

// Serves two watched objects: the mode link, where a release switches the mode, and the scrolled
// content, where a left press drags the window.
bool UnlockAppWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && watched == _link) {
    QCoro::Task<> switching = switchMode();
    // Ends the event here, since the switch may already have moved the link into a new block.
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress && watched != _link) {
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton) LockAppWidgetServices::get().startDragging(window());
  }
  return QWidget::eventFilter(watched, event);
}
