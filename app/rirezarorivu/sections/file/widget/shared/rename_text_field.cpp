#include "rename_text_field.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>

#include "icon/glyph_icon.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"

namespace {

constexpr int kRenameFontSize = 14;
constexpr int kOuterVertical = 2;
constexpr int kRenameRadius = 6;
constexpr int kPadLeft = 8;
constexpr int kPadRight = 8;
// Room at the field's end for the clear button.
constexpr int kClearRoom = 16;
constexpr int kClearSize = 16;
constexpr int kClearInset = 4;
constexpr int kFieldHeight = 28;

}  // namespace

RenameTextField::RenameTextField(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setFocusPolicy(Qt::StrongFocus);
  _editor = new QLineEdit(this);
  _editor->setFrame(false);
  _editor->setAttribute(Qt::WA_MacShowFocusRect, false);
  _editor->setText(_options.text);
  _editor->setPlaceholderText(_options.text);
  if (_options.maxLength) _editor->setMaxLength(std::max(0, *_options.maxLength));
  _editor->setSelection(0, int(_options.text.size()));
  _editor->installEventFilter(this);
  setFocusProxy(_editor);

  _clear = new GlyphIcon({.icon = PexaIconData(kClearGlyph),
                          .size = kClearSize,
                          .themeColor = [](const PexaThemeExtension& palette) { return palette.text3; }},
                         this);
  _clear->setCursor(Qt::PointingHandCursor);
  _clear->installEventFilter(this);

  connect(_editor, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (_options.onChanged) _options.onChanged(text);
  });
  connect(_editor, &QLineEdit::textChanged, this, [this] { updateClearButton(); });
  connect(_editor, &QLineEdit::returnPressed, this, [this] {
    if (_options.onSubmitted) _options.onSubmitted(_editor->text());
  });
  applyLook();
  updateClearButton();
}

RenameTextField::~RenameTextField() = default;

QWidget* RenameTextField::clearButton() const { return _clear->isVisibleTo(this) ? _clear : nullptr; }

QString RenameTextField::text() const { return _editor->text(); }

QSize RenameTextField::sizeHint() const { return {160, kFieldHeight + 2 * kOuterVertical}; }

void RenameTextField::applyLook() {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  _editor->setFont(vn::kit::font(this, kRenameFontSize));
  QPalette colors = _editor->palette();
  colors.setColor(QPalette::Base, Qt::transparent);
  colors.setColor(QPalette::Text, palette.text1);
  colors.setColor(QPalette::PlaceholderText, palette.text2);
  colors.setColor(QPalette::Highlight, palette.primary);
  colors.setColor(QPalette::HighlightedText, palette.white);
  _editor->setPalette(colors);
  _editor->setTextMargins(kPadLeft, 0, kPadRight + kClearRoom, 0);
}

void RenameTextField::updateClearButton() { _clear->setVisible(!_editor->text().isEmpty()); }

void RenameTextField::resizeEvent(QResizeEvent*) {
  const QRect box = rect().adjusted(0, kOuterVertical, 0, -kOuterVertical);
  _editor->setGeometry(box.adjusted(1, 1, -1, -1));
  _clear->setGeometry(box.right() + 1 - kClearInset - kClearSize, box.center().y() - kClearSize / 2 + 1, kClearSize,
                      kClearSize);
  _clear->raise();
}

void RenameTextField::showEvent(QShowEvent*) { _editor->setFocus(Qt::OtherFocusReason); }

void RenameTextField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyLook();
  QWidget::changeEvent(event);
}

void RenameTextField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0, kOuterVertical, 0, -kOuterVertical);
  vn::kit::fillRoundedRect(painter, box, kRenameRadius, vn::kit::theme(this).bg1);
  vn::kit::strokeRoundedRect(painter, box, kRenameRadius, QColor::fromRgba(kBorderColor), 1);
}

bool RenameTextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _clear && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && _clear->rect().contains(mouse->position().toPoint())) {
      // Emptied from code: not a typed change, so onChanged stays silent.
      _editor->clear();
      _editor->setFocus(Qt::OtherFocusReason);
    }
    return true;
  }
  if (watched == _clear && event->type() == QEvent::MouseButtonPress) return true;
  if (watched != _editor) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonDblClick) {
    _editor->selectAll();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
      if (_options.onCancel) _options.onCancel(_editor->text());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
