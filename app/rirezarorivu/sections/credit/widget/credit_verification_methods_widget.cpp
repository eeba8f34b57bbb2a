/*
 * Builds a foldable card whose rows each switch one verification method on or off, with password
 * fields under the last row. The draft holds the choices and the widgets mirror them: a click or
 * an edit calls the draft, and its changed signal runs refresh, which copies the draft's state
 * back into the header, switches, link and fields. Folding is the card's own state and goes
 * through the same refresh. The widgets must be built before the first refresh, which uses the
 * header and the access row without a null check.
 */
#include "credit_verification_methods_widget.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "credit_text_styles.h"
#include "credit_verify_config_lookup.h"
#include "credit_verify_draft_vm.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icons.h"
#include "in_memory_verify_config.h"
#include "input/pexa_input.h"
#include "input_method_utils.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "switch/pexa_switch.h"
#include "text/pexa_link.h"
#include "text_editing_value.h"
#include "visit_password_rule.h"
#include "vnrc_verify_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kIconSize = 18;
constexpr int kRowHeight = 24;

// Drops every character the access-password alphabet does not hold, typed or pasted.
class AccessPasswordCharacters final : public TextInputFormatter {
 public:
  // Works on the whole new text, so a pasted run is filtered like a typed key. The caret moves
  // back by one for each dropped character in front of it: with five characters, the caret at 4
  // and indexes 1 and 4 refused, it ends at 3, because index 4 lies behind the caret.
  TextEditingValue formatEditUpdate(const TextEditingValue& /*oldValue*/,
                                    const TextEditingValue& newValue) const override {
    const QRegularExpression& allowed = VisitPasswordRule::allowedCharacters();
    QString kept;
    int caret = newValue.selectionExtent;
    int newCaret = caret;
    for (int i = 0; i < newValue.text.size(); ++i) {
      const QString character(newValue.text.at(i));
      if (allowed.match(character).hasMatch()) {
        kept += character;
      } else if (i < caret) {
        --newCaret;
      }
    }
    // Unchanged text goes back as it came, which keeps a selection that the collapsed value below
    // would lose.
    if (kept == newValue.text) return newValue;
    // A negative extent stays negative through the loop; the lower bound turns -1 into 0.
    return TextEditingValue::collapsed(kept, qBound(0, newCaret, static_cast<int>(kept.size())));
  }
};

const InputFormatters& passwordFormatters() {
  // Made on the first call and shared by both secret fields, which works because the formatter
  // keeps no state.
  static const InputFormatters formatters{std::make_shared<AccessPasswordCharacters>()};
  return formatters;
}

QWidget* glyph(const QString& name, QWidget* parent) {
  auto* icon = new GlyphIcon({.icon = PexaIcons::getIcon(name),
                              .size = kIconSize,
                              .themeColor = [](const PexaThemeExtension& t) { return t.text2; }},
                             parent);
  icon->setFixedSize(kIconSize, kIconSize);
  return icon;
}

// The identification-code picture, tinted with the icon colour of the theme in effect.
class TintedPicture final : public QWidget {
 public:
  TintedPicture(const QString& asset, QWidget* parent) : QWidget(parent), _picture(vn::platform::assetPath(asset)) {
    setFixedSize(kIconSize, kIconSize);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (_picture.isNull()) return;
    // The tint is painted on a buffer in device pixels, so it stays sharp on scaled screens: at a
    // ratio of 1.5 the 18-pixel icon gets a 27-pixel buffer.
    QPixmap tinted(size() * devicePixelRatioF());
    tinted.fill(Qt::transparent);
    {
      QPainter painter(&tinted);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawPixmap(tinted.rect(), _picture);
      // SourceIn keeps the picture's transparency and replaces its colours, so the fill shows only
      // where the picture has pixels.
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(tinted.rect(), vn::kit::theme(this).text2);
    }
    // Set only after painting, so that the steps above work in raw buffer pixels and the draw
    // below covers 18 logical ones.
    tinted.setDevicePixelRatio(devicePixelRatioF());
    QPainter(this).drawPixmap(0, 0, tinted);
  }

 private:
  QPixmap _picture;
};

// The header's arrow: down while folded, up while open.
class Chevron final : public QWidget {
 public:
  explicit Chevron(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }
  void setUp(bool up) {
    if (up == _up) return;
    _up = up;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(vn::kit::theme(this).text3, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // These are the heights of the two ends and of the middle point. y grows downwards, so the up
    // state gives (4,10), (8,6), (12,10), with the tip above the ends.
    const double top = _up ? 10 : 6;
    const double bottom = _up ? 6 : 10;
    painter.drawPolyline(QPolygonF({QPointF(4, top), QPointF(8, bottom), QPointF(12, top)}));
  }

 private:
  bool _up = false;
};

// The comparison is exact and case-sensitive; a name that is not listed gets the Windows icon.
QString systemIconName(const QString& systemName) {
  if (systemName == u"macOS"_s) return u"os-macos"_s;
  if (systemName == u"Linux"_s) return u"os-linux"_s;
  if (systemName == u"HarmonyOS"_s) return u"os-harmony"_s;
  return u"os-windows"_s;
}

QLabel* styledLabel(const QString& text, const QWidget* context, const QColor& color, double size, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  applyCreditLabelStyle(label, centeredLabelTextStyle(context, color, size));
  return label;
}

}  // namespace

// --- CreditMethodSwitch

CreditMethodSwitch::CreditMethodSwitch(bool value, QString label, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), _value(value), _onChanged(std::move(onChanged)) {
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(label);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The value passed by the inner switch is ignored; toggle works from _value, so the outcome
  // rests on the state last set from the draft.
  _switch = new PexaSwitch({.enabled = value, .onChanged = [this](bool) { toggle(); }, .sizeType = PexaSwitchSizeType::small},
                           this);
  layout->addWidget(_switch);
}

// Does not call the change handler itself, so refresh can push the draft's value in without
// sending it back as a new choice.
void CreditMethodSwitch::setValue(bool value) {
  if (value == _value) return;
  _value = value;
  PexaSwitch::Options options = _switch->options();
  options.enabled = value;
  _switch->setOptions(std::move(options));
}

// _value is left as it is. With false stored, the handler gets true, and _value moves only when
// the owner answers with setValue(true); a change the draft does not take leaves it at false.
void CreditMethodSwitch::toggle() {
  if (_onChanged) _onChanged(!_value);
}

void CreditMethodSwitch::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      toggle();
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// --- CreditVerifyMethodRow

CreditVerifyMethodRow::CreditVerifyMethodRow(QWidget* icon, const QString& title, bool value,
                                             std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent) {
  setFixedHeight(kRowHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  icon->setParent(this);
  row->addWidget(icon, 0, Qt::AlignVCenter);
  _title = styledLabel(title, this, vn::kit::theme(this).text1, 14, this);
  _title->setObjectName(u"creditMethodTitle"_s);
  _title->setTextFormat(Qt::PlainText);
  _title->setMinimumWidth(0);
  _title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  row->addWidget(_title, 0, Qt::AlignVCenter);
  _linkSlot = new QWidget(this);
  auto* slot = new QHBoxLayout(_linkSlot);
  slot->setContentsMargins(0, 0, 0, 0);
  _linkSlot->hide();
  row->addWidget(_linkSlot, 0, Qt::AlignVCenter);
  row->addStretch(1);
  _switch = new CreditMethodSwitch(value, title, std::move(onChanged), this);
  row->addWidget(_switch, 0, Qt::AlignVCenter);
}

// Null only hides the slot; a link put there earlier stays its child.
void CreditVerifyMethodRow::setTrailingLink(PexaLink* link) {
  if (link != nullptr) {
    link->setParent(_linkSlot);
    _linkSlot->layout()->addWidget(link);
  }
  _linkSlot->setVisible(link != nullptr);
}

// --- CreditAccessPasswordFields

CreditAccessPasswordFields::CreditAccessPasswordFields(CreditVerifyDraftVM& draft, QWidget* parent)
    : QWidget(parent), _draft(draft) {
  setObjectName(u"creditAccessPasswordFields"_s);
  const AppLocalizations& texts = l10n();
  auto* column = new QVBoxLayout(this);
  // The left margin of 26 is the 18-pixel icon plus the 8-pixel spacing of a method row, so the
  // fields line up with the titles above.
  column->setContentsMargins(26, 4, 0, 0);
  column->setSpacing(8);
  auto* pair = new QHBoxLayout();
  pair->setSpacing(12);
  const auto secretField = [this](const QString& hint, std::function<void(const QString&)> onChanged) {
    PexaInput::Options options;
    options.placeholder = hint;
    options.isPassword = true;
    options.maxLength = CreditVerifyDraftVM::kPasswordMaxLength;
    options.inputFormatters = passwordFormatters();
    options.height = 36;
    options.onChanged = std::move(onChanged);
    // Passwords are typed in the Latin alphabet; the user's own input method comes back after.
    options.onFocus = [] { InputMethodUtils::setEnglishInputMethod(); };
    options.onBlur = [] { InputMethodUtils::restoreInputMethod(); };
    return new PexaInput(std::move(options), this);
  };
  const auto messageColumn = [this, pair](PexaInput* field, QLabel*& message, const QString& name) {
    auto* box = new QVBoxLayout();
    box->setSpacing(4);
    message = styledLabel(QString(), this, vn::kit::theme(this).danger, 12, this);
    message->setObjectName(name);
    // A fixed height keeps the line's place while it is empty, so the fields do not jump when a
    // message comes or goes.
    message->setFixedHeight(16);
    box->addWidget(message);
    box->addWidget(field);
    pair->addLayout(box, 1);
  };
  _password = secretField(texts.creditSetupPasswordInputHint(), [this](const QString& text) { _draft.setPassword(text); });
  _password->setObjectName(u"creditAccessPassword"_s);
  _confirmation =
      secretField(texts.creditSetupConfirmPasswordInputHint(), [this](const QString& text) { _draft.setConfirmation(text); });
  _confirmation->setObjectName(u"creditAccessPasswordConfirm"_s);
  messageColumn(_password, _passwordMessage, u"creditAccessPasswordMessage"_s);
  messageColumn(_confirmation, _confirmationMessage, u"creditAccessPasswordConfirmMessage"_s);
  column->addLayout(pair);
  PexaInput::Options hint;
  hint.placeholder = texts.visitPwdTips(CreditVerifyDraftVM::kHintMaxLength);
  hint.maxLength = CreditVerifyDraftVM::kHintMaxLength;
  hint.height = 36;
  hint.onChanged = [this](const QString& text) { _draft.setHint(text); };
  _hint = new PexaInput(std::move(hint), this);
  _hint->setObjectName(u"creditAccessPasswordHint"_s);
  column->addWidget(_hint);
  _password->setValue(_draft.password());
  _confirmation->setValue(_draft.confirmation());
  _hint->setValue(_draft.hint());
  refresh();
}

// An empty field has no message, so nothing is flagged before typing starts. Too short has its own
// text; any other error gets the character-types one.
QString CreditAccessPasswordFields::passwordMessage() const {
  const QString& password = _draft.password();
  if (password.isEmpty()) return {};
  const std::optional<VisitPasswordError> error = VisitPasswordRule::validate(password);
  if (!error) return {};
  return *error == VisitPasswordError::tooShort ? l10n().visitPwdLengthError() : l10n().visitPwdCharTypesError();
}

// Silent until something is typed here; after that the comparison is exact, so a difference in
// case alone counts as a mismatch.
QString CreditAccessPasswordFields::confirmationMessage() const {
  if (_draft.confirmation().isEmpty() || _draft.confirmation() == _draft.password()) return {};
  return l10n().pwdNotMatch();
}

void CreditAccessPasswordFields::refresh() {
  const PexaThemeExtension& t = vn::kit::theme(this);
  const auto apply = [&t](PexaInput* field, QLabel* label, const QString& message) {
    label->setText(message);
    PexaInput::Options options = field->options();
    const std::optional<QColor> border = message.isEmpty() ? std::nullopt : std::optional<QColor>(t.danger);
    // The options are handed over only when the border changes, not on each refresh. Comparing
    // colours rather than a flag also lets a different danger colour through after a theme change.
    // One comparison is enough because the three borders are set together.
    if (options.borderColor != border) {
      options.borderColor = border;
      options.hoverBorderColor = border;
      options.focusBorderColor = border;
      field->setOptions(std::move(options));
    }
  };
  apply(_password, _passwordMessage, passwordMessage());
  apply(_confirmation, _confirmationMessage, confirmationMessage());
}

// --- CreditVerificationMethodsHeader

CreditVerificationMethodsHeader::CreditVerificationMethodsHeader(std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent), _onToggle(std::move(onToggle)) {
  setObjectName(u"credit-other-methods"_s);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(l10n().creditSetupOtherMethods());
  setFixedHeight(24);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  QLabel* title = styledLabel(l10n().creditSetupOtherMethods(), this, vn::kit::theme(this).text1, 14, this);
  applyCreditLabelStyle(title, centeredLabelTextStyle(this, vn::kit::theme(this).text1, 14, QFont::Medium));
  title->setObjectName(u"creditOtherMethodsTitle"_s);
  title->setMaximumWidth(160);
  row->addWidget(title);
  row->addStretch(1);
  _count = styledLabel(QString(), this, vn::kit::theme(this).text3, 12, this);
  _count->setObjectName(u"creditEnabledCount"_s);
  row->addWidget(_count);
  _arrow = new Chevron(this);
  _arrow->setObjectName(u"creditOtherMethodsArrow"_s);
  row->addWidget(_arrow);
}

void CreditVerificationMethodsHeader::setState(int enabledCount, bool expanded) {
  _count->setText(l10n().creditSetupEnabledCount(enabledCount));
  _expanded = expanded;
  setAccessibleDescription(expanded ? u"expanded"_s : u"collapsed"_s);
  // The arrow is declared as a plain QWidget because Chevron is local to this file; the
  // constructor puts nothing else there, so the static cast holds.
  static_cast<Chevron*>(_arrow)->setUp(expanded);
}

void CreditVerificationMethodsHeader::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  if (_onToggle) _onToggle();
}

void CreditVerificationMethodsHeader::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (_onToggle) _onToggle();
    // Accepting the key stops it from going on to the parent, where Enter could press a dialog's
    // default button.
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// --- CreditVerificationMethodsWidget

CreditVerificationMethodsWidget::CreditVerificationMethodsWidget(bool methodsInitiallyExpanded,
                                                                 CreditVerifyDraftVM* draft, QWidget* parent)
    : QWidget(parent), _draft(draft), _expanded(methodsInitiallyExpanded) {
  setObjectName(u"creditVerificationMethods"_s);
  setFixedWidth(kWidth);
  // Without a draft the card makes its own, over the settings that resolve finds or, when that
  // returns null, over an in-memory configuration. The draft is built over that configuration, so
  // the configuration members are declared before _ownDraft and are destroyed after it.
  if (_draft == nullptr) {
    if (std::unique_ptr<VnrcVerifyConfig> reachable = CreditVerifyConfigLookup::resolve()) {
      _ownConfig = std::move(reachable);
      _ownDraft = std::make_unique<CreditVerifyDraftVM>(*_ownConfig, true);
    } else {
      _ownMemoryConfig = std::make_unique<InMemoryVerifyConfig>();
      _ownDraft = std::make_unique<CreditVerifyDraftVM>(*_ownMemoryConfig, true);
    }
    _draft = _ownDraft.get();
  }
  build();
  // Connected after build, since refresh uses the widgets made there; the direct call that follows
  // shows the draft's present state without waiting for a change.
  connect(_draft, &CreditVerifyDraftVM::changed, this, &CreditVerificationMethodsWidget::refresh);
  refresh();
}

CreditVerificationMethodsWidget::~CreditVerificationMethodsWidget() {
  // Done in the body, while the members still exist: a draft given from outside can outlive the
  // card, and its signal must not reach refresh while the card is being torn down.
  if (_draft != nullptr) disconnect(_draft, nullptr, this, nullptr);
}

void CreditVerificationMethodsWidget::setExpanded(bool expanded) {
  if (expanded == _expanded) return;
  _expanded = expanded;
  refresh();
}

void CreditVerificationMethodsWidget::build() {
  const AppLocalizations& texts = l10n();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(12);
  _header = new CreditVerificationMethodsHeader([this] { setExpanded(!_expanded); }, this);
  column->addWidget(_header);
  _body = new QWidget(this);
  _body->setObjectName(u"creditVerificationMethodsBody"_s);
  auto* body = new QVBoxLayout(_body);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(12);
  CreditVerifyDraftVM* draft = _draft;
  // The rows on offer are chosen once, here. A method the draft does not offer gets no row and its
  // pointer stays null, which refresh checks.
  if (draft->showIdentifier()) {
    _identifierRow = new CreditVerifyMethodRow(new TintedPicture(u"assets/images/credit_identifier_remote.png"_s, nullptr),
                                               texts.creditSetupIdentifierRemoteTitle(), draft->identifier(),
                                               [draft](bool value) { draft->setIdentifier(value); }, _body);
    _identifierRow->setObjectName(u"creditIdentifierRow"_s);
    body->addWidget(_identifierRow);
  }
  if (draft->systemAccountAvailable()) {
    const QString systemName = texts.windowsKey();
    _systemRow = new CreditVerifyMethodRow(glyph(systemIconName(systemName), nullptr),
                                           texts.creditSetupSystemPassword(systemName), draft->system(),
                                           [draft](bool value) { draft->setSystem(value); }, _body);
    _systemRow->setObjectName(u"creditSystemRow"_s);
    body->addWidget(_systemRow);
  }
  _accessRow = new CreditVerifyMethodRow(glyph(u"login-password"_s, nullptr), texts.visitPwd(), draft->access(),
                                         [draft](bool value) { draft->setAccess(value); }, _body);
  _accessRow->setObjectName(u"creditAccessRow"_s);
  _editLink = new PexaLink({.title = texts.modify(), .onTap = [draft] { draft->editPassword(); }, .fontSize = 14}, nullptr);
  _editLink->setObjectName(u"credit-modify-access-password"_s);
  _accessRow->setTrailingLink(_editLink);
  body->addWidget(_accessRow);
  column->addWidget(_body);
}

void CreditVerificationMethodsWidget::refresh() {
  CreditVerifyDraftVM& draft = *_draft;
  _header->setState(draft.enabledCount(), _expanded);
  _body->setVisible(_expanded);
  if (_identifierRow != nullptr) _identifierRow->methodSwitch()->setValue(draft.identifier());
  if (_systemRow != nullptr) _systemRow->methodSwitch()->setValue(draft.system());
  _accessRow->methodSwitch()->setValue(draft.access());
  // The link's parent is the row's slot, and hiding the slot takes its gap away too. Access on
  // without editing shows the link, access on with editing shows the fields, and access off shows
  // neither.
  _editLink->parentWidget()->setVisible(draft.access() && !draft.passwordEditing());
  const bool showFields = draft.access() && draft.passwordEditing();
  // The fields are made the first time they are needed and after that only shown or hidden. They
  // are appended to the body and so come under the access row, the last one there.
  if (showFields && _fields == nullptr) {
    _fields = new CreditAccessPasswordFields(draft, _body);
    static_cast<QVBoxLayout*>(_body->layout())->addWidget(_fields);
  }
  if (_fields != nullptr) {
    _fields->setVisible(showFields);
    _fields->refresh();
  }
}

void CreditVerificationMethodsWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // Moving the outline in by half a pixel lets the one-pixel pen fall on whole pixels inside the
  // widget: at width 560 it runs from 0.5 to 559.5 and covers 0 to 1 and 559 to 560.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  const PexaThemeExtension& t = vn::kit::theme(this);
  painter.fillPath(path, t.bg4);
  painter.setPen(QPen(t.border1, 1));
  painter.drawPath(path);
}
