/*
 * Lists path parts in a rounded, scrollable popup and reports the joined path of the row that is
 * clicked. The constructor and setOptions() both go through build(), which replaces the whole
 * column of rows and then resizes the popup to its sizeHint(). Hover state lives in a map keyed by
 * row index rather than in the rows, which hold references into it, so the map must outlive them.
 * A click runs from the row's release handler through the closure made in itemBuilder() to the
 * owner's onTap.
 */
#include "file_path_ellipsis_list_widget.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <cmath>

#include "kit/kit_paint.h"
#include "kit/kit_theme.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRowPadding = 8;
constexpr int kRowRadius = 4;
constexpr int kEllipsisRadius = 8;
constexpr int kEllipsisFontSize = 14;

// One row of the popup. The hover flag belongs to the popup and is only referenced here, so a row
// built later for the same index starts out with the highlight its predecessor had, without
// waiting for a new enter event.
class EllipsisRow final : public QWidget {
 public:
  EllipsisRow(QString text, bool& hovered, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _text(std::move(text)), _hovered(hovered), _onTap(std::move(onTap)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
  }

  // Width the full text needs plus 8 px on both sides; build() takes the largest of these for the
  // whole column.
  int naturalWidth() const { return vn::kit::textWidth(vn::kit::font(this, kEllipsisFontSize), _text) + 2 * kRowPadding; }
  bool isHighlighted() const { return _hovered; }

 protected:
  void enterEvent(QEnterEvent*) override {
    _hovered = true;
    update();
  }
  void leaveEvent(QEvent*) override {
    _hovered = false;
    _pressed = false;
    update();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    _pressed = true;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // A click counts only if it began on this row and is released inside it; dragging off before
    // the release cancels it.
    const bool inside = _pressed && rect().contains(event->position().toPoint());
    _pressed = false;
    update();
    // The handler may rebuild the popup, so the copy keeps the closure and its captured path alive
    // during the call.
    const std::function<void()> tap = _onTap;
    if (inside && tap) tap();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& palette = vn::kit::theme(this);
    if (_pressed) {
      vn::kit::fillRoundedRect(painter, QRectF(rect()), kRowRadius, palette.fill3);
    } else if (_hovered) {
      vn::kit::fillRoundedRect(painter, QRectF(rect()), kRowRadius, palette.fill2);
    }
    const QFont font = vn::kit::font(this, kEllipsisFontSize);
    painter.setFont(font);
    painter.setPen(palette.text1);
    const QRectF textBox = QRectF(rect()).adjusted(kRowPadding, 0, -kRowPadding, 0);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(_text, Qt::ElideRight, textBox.width()));
  }

 private:
  QString _text;
  bool& _hovered;
  bool _pressed = false;
  std::function<void()> _onTap;
};

}  // namespace

FilePathEllipsisListWidget::FilePathEllipsisListWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(false);
  _scroll->viewport()->setAutoFillBackground(false);
  build();
}

FilePathEllipsisListWidget::~FilePathEllipsisListWidget() {
  // The rows point into the map: they go first, then every flag.
  delete _scroll->takeWidget();
  // Deleted by hand because QWidget would destroy its children only after the members of this
  // class, the hover map among them, are gone.
  delete _scroll;
  _scroll = nullptr;
  _hover.clear();
}

void FilePathEllipsisListWidget::setOptions(Options options) {
  _options = std::move(options);
  build();
}

// try_emplace leaves an existing entry as it is, which is how a flag survives build().
bool& FilePathEllipsisListWidget::_getHoverNotifier(int index) { return _hover.try_emplace(index, false).first->second; }

QStringList FilePathEllipsisListWidget::paths() const {
  return _options.pathItem ? _options.pathItem->paths : QStringList();
}

// Joins the parts up to and including this row: for "home", "docs", "old", row 1 gives
// "home/docs", or "/home/docs" with rootedPaths. A path that starts with "/" or "#" gets no
// prefix.
QString FilePathEllipsisListWidget::pathOfRow(int index) const {
  QString path = paths().mid(0, index + 1).join(u'/');
  if (_options.rootedPaths && !path.startsWith(u'/') && !path.startsWith(u'#')) path.prepend(u'/');
  return path;
}

// The row comes back without a parent, and build() puts it into the column. The path is captured
// by value, while onTap is looked up at click time and so follows the latest options.
QWidget* FilePathEllipsisListWidget::itemBuilder(int index, const QString& path, const QString& text) {
  return new EllipsisRow(
      text, _getHoverNotifier(index),
      [this, path] {
        if (_options.onTap) _options.onTap(path);
      },
      nullptr);
}

void FilePathEllipsisListWidget::build() {
  _rows.clear();
  // A row may be the one whose tap led here: the old column goes once its event is over.
  if (QWidget* old = _scroll->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  _column = new QWidget();
  _column->setAutoFillBackground(false);
  const QStringList parts = paths();
  int widest = 0;
  for (int i = 0; i < parts.size(); ++i) {
    QWidget* row = itemBuilder(i, pathOfRow(i), parts[i]);
    row->setParent(_column);
    widest = std::max(widest, static_cast<EllipsisRow*>(row)->naturalWidth());
    _rows << row;
  }
  // Rows share one width, the widest text capped by the room inside the padding: a maxWidth of 400
  // leaves 384, and longer texts are elided by the row.
  const int width = std::max(0, int(std::floor(_options.maxWidth)) - 2 * kPadding);
  const int rowWidth = std::min(widest, width);
  for (int i = 0; i < _rows.size(); ++i) _rows[i]->setGeometry(0, i * kRowHeight, rowWidth, kRowHeight);
  _column->resize(rowWidth, int(_rows.size()) * kRowHeight);
  _scroll->setWidget(_column);
  // QScrollArea::setWidget() turns the background fill on, so it has to be switched off again
  // after the call.
  _column->setAutoFillBackground(false);
  _scroll->setVisible(!_rows.isEmpty());
  updateGeometry();
  resize(sizeHint());
  update();
}

// Three rows 120 px wide give 136 x 112. With a maxHeight of 400, 12 rows fit exactly (384 + 16)
// and a thirteenth makes the list scroll.
QSize FilePathEllipsisListWidget::sizeHint() const {
  if (_rows.isEmpty()) return {0, 0};
  const int width = std::min(_column->width() + 2 * kPadding, int(std::floor(_options.maxWidth)));
  const int height = std::min(int(_rows.size()) * kRowHeight + 2 * kPadding, int(std::floor(_options.maxHeight)));
  return {width, height};
}

void FilePathEllipsisListWidget::resizeEvent(QResizeEvent*) {
  _scroll->setGeometry(rect().adjusted(kPadding, kPadding, -kPadding, -kPadding));
}

void FilePathEllipsisListWidget::paintEvent(QPaintEvent*) {
  if (_rows.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  vn::kit::fillRoundedRect(painter, QRectF(rect()), kEllipsisRadius, palette.bg4);
  vn::kit::strokeRoundedRect(painter, QRectF(rect()), kEllipsisRadius, palette.border2, 1);
}
