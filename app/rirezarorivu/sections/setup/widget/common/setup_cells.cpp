/*
 * Builds the interactive cells of the settings pages from small Qt widgets that report user
 * actions through callbacks. The two list rows share one pattern: enter and leave events go to
 * `setHovered`, which recolours the text and tells the delete icon whether to show. Text fitting
 * is driven by resizing: a label first gets its width from the layout, then the shortened or
 * elided form is computed for that width. For this reason such labels ignore their own text width
 * when the layout asks for a size.
 */
#include "setup_cells.h"

#include <QtCore/QEvent>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "checkbox/pexa_checkbox.h"
#include "icon/glyph_icon.h"
#include "pexa_theme_extension.h"
#include "kit/kit_theme.h"
#include "text_utils.h"

namespace {

constexpr int kDeleteGlyph = 59171;
const QColor kDeleteColor = QColor::fromRgb(0xC9, 0xCD, 0xD4);
const QColor kHoverTextColor = QColor::fromRgb(0x37, 0x73, 0xF5);

// Wraps text in a coloured span for a rich-text label. The text is escaped, so `a<b` is shown
// literally as `a<b` and not parsed as a tag. Both placeholders are filled in one `arg` call, so a
// `%1` inside the text itself is left alone.
QString colored(const QString& text, const QColor& color) {
  return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), text.toHtmlEscaped());
}

// Works on a copy of the label's palette and replaces only the text role, so the other colours
// stay as they were.
void setTextColor(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

}  // namespace

// --- SetpCheckboxItemWidget

SetpCheckboxItemWidget::SetpCheckboxItemWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  const PexaThemeExtension& palette = vn::kit::theme(parent);
  auto* label = new QLabel;
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setOpenExternalLinks(false);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setText(labelText(palette));
  _label = label;

  PexaCheckbox::Options box;
  box.value = _options.value;
  box.disabled = _options.disabled;
  box.label = label;
  box.crossAxisAlignment = Qt::AlignTop;
  box.boxTop = 2;
  // The caller toggles: it is handed the value the cell shows now.
  box.onChanged = [this] {
    // An empty `onChanged` is allowed and makes activation do nothing.
    if (!_options.disabled && _options.onChanged) _options.onChanged(_options.value);
  };
  _checkbox = new PexaCheckbox(std::move(box));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, _options.topSpacing, 0, 0);
  layout->setSpacing(0);
  // The row's width: a wrapping label laid out at its own size hint wraps early and is cut.
  layout->addWidget(_checkbox, 0, Qt::AlignTop);
  // Keeps 22 px for the box and first text line below the spacing: a `topSpacing` of 8 gives a
  // minimum of 30.
  setMinimumHeight(22 + _options.topSpacing);
}

// Title and description are escaped by `colored`, but `extraSpans` goes in as it is, so the caller
// must pass valid rich text. Stacked, empty parts are left out so no blank line appears.
// Unstacked, the parts are joined without a separator, so any space between them must come from
// the caller's strings.
QString SetpCheckboxItemWidget::labelText(const PexaThemeExtension& palette) const {
  if (_options.stacked) {
    QStringList lines{colored(_options.title, palette.text1)};
    if (!_options.description.isEmpty()) lines << colored(_options.description, palette.text2);
    if (!_options.extraSpans.isEmpty()) lines << _options.extraSpans;
    return lines.join(QStringLiteral("<br/>"));
  }
  return colored(_options.title, palette.text1) + colored(_options.description, palette.text2) + _options.extraSpans;
}

void SetpCheckboxItemWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The colours are written into the label's HTML, so a palette change alone would not alter them;
  // the text has to be built again.
  if (event->type() == QEvent::PaletteChange && _label != nullptr) _label->setText(labelText(vn::kit::theme(this)));
}

// --- PathOverflowText

PathOverflowText::PathOverflowText(QString text, QWidget* parent) : QLabel(parent), _path(std::move(text)) {
  setWordWrap(false);
  setTextFormat(Qt::PlainText);
  // The width comes from the layout alone. If the text's own width counted, each shortening would
  // change the size the label asks for.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QLabel::setText(_path);
}

void PathOverflowText::setPath(QString text) {
  if (text == _path) return;
  _path = std::move(text);
  // The cache in `refresh` compares width and font but not the path, so it is invalidated here;
  // otherwise a new path at an unchanged width would not be shown.
  _forWidth = -1;
  refresh();
}

// A zero minimum width lets the layout squeeze the label below its current text, which is what
// makes shortening possible.
QSize PathOverflowText::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void PathOverflowText::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refresh();
}

void PathOverflowText::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // A new font changes how much fits even when the width stays the same.
  if (event->type() == QEvent::FontChange) refresh();
}

// Recomputes the shown form only when width or font differs from the last run. Call it after
// anything that affects the fit.
void PathOverflowText::refresh() {
  const int available = contentsRect().width();
  const QString fontKey = font().toString();
  if (available == _forWidth && fontKey == _forFont) return;
  _forWidth = available;
  _forFont = fontKey;
  // Without any width there is nothing to fit into, so the full path is kept until a resize brings
  // a positive width.
  const QString shown = available > 0 ? TextUtils::getShowPath(_path, font(), available) : _path;
  _shortened = shown != _path;
  QLabel::setText(shown);
  setToolTip(_shortened ? _path : QString());
}

// --- SetupDeleteIcon

SetupDeleteIcon::SetupDeleteIcon(std::function<void()> onDelete, bool tapsWhileHidden, QWidget* parent)
    : QWidget(parent), _onDelete(std::move(onDelete)), _tapsWhileHidden(tapsWhileHidden) {
  GlyphIcon::Options options;
  options.icon = PexaIconData(kDeleteGlyph);
  options.size = 14;
  options.color = QColor(Qt::transparent);
  _glyph = new GlyphIcon(std::move(options));
  // Lets mouse events pass through the glyph to this widget, which handles the release.
  _glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(_glyph);
  setCursor(Qt::PointingHandCursor);
}

void SetupDeleteIcon::setShown(bool shown) {
  _shown = shown;
  // Hidden it keeps its place: only the glyph's colour goes.
  _glyph->setColor(shown ? kDeleteColor : QColor(Qt::transparent));
}

void SetupDeleteIcon::mouseReleaseEvent(QMouseEvent* event) {
  // A press that started here still delivers its release here when the pointer has moved away; the
  // bounds check turns that into a cancel. The padding lies inside `rect()`, so it counts as part
  // of the icon.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (!_shown && !_tapsWhileHidden) return;
  if (_onDelete) _onDelete();
}

// --- SetupListItemWidget

SetupListItemWidget::SetupListItemWidget(QString text, int height, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent), _text(std::move(text)) {
  setFixedHeight(height);
  _label = new QLabel;
  _label->setTextFormat(Qt::PlainText);
  _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  _delete = new SetupDeleteIcon(std::move(onDelete), false);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(_label, 1);
  layout->addWidget(_delete);
  // Sets the starting text colour and hides the icon; both children must exist by now.
  setHovered(false);
}

void SetupListItemWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  setHovered(true);
}

void SetupListItemWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setHovered(false);
}

void SetupListItemWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refreshText();
}

void SetupListItemWidget::setHovered(bool hovered) {
  _hovered = hovered;
  setTextColor(_label, hovered ? kHoverTextColor : vn::kit::theme(this).text1);
  _delete->setShown(hovered);
}

void SetupListItemWidget::refreshText() {
  // Measures the label and not the row, because the icon takes part of the row's width.
  const int available = _label->contentsRect().width();
  const QString shown = _label->fontMetrics().elidedText(_text, Qt::ElideRight, available);
  _label->setText(shown);
  _label->setToolTip(shown == _text ? QString() : _text);
}

// --- SetupListPathWidget

SetupListPathWidget::SetupListPathWidget(QString path, std::function<void()> onDelete, std::function<void()> onTap,
                                         QWidget* parent)
    : QWidget(parent), _onTap(std::move(onTap)) {
  _path = new PathOverflowText(std::move(path));
  // The path label has no click callback of its own, so its mouse releases are caught here. The
  // row's margins are not watched and do not trigger `onTap`.
  _path->installEventFilter(this);
  _path->setCursor(Qt::PointingHandCursor);
  _delete = new SetupDeleteIcon(std::move(onDelete), true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 0, 10, 0);
  layout->setSpacing(0);
  layout->addWidget(_path, 1);
  layout->addWidget(_delete);
  setHovered(false);
}

void SetupListPathWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  setHovered(true);
}

// Moving from the row onto its label or icon sends no leave event to the row, so it stays hovered
// over its whole area.
void SetupListPathWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setHovered(false);
}

bool SetupListPathWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _path && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && _onTap) _onTap();
    // Releases of other buttons are consumed too, without calling `onTap`.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void SetupListPathWidget::setHovered(bool hovered) {
  _hovered = hovered;
  setTextColor(_path, hovered ? kHoverTextColor : vn::kit::theme(this).text1);
  _delete->setShown(hovered);
}
