/*
 * Shows hosts as a scrolling list of compact rows and reports taps, long presses, right clicks and
 * detail requests through a set of callbacks. Rows are made in batches: one at construction, then
 * more when the scroll position nears the end or the widget becomes taller than its rows. A row
 * holds a shared pointer to its host and its own copy of the callbacks, and reads the host's texts
 * once, when it is built. The glyph and text labels let the mouse through, so the row handles
 * those presses itself, while the more button keeps its own.
 */
#include "device_list_compact_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "device_tag_widgets.h"
#include "host_system_glyph.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace device_compact {
namespace {

const QColor kOnline = QColor::fromRgba(0xFF00B42A);
// The top byte is the alpha, which fromRgba honours; 0x80 of 0xFF is about half opacity.
const QColor kOffline = QColor::fromRgba(0x80808080);
const QColor kBlue = QColor::fromRgba(0xFF3773F5);
constexpr int kCircle = 32;
constexpr int kMoreBox = 40;

// The system glyph at 16 px in a bordered 32 px circle.
class GlyphCircle final : public QWidget {
 public:
  GlyphCircle(const VNHost& host, QWidget* parent) : QWidget(parent) {
    setFixedSize(kCircle, kCircle);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* glyph = new HostSystemGlyph(VNHostViewModelExtension::osIconData(host), 16, 16,
                                      DeviceItemWidget::glyphColor(host), this);
    glyph->setObjectName(u"systemGlyph"_s);
    glyph->move((kCircle - 16) / 2, (kCircle - 16) / 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    painter.setPen(QPen(colors.border2, 1));
    painter.setBrush(colors.bg2);
    // A pen is centred on its path, so the half-pixel inset keeps the 1 px outline whole: a path
    // from 0.5 to 31.5 is inked from 0 to 32.
    painter.drawEllipse(QRectF(0.5, 0.5, kCircle - 1, kCircle - 1));
  }
};

// "本机" in blue inside a blue frame, 28 px wide.
class OwnerTag final : public QWidget {
 public:
  explicit OwnerTag(QWidget* parent) : QWidget(parent), _text(getLocalizations(parent).localHost()) {
    setObjectName(u"ownerTag"_s);
    // 28 px holds the two Chinese characters; a longer text widens the tag instead of being cut.
    QFont font = this->font();
    font.setPixelSize(10);
    setFont(font);
    // The width is measured with the font set just above, so the order matters. A text 40 px wide
    // gives a tag of 48 px, and one of 20 px or less stays at 28.
    setFixedSize(qMax(28, fontMetrics().horizontalAdvance(_text) + 8), 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QString& text() const { return _text; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kBlue, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 4, 4);
    painter.drawText(rect(), Qt::AlignCenter, _text);
  }

 private:
  QString _text;
};

// The more glyph drawn as three dots, a quarter turn from the row's axis (so standing upright).
class MoreButton final : public QWidget {
 public:
  MoreButton(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(u"moreButton"_s);
    setFixedSize(kMoreBox, kMoreBox);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Accepting the press keeps it from travelling up to the row, which would start its long-press
  // timer.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    // Letting go outside the box gives the tap up.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // The dots are laid out along x at -5, 0 and 5 around the centre; the turn puts them at
    // heights 15, 20 and 25 of the 40 px box.
    painter.rotate(90);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).text2);
    for (int i = -1; i <= 1; ++i) painter.drawEllipse(QPointF(i * 5.0, 0), 1.6, 1.6);
  }

 private:
  std::function<void()> _onTap;
};

// The text cut with an ellipsis to the label's width whenever it is laid out.
class ElidingLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  // Measured from the full text, not the cut one. Otherwise a label that was once shortened would
  // ask for the short width and never grow back.
  QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(_full) + 1, QLabel::sizeHint().height()}; }
  // A zero minimum lets the layout squeeze a long name instead of widening the row.
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
  void setFullText(const QString& text) {
    _full = text;
    refit();
  }
  const QString& fullText() const { return _full; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    refit();
  }

 private:
  // QLabel's own text holds the cut form, so callers that need the whole text must use fullText.
  void refit() { QLabel::setText(fontMetrics().elidedText(_full, Qt::ElideRight, qMax(0, width()))); }
  QString _full;
};

ElidingLabel* lineLabel(const QString& name, const QString& text, int pixels, const QColor& color, QWidget* parent) {
  auto* label = new ElidingLabel(parent);
  label->setObjectName(name);
  // Host names and descriptions are free text; without this, QLabel could take something like <b>
  // in them for markup.
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(pixels);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->setMinimumWidth(0);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Comes after the font is set, because the cut is measured with it.
  label->setFullText(text);
  return label;
}

}  // namespace

QColor DeviceItemWidget::glyphColor(const VNHost& host) {
  return host.isOnline() || host.fcStateInfo.has_value() ? kOnline : kOffline;
}

DeviceItemWidget::DeviceItemWidget(std::shared_ptr<VNHost> host, DeviceListHandlers handlers, bool showMoreButton,
                                   bool hoverRows, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _handlers(std::move(handlers)), _hoverRows(hoverRows) {
  setObjectName(u"DeviceItemWidget"_s);
  setMinimumHeight(kMinHeight);
  setAttribute(Qt::WA_Hover, hoverRows);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, showMoreButton ? 8 : 16, 8);
  row->setSpacing(0);
  // A null host leaves an empty row that keeps its minimum height and has no more button.
  if (!_host) return;
  const PexaThemeExtension& colors = vn::kit::theme(parent);

  row->addWidget(new GlyphCircle(*_host, this), 0, Qt::AlignVCenter);
  row->addSpacing(8);

  auto* column = new QVBoxLayout();
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);
  auto* firstLine = new QHBoxLayout();
  firstLine->setSpacing(0);
  const QString name =
      _host->fcStateInfo.has_value() ? VNHostViewModelExtension::showFastcode(*_host) : _host->name();
  firstLine->addWidget(lineLabel(u"hostName"_s, name, 14, colors.text1, this));
  if (_host->isSelfClient()) {
    firstLine->addSpacing(4);
    firstLine->addWidget(new OwnerTag(this));
  }
  if (_host->isMobGranted.value_or(false)) firstLine->addWidget(new GrantedDeviceTagWidget(this));
  // The stretch follows the tags, so they sit right beside the name instead of at the far edge.
  firstLine->addStretch(1);
  column->addLayout(firstLine);
  const QString description = _host->description();
  if (!description.isEmpty()) column->addWidget(lineLabel(u"description"_s, description, 12, colors.text2, this));
  row->addLayout(column, 1);

  if (showMoreButton) {
    row->addSpacing(8);
    // The button is a child of this row and cannot outlive it, so capturing this is enough.
    _more = new MoreButton(
        [this] {
          if (_handlers.onDetail) _handlers.onDetail(_host);
        },
        this);
    row->addWidget(_more, 0, Qt::AlignVCenter);
  }
}

DeviceItemWidget::~DeviceItemWidget() = default;

void DeviceItemWidget::enterEvent(QEnterEvent* event) {
  if (_hoverRows) {
    _hovered = true;
    update();
  }
  QWidget::enterEvent(event);
}

void DeviceItemWidget::leaveEvent(QEvent* event) {
  _hovered = false;
  update();
  QWidget::leaveEvent(event);
}

void DeviceItemWidget::mousePressEvent(QMouseEvent* event) {
  _longPressed = false;
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->globalPosition().toPoint();
  // The position is copied because the event no longer exists when the timer fires. The row owns
  // the timer, and a new press replaces it.
  _longPress = vn::toolkit::singleShot(kLongPressMs, [this, at] {
    _longPressed = true;
    if (_handlers.onLongPress) _handlers.onLongPress(_host, at);
  });
}

// One left press ends as a tap or as a long press, not both: let go after 300 ms, the timer is
// cancelled and onTap runs; after 700 ms the timer has fired and set _longPressed, which blocks
// the tap. A release outside the row reports nothing.
void DeviceItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (_longPress) _longPress->cancel();
  const bool inside = rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton && inside && !_longPressed) {
    if (_handlers.onTap) _handlers.onTap(_host);
  } else if (event->button() == Qt::RightButton && inside) {
    if (_handlers.onSecondaryTap) _handlers.onSecondaryTap(_host, event->globalPosition().toPoint());
  }
  _longPressed = false;
}

void DeviceItemWidget::paintEvent(QPaintEvent*) {
  if (!_hovered) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(vn::kit::theme(this).primaryLight);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

DeviceListWidget::DeviceListWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"CompactDeviceListWidget"_s);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(_scroll);
  content->setAutoFillBackground(false);
  _scroll->viewport()->setAutoFillBackground(false);
  _column = new QVBoxLayout(content);
  _column->setContentsMargins(8, 0, 8, 0);
  _column->setSpacing(0);
  // This stretch stays the last item of the layout; buildMore inserts rows ahead of it, which
  // keeps a short list at the top.
  _column->addStretch(1);
  _scroll->setWidget(content);
  content->setAutoFillBackground(false);
  outer->addWidget(_scroll);
  // More rows are made one viewport before the end: with a maximum of 1000 and a viewport of 400
  // px, from value 600 on.
  connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (value >= _scroll->verticalScrollBar()->maximum() - _scroll->viewport()->height()) buildMore();
  });
  buildMore();
}

DeviceListWidget::~DeviceListWidget() = default;

// The number of rows built is also the index of the next host. 45 hosts give 20, 40 and then 45
// rows, and further calls add nothing.
void DeviceListWidget::buildMore() {
  const int total = static_cast<int>(_options.hosts.size());
  const int until = qMin(total, static_cast<int>(_rows.size()) + kBatch);
  for (int i = static_cast<int>(_rows.size()); i < until; ++i) {
    auto* row = new DeviceItemWidget(_options.hosts.at(i), _options.handlers, _options.showMoreButton,
                                     _options.hoverRows, _scroll->widget());
    _column->insertWidget(_column->count() - 1, row);
    _rows.append(row);
  }
}

// Rows are counted at their minimum height. At 1400 px, 20 rows cover only 1120, so a second batch
// is built and 40 rows cover 2240. Without this, rows that do not fill the view would leave
// nothing to scroll, and the scroll handler would never ask for more. The loop ends because
// buildMore adds at least one row while hosts remain.
void DeviceListWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A tall list shows more than one batch at once.
  while (_rows.size() < _options.hosts.size() && _rows.size() * DeviceItemWidget::kMinHeight < height()) buildMore();
}

}  // namespace device_compact
