#include "fc_noborder_input.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "text_editing_value.h"
#include "tooltip/kit_hover_tooltip.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kFcFieldHeight = 42;
constexpr int kFcIconSize = 20;

enum class FcGlyph { clear, eyeOpen, eyeCrossed };

QIcon fcGlyphIcon(FcGlyph glyph, const QColor& color) {
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(kFcIconSize, kFcIconSize) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, 1.5);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  if (glyph == FcGlyph::clear) {
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(3, 3, 14, 14));
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(7.5, 7.5), QPointF(12.5, 12.5));
    painter.drawLine(QPointF(12.5, 7.5), QPointF(7.5, 12.5));
  } else {
    QPainterPath eye;
    eye.moveTo(2.5, 10);
    eye.quadTo(10, 2, 17.5, 10);
    eye.quadTo(10, 18, 2.5, 10);
    painter.drawPath(eye);
    painter.drawEllipse(QPointF(10, 10), 2.5, 2.5);
    if (glyph == FcGlyph::eyeCrossed) painter.drawLine(QPointF(4, 16), QPointF(16, 4));
  }
  return QIcon(pixmap);
}

QString fcMenuLabel(QString text) {
  const qsizetype tab = text.indexOf(u'\t');
  if (tab >= 0) text.truncate(tab);
  text.remove(u'&');
  return text;
}

}  // namespace

// --- the context menu's row --------------------------------------------------------------------

_CustomContextMenuItem::_CustomContextMenuItem(QString label, std::function<void()> onTap, QColor textColor,
                                               QColor hoverColor, QWidget* parent)
    : QWidget(parent),
      _label(std::move(label)),
      _onTap(std::move(onTap)),
      _textColor(std::move(textColor)),
      _hoverColor(std::move(hoverColor)) {
  setFixedHeight(32);
  setMinimumWidth(120);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
}

void _CustomContextMenuItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (_hovered) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(_hoverColor);
    painter.drawRoundedRect(rect().adjusted(4, 2, -4, -2), 4, 4);
  }
  QFont font = painter.font();
  font.setPixelSize(14);
  painter.setFont(font);
  painter.setPen(_textColor);
  painter.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft, _label);
}

void _CustomContextMenuItem::enterEvent(QEnterEvent*) {
  _hovered = true;
  update();
}

void _CustomContextMenuItem::leaveEvent(QEvent*) {
  _hovered = false;
  update();
}

void _CustomContextMenuItem::mousePressEvent(QMouseEvent* event) { event->accept(); }

void _CustomContextMenuItem::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
}

// --- the field ---------------------------------------------------------------------------------

FcInputWithNoBorder::FcInputWithNoBorder(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setFixedSize(_options.width, kFcFieldHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(11, 0, 11, 0);
  row->setSpacing(4);
  _edit = new QLineEdit(this);
  _edit->setFrame(false);
  _edit->setAttribute(Qt::WA_MacShowFocusRect, false);
  _edit->setPlaceholderText(_options.hintText);
  _edit->setInputMethodHints(_options.keyboardType);
  if (_options.maxLength) _edit->setMaxLength(*_options.maxLength);
  _edit->setContextMenuPolicy(Qt::CustomContextMenu);
  _edit->setEchoMode(_options.showObscureToggle ? QLineEdit::Password : QLineEdit::Normal);
  _edit->installEventFilter(this);
  row->addWidget(_edit, 1);
  _clear = new QToolButton(this);
  _clear->setObjectName(u"fcInputClear"_s);
  _clear->setAutoRaise(true);
  _clear->setFocusPolicy(Qt::NoFocus);
  _clear->setCursor(Qt::PointingHandCursor);
  _clear->setIconSize(QSize(kFcIconSize, kFcIconSize));
  _clear->setFixedSize(kFcIconSize + 4, kFcIconSize + 4);
  row->addWidget(_clear);
  _eye = new QToolButton(this);
  _eye->setObjectName(u"fcInputEye"_s);
  _eye->setAutoRaise(true);
  _eye->setFocusPolicy(Qt::NoFocus);
  _eye->setCursor(Qt::PointingHandCursor);
  _eye->setIconSize(QSize(kFcIconSize, kFcIconSize));
  _eye->setFixedSize(kFcIconSize + 4, kFcIconSize + 4);
  row->addWidget(_eye);
  // The field keeps its fixed width in every language; a hint longer than that (Indonesian's) is
  // cut with an ellipsis, so its whole text is offered on hover while the field is empty.
  _hintTooltip = new vn::kit::KitHoverTooltip(
      _edit, {.message = {},
              .waitMs = 500,
              .refresh = [self = QPointer<FcInputWithNoBorder>(this)](const QWidget*,
                                                                     vn::kit::KitHoverTooltip::Options& tooltip) {
                tooltip.message = self && self->hintIsCut() ? self->_edit->placeholderText() : QString();
              }});

  // The caret the user's edit left, kept current for setValue.
  connect(_edit, &QLineEdit::cursorPositionChanged, this, [this](int, int now) { _cursor = now; });
  connect(_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
    const bool has = !text.isEmpty();
    if (has != _hasText) {
      _hasText = has;
      updateIcons();
    }
  });
  connect(_edit, &QLineEdit::textEdited, this, [this](const QString& edited) {
    if (_applyingFormat) return;
    QString text = edited;
    _cursor = _edit->cursorPosition();
    if (!_options.inputFormatters.isEmpty()) {
      TextEditingValue value = TextEditingValue::collapsed(text, _cursor);
      const TextEditingValue old = TextEditingValue::collapsed(_shownText, qMin(_cursor, int(_shownText.size())));
      for (const auto& formatter : _options.inputFormatters) value = formatter->formatEditUpdate(old, value);
      if (value.text != text) {
        _applyingFormat = true;
        _edit->setText(value.text);
        _edit->setCursorPosition(qBound(0, value.selectionBase, int(value.text.size())));
        _applyingFormat = false;
        text = value.text;
      }
    }
    _shownText = text;
    if (_options.onChanged) _options.onChanged(text);
  });
  connect(_edit, &QLineEdit::customContextMenuRequested, this,
          [this](const QPoint& at) { openContextMenu(_edit->mapTo(this, at)); });
  connect(_clear, &QToolButton::clicked, this, [this] {
    setValue(QString());
    if (_options.onChanged) _options.onChanged(QString());
    _cursor = 0;
  });
  connect(_eye, &QToolButton::clicked, this, [this] {
    _obscured = !_obscured;
    _edit->setEchoMode(_obscured ? QLineEdit::Password : QLineEdit::Normal);
    updateIcons();
  });
  applyLook();
  updateIcons();
}

FcInputWithNoBorder::~FcInputWithNoBorder() {
  closeContextMenu();
  if (qApp) qApp->removeEventFilter(this);
  if (_edit) _edit->removeEventFilter(this);
}

bool FcInputWithNoBorder::hintIsCut() const {
  if (!_edit->text().isEmpty() || _edit->placeholderText().isEmpty()) return false;
  // The room QLineEdit leaves its text: the field less its margins and a margin of 2 each side.
  const QMargins margins = _edit->textMargins();
  const int room = _edit->contentsRect().width() - margins.left() - margins.right() - 4;
  return _edit->fontMetrics().horizontalAdvance(_edit->placeholderText()) > room;
}

void FcInputWithNoBorder::applyLook() {
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  QFont font = _edit->font();
  font.setPixelSize(qRound(_options.fontSize));
  _edit->setFont(font);
  QPalette colours = _edit->palette();
  colours.setColor(QPalette::Text, palette.text1);
  colours.setColor(QPalette::PlaceholderText, palette.text4);
  colours.setColor(QPalette::Base, Qt::transparent);
  _edit->setPalette(colours);
  // The hint is smaller and lighter than the text; Qt draws it in the field's font, so the
  // style sheet sizes it while the field is empty. A hidden text shows small bullets (U+2022).
  _edit->setStyleSheet(u"QLineEdit { background: transparent; border: none; border-radius: 4px; padding: 0px;"
                       u" lineedit-password-character: 8226; }"
                       u"QLineEdit[fcEmpty=\"true\"] { font-size: %1px; font-weight: 300; }"_s.arg(
                           qRound(_options.hintFontSize)));
  applyMaskSpacing();
}

void FcInputWithNoBorder::applyMaskSpacing() {
  // The CJK fonts draw a bullet a whole em wide with its dot in the middle: at the text's 18 px a
  // code's eight characters do not fit the field, which scrolls and cuts the first bullet, and no
  // spacing keeps the caret off the last dot. A hidden text is drawn in a Latin font first (only
  // bullets show), each bullet half an em apart, wider only where the dot needs it; the hint and a
  // shown text keep the theme's font. Built from the theme's font the field inherits, not the
  // input's: while the field is empty the style sheet has made that the hint's light one, whose
  // weight the Latin fonts lack.
  QFont font = this->font();
  font.setPixelSize(qRound(_options.fontSize));
  const bool masked = _hasText && _edit->echoMode() == QLineEdit::Password;
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  if (masked) families = QStringList{u"DejaVu Sans"_s, u"Arial"_s, u"Liberation Sans"_s, u"Helvetica Neue"_s} + families;
  font.setFamilies(families);
  qreal spacing = 0;
  if (masked) {
    QFont plain = font;
    plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const QChar bullet(_edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, _edit));
    const QFontMetricsF metrics(plain);
    const qreal cell = std::max(font.pixelSize() / 2.0, metrics.boundingRect(bullet).right() + 1);
    spacing = cell - metrics.horizontalAdvance(bullet);
  }
  font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  if (font == _textFont) return;
  _textFont = font;
  _edit->setFont(font);
  // The style sheet's hint font (while empty) goes over the new one again.
  _edit->style()->unpolish(_edit);
  _edit->style()->polish(_edit);
}

void FcInputWithNoBorder::updateIcons() {
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  _clear->setIcon(fcGlyphIcon(FcGlyph::clear, palette.text4));
  _clear->setVisible(_hasText);
  _eye->setIcon(fcGlyphIcon(_obscured ? FcGlyph::eyeOpen : FcGlyph::eyeCrossed, palette.text3));
  _eye->setVisible(_options.showObscureToggle);
  applyMaskSpacing();
  if (_edit->property("fcEmpty").toBool() != !_hasText) {
    _edit->setProperty("fcEmpty", !_hasText);
    _edit->style()->unpolish(_edit);
    _edit->style()->polish(_edit);
  }
}

int FcInputWithNoBorder::_calcCursorPosition(const QString& text) {
  auto bare = [](QString value) {
    value.remove(u' ');
    value.remove(u'\t');
    value.remove(u'\n');
    return value;
  };
  if (bare(text).size() >= bare(_lastValue).size()) {
    if (_lastValue.size() < _cursor) {
      _cursor = int(text.size());
    } else if (_cursor >= 4 && _cursor % 4 == 0) {
      _cursor += 1;
    }
  }
  _cursor = qBound(0, _cursor, int(text.size()));
  return _cursor;
}

void FcInputWithNoBorder::setValue(const QString& text) {
  const int cursor = _calcCursorPosition(text);
  _applyingFormat = true;
  _edit->setText(text);
  _edit->setCursorPosition(cursor);
  _applyingFormat = false;
  _cursor = cursor;
  _lastValue = text;
  _shownText = text;
}

QString FcInputWithNoBorder::text() const { return _edit->text(); }

void FcInputWithNoBorder::focusText() { _edit->setFocus(Qt::OtherFocusReason); }

bool FcInputWithNoBorder::textHasFocus() const { return _edit->hasFocus(); }

void FcInputWithNoBorder::openContextMenu(const QPoint& localPosition) {
  closeContextMenu();
  QWidget* host = window();
  if (!host) return;
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  auto* panel = new QFrame(host);
  panel->setObjectName(u"fcContextMenu"_s);
  panel->setStyleSheet(u"QFrame#fcContextMenu { background: %1; border-radius: 6px; }"
                       u"QFrame#fcContextMenuDivider { background: %2; }"_s.arg(palette.bg4.name(), palette.border1.name()));
  auto* shadow = new QGraphicsDropShadowEffect(panel);
  shadow->setBlurRadius(12);
  shadow->setOffset(0, 2);
  shadow->setColor(palette.shadow);
  panel->setGraphicsEffect(shadow);
  auto* rows = new QVBoxLayout(panel);
  rows->setContentsMargins(0, 4, 0, 4);
  rows->setSpacing(0);
  // The text field's own menu gives the buttons, their order and the toolkit's labels; a row
  // runs the button's own action. Undo, redo and delete are not among the rows.
  QMenu* standard = _edit->createStandardContextMenu();
  standard->setParent(panel, standard->windowFlags());
  standard->hide();
  const QList<QKeySequence::StandardKey> wanted{QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
                                                 QKeySequence::SelectAll};
  bool first = true;
  for (QAction* action : standard->actions()) {
    if (action->isSeparator() || !action->isEnabled()) continue;
    const QString accel = action->text().section(u'\t', 1);
    const bool isWanted = std::any_of(wanted.begin(), wanted.end(), [&accel](QKeySequence::StandardKey key) {
      return !accel.isEmpty() && accel == QKeySequence(key).toString(QKeySequence::NativeText);
    });
    if (!isWanted) continue;
    if (!first) {
      auto* divider = new QFrame(panel);
      divider->setObjectName(u"fcContextMenuDivider"_s);
      divider->setFixedHeight(1);
      rows->addWidget(divider);
    }
    first = false;
    QPointer<QAction> button(action);
    auto run = [this, button] {
      if (button) button->trigger();
      closeContextMenu();
    };
    rows->addWidget(new _CustomContextMenuItem(fcMenuLabel(action->text()), run, palette.text1, palette.fill2, panel));
  }
  if (first) {
    delete panel;
    return;
  }
  panel->adjustSize();
  QPoint at = mapTo(host, localPosition);
  at.setX(qBound(0, at.x(), qMax(0, host->width() - panel->width())));
  at.setY(qBound(0, at.y(), qMax(0, host->height() - panel->height())));
  panel->move(at);
  panel->show();
  panel->raise();
  _menu = panel;
  qApp->installEventFilter(this);
}

void FcInputWithNoBorder::closeContextMenu() {
  if (qApp && !(_edit && _edit->hasFocus())) qApp->removeEventFilter(this);
  if (_menu) _menu->deleteLater();
  _menu = nullptr;
}

bool FcInputWithNoBorder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    // Only the widget pressed counts, not the parents the press travels on to.
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (widget && widget != QApplication::widgetAt(mouse->globalPosition().toPoint())) widget = nullptr;
    if (_menu && widget && widget != _menu && !_menu->isAncestorOf(widget)) closeContextMenu();
    // A press outside the field takes the focus from it.
    if (widget && _edit->hasFocus() && widget != this && !isAncestorOf(widget) && !(_menu && _menu->isAncestorOf(widget))) {
      _edit->clearFocus();
    }
  }
  if (watched == _edit) {
    if (event->type() == QEvent::FocusIn) {
      qApp->installEventFilter(this);
      if (_options.onFocus) _options.onFocus();
    }
    if (event->type() == QEvent::FocusOut) {
      if (!_menu) qApp->removeEventFilter(this);
      if (_options.onBlur) _options.onBlur();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FcInputWithNoBorder::mousePressEvent(QMouseEvent* event) {
  // A press anywhere on the 42-high area gives the text the focus.
  focusText();
  event->accept();
}

void FcInputWithNoBorder::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_shownOnce) return;
  _shownOnce = true;
  if (_options.autofocus) focusText();
}
