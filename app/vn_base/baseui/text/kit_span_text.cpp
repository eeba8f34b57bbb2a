#include "kit_span_text.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

#include "kit/kit_theme.h"
#include "text/span_widget_handler_p.h"

using vn::kit::SpanWidgetHandler;

namespace {

constexpr double kSpanDefaultSize = 14;
const QChar kSpanEllipsis(0x2026);

int spanLineTotal(QTextDocument& document) {
  document.size();  // finishes the layout
  int lines = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.layout() != nullptr) lines += block.layout()->lineCount();
  }
  return lines;
}

// The bottom of the `count`th line (all lines for 0).
double spanBottomOfLines(const QTextDocument& document, int count) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  double bottom = 0;
  int seen = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QRectF box = layout->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    for (int i = 0; lines != nullptr && i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      bottom = box.top() + line.y() + line.height();
      if (++seen == count) return bottom;
    }
  }
  return bottom;
}

}  // namespace

KitSpanText::KitSpanText(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _handler(std::make_unique<SpanWidgetHandler>()) {
  setMouseTracking(true);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(_options.wrap);
  setSizePolicy(policy);
  adoptWidgets({});
  layoutAt(width());
}

KitSpanText::~KitSpanText() {
  // The documents refer to the handler.
  _document.reset();
}

void KitSpanText::setOptions(Options options) {
  const QList<KitSpan> old = std::move(_options.spans);
  _options = std::move(options);
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(_options.wrap);
  setSizePolicy(policy);
  adoptWidgets(old);
  forgetSizes();
  _laidOutWidth = -1;
  layoutAt(width());
  updateGeometry();
  update();
}

void KitSpanText::adoptWidgets(const QList<KitSpan>& old) {
  QList<QWidget*> kept;
  _handler->widgets.clear();
  for (const KitSpan& span : _options.spans) {
    _handler->widgets.append(span.widget);
    if (span.widget == nullptr) continue;
    kept.append(span.widget);
    if (span.widget->parentWidget() != this) span.widget->setParent(this);
  }
  for (const KitSpan& span : old) {
    if (span.widget != nullptr && !kept.contains(span.widget)) delete span.widget;
  }
}

std::unique_ptr<QTextDocument> KitSpanText::buildDocument(QList<Range>* ranges) const {
  auto document = std::make_unique<QTextDocument>();
  document->setDocumentMargin(0);
  document->setUndoRedoEnabled(false);
  document->documentLayout()->registerHandler(SpanWidgetHandler::kObjectType, _handler.get());
  QTextOption option;
  option.setAlignment(_options.alignment & Qt::AlignHorizontal_Mask);
  option.setWrapMode(_options.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  document->setDefaultTextOption(option);
  const KitSpanStyle base = KitSpanStyle{.color = vn::kit::theme(this).text1,
                                         .fontSize = kSpanDefaultSize,
                                         .weight = QFont::Normal,
                                         .underline = false,
                                         .italic = false,
                                         .fontFamily = font().family()}
                                .merged(_options.style);
  document->setDefaultFont(vn::kit::font(this, *base.fontSize));
  QTextCursor cursor(document.get());
  QTextBlockFormat block;
  block.setAlignment(_options.alignment & Qt::AlignHorizontal_Mask);
  if (base.height) block.setLineHeight(*base.height * 100, QTextBlockFormat::ProportionalHeight);
  cursor.setBlockFormat(block);
  if (ranges != nullptr) ranges->clear();
  for (int i = 0; i < _options.spans.size(); ++i) {
    const KitSpan& span = _options.spans[i];
    const KitSpanStyle style = base.merged(span.style);
    QFont font = vn::kit::font(this, *style.fontSize, *style.weight);
    // The widget's own family keeps the theme's fallbacks; another one is taken alone.
    if (*style.fontFamily != font.family()) font.setFamilies({*style.fontFamily});
    font.setUnderline(*style.underline);
    font.setItalic(*style.italic);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(*style.color);
    const int start = cursor.position();
    if (span.widget != nullptr) {
      format.setObjectType(SpanWidgetHandler::kObjectType);
      format.setProperty(SpanWidgetHandler::kWidgetIndex, i);
      format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
      cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    } else {
      cursor.insertText(span.text, format);
    }
    if (ranges != nullptr) ranges->append({start, cursor.position(), i});
  }
  return document;
}

void KitSpanText::layoutAt(int width) {
  _document = buildDocument(&_ranges);
  _document->setTextWidth(_options.wrap ? std::max(1, width) : -1);
  _laidOutWidth = width;
  _cut = _options.maxLines > 0 && spanLineTotal(*_document) > _options.maxLines;
  if (_cut && _options.overflow == KitTextOverflow::ellipsis) {
    // The longest start of the text that fits the lines with the ellipsis after it.
    auto cutAt = [this](int keep) {
      std::unique_ptr<QTextDocument> cut(_document->clone());
      cut->documentLayout()->registerHandler(SpanWidgetHandler::kObjectType, _handler.get());
      cut->setTextWidth(_document->textWidth());
      QTextCursor cursor(cut.get());
      cursor.setPosition(std::max(keep, 1));
      QTextCharFormat format = cursor.charFormat();
      format.setObjectType(QTextFormat::NoObject);
      cursor.setPosition(keep);
      cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      cursor.insertText(QString(kSpanEllipsis), format);
      return cut;
    };
    int low = 0;
    int high = _document->characterCount() - 1;
    int best = 0;
    while (low <= high) {
      const int middle = (low + high) / 2;
      std::unique_ptr<QTextDocument> candidate = cutAt(middle);
      if (spanLineTotal(*candidate) <= _options.maxLines) {
        best = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    _document = cutAt(best);
    spanLineTotal(*_document);
  }
  placeWidgets();
}

double KitSpanText::visibleHeight(const QTextDocument& document) const {
  return spanBottomOfLines(document, _options.maxLines > 0 ? _options.maxLines : 0);
}

void KitSpanText::placeWidgets() {
  const int shownEnd = _document->characterCount() - 1;
  const double bottom = visibleHeight(*_document);
  for (const Range& range : _ranges) {
    QWidget* widget = _options.spans[range.span].widget;
    if (widget == nullptr) continue;
    const QTextBlock block = _document->findBlock(range.start);
    const QTextLayout* layout = block.layout();
    const int at = range.start - block.position();
    const QTextLine line = layout != nullptr ? layout->lineForTextPosition(at) : QTextLine();
    const QRectF box = _document->documentLayout()->blockBoundingRect(block);
    const bool shown = line.isValid() && range.start < shownEnd && box.top() + line.y() < bottom - 0.5;
    if (!shown || _document->characterAt(range.start) != QChar::ObjectReplacementCharacter) {
      widget->hide();
      continue;
    }
    const QSize size = widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
    const double x = box.left() + line.cursorToX(at);
    const double y = box.top() + line.y() + (line.height() - size.height()) / 2;
    widget->setGeometry(qRound(x), qRound(y), size.width(), size.height());
    widget->show();
  }
}

int KitSpanText::lineCount() const {
  const int lines = spanLineTotal(*_document);
  return _options.maxLines > 0 ? std::min(lines, _options.maxLines) : lines;
}

QString KitSpanText::shownText() const { return _document->toPlainText(); }

void KitSpanText::forgetSizes() {
  _hint = QSize();
  _hintMaximumWidth = -1;
  _probedWidth = -1;
}

bool KitSpanText::sizesKept() const {
  return std::none_of(_options.spans.cbegin(), _options.spans.cend(),
                      [](const KitSpan& span) { return span.widget != nullptr; });
}

QSize KitSpanText::sizeHint() const {
  // The height is taken at the hint's width held to the maximum width, so the hint goes with it.
  const bool keep = sizesKept();
  if (keep && _hint.isValid() && _hintMaximumWidth == maximumWidth()) return _hint;
  std::unique_ptr<QTextDocument> free = buildDocument();
  free->setTextWidth(-1);
  const int width = int(std::ceil(free->idealWidth()));
  const QSize hint(width, heightForWidth(width));
  if (keep) {
    _hint = hint;
    _hintMaximumWidth = maximumWidth();
  }
  return hint;
}

QSize KitSpanText::minimumSizeHint() const {
  const QSize hint = sizeHint();
  return {_options.wrap ? std::min(hint.width(), 16) : hint.width(), heightForWidth(hint.width())};
}

int KitSpanText::heightForWidth(int requested) const {
  // A layout asks at the width it has, even for a text held narrower than that.
  const int width = std::min(requested, maximumWidth());
  if (width == _laidOutWidth && _document) return int(std::ceil(visibleHeight(*_document)));
  const bool keep = sizesKept();
  if (keep && width == _probedWidth) return _probedHeight;
  std::unique_ptr<QTextDocument> probe = buildDocument();
  probe->setTextWidth(_options.wrap ? std::max(1, width) : -1);
  spanLineTotal(*probe);
  const int height = int(std::ceil(visibleHeight(*probe)));
  if (keep) {
    _probedWidth = width;
    _probedHeight = height;
  }
  return height;
}

void KitSpanText::resizeEvent(QResizeEvent*) {
  if (width() != _laidOutWidth) layoutAt(width());
}

void KitSpanText::changeEvent(QEvent* event) {
  // A theme switch: colours and fonts that the runs inherit are read again.
  const QEvent::Type type = event->type();
  if (type == QEvent::PaletteChange || type == QEvent::FontChange || type == QEvent::StyleChange) {
    forgetSizes();
    layoutAt(width());
    updateGeometry();
    update();
  }
  QWidget::changeEvent(event);
}

void KitSpanText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setClipRect(QRectF(0, 0, width(), visibleHeight(*_document)));
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette = palette();
  context.palette.setColor(QPalette::Text, vn::kit::theme(this).text1);
  _document->documentLayout()->draw(&painter, context);
}

int KitSpanText::spanAt(QPoint point) const {
  const double bottom = visibleHeight(*_document);
  if (point.y() < 0 || point.y() >= bottom) return -1;
  QAbstractTextDocumentLayout* layout = _document->documentLayout();
  for (QTextBlock block = _document->begin(); block.isValid(); block = block.next()) {
    const QRectF box = layout->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    for (int i = 0; lines != nullptr && i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      const double top = box.top() + line.y();
      if (point.y() < top || point.y() >= top + line.height()) continue;
      const double x = point.x() - box.left();
      if (x < line.x() || x >= line.x() + line.naturalTextWidth()) return -1;
      const int position = block.position() + line.xToCursor(x, QTextLine::CursorOnCharacter);
      for (const Range& range : _ranges) {
        if (position >= range.start && position < range.end) return range.span;
      }
      return -1;
    }
  }
  return -1;
}

QString KitSpanText::keyAt(QPoint point) const {
  const int span = spanAt(point);
  return span < 0 ? QString() : _options.spans[span].key;
}

QRect KitSpanText::keyRect(const QString& key) const {
  for (const Range& range : _ranges) {
    if (key.isEmpty() || _options.spans[range.span].key != key || range.start >= _document->characterCount() - 1) {
      continue;
    }
    const QTextBlock block = _document->findBlock(range.start);
    const QTextLine line = block.layout()->lineForTextPosition(range.start - block.position());
    if (!line.isValid()) continue;
    const QRectF box = _document->documentLayout()->blockBoundingRect(block);
    const double left = line.cursorToX(range.start - block.position());
    const double right = line.cursorToX(range.start - block.position() + 1);
    return QRectF(box.left() + left, box.top() + line.y(), std::max(1.0, right - left), line.height()).toRect();
  }
  return {};
}

void KitSpanText::setHovered(const QString& key) {
  if (_hovered == key) return;
  _hovered = key;
  if (!key.isEmpty()) {
    for (const KitSpan& candidate : _options.spans) {
      if (candidate.key == key) {
        setCursor(candidate.cursor);
        break;
      }
    }
  } else {
    unsetCursor();
  }
  if (onHoverKey) {
    const std::function<void(const QString&)> report = onHoverKey;
    report(key);
  }
}

void KitSpanText::mouseMoveEvent(QMouseEvent* event) {
  setHovered(keyAt(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void KitSpanText::leaveEvent(QEvent* event) {
  setHovered({});
  QWidget::leaveEvent(event);
}

void KitSpanText::mousePressEvent(QMouseEvent* event) {
  const QString key = event->button() == Qt::LeftButton ? keyAt(event->position().toPoint()) : QString();
  if (key.isEmpty()) {
    event->ignore();
    return;
  }
  event->accept();
  _pressed = key;
  if (onPressKey) {
    const std::function<void(const QString&)> report = onPressKey;
    report(key);
  }
}

void KitSpanText::mouseReleaseEvent(QMouseEvent* event) {
  if (_pressed.isEmpty() || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  event->accept();
  const QString key = std::exchange(_pressed, QString());
  const bool onSame = keyAt(event->position().toPoint()) == key;
  QPointer<KitSpanText> alive(this);
  if (onPressKey) {
    const std::function<void(const QString&)> report = onPressKey;
    report({});
  }
  if (alive && onSame && onTapKey) {
    const std::function<void(const QString&)> tap = onTapKey;
    tap(key);
  }
}
