#include "file_transfer_list_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app_localizations.h"
#include "date_size_extensions.h"
#include "file_icon_widget.h"
#include "file_system_cursor.h"
#include "file_transfer_progress_widget.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "transfer_commands.h"
#include "transfer_queue.h"
#include "truncate_tooltip_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kBlue = 0xFF3773F5;
constexpr QRgb kGreen = 0xFF00B42A;
constexpr QRgb kHeaderGrey = 0xFF7C7D80;
constexpr int kRowTextSize = 14;
constexpr int kStatusTextSize = 12;
constexpr int kHeaderTextSize = 12;
constexpr int kDividerArea = 4;
constexpr int kCellPadding = 8;

QFont pixelFont(const QWidget* widget, int size, QFont::Weight weight = QFont::Normal) {
  QFont font = widget->font();
  font.setPixelSize(size);
  font.setWeight(weight);
  return font;
}

bool canPauseOrResume(const FileTransferItem& item) {
  return item.transferState == FileTransferState::transferring || item.transferState == FileTransferState::waiting ||
         item.transferState == FileTransferState::paused;
}

bool isUpload(const FileTransferItem& item) { return item.transferType != FileTransferType::download; }

}  // namespace

// ---- columns

bool TransferListColumns::layout(double available) {
  double delta = available - lastLayoutWidth;
  if (std::abs(delta) <= 1) return false;
  if (lastLayoutWidth == 0) delta -= kOperateWidth;
  lastLayoutWidth = available;
  for (int column = 0; column < count; ++column) widths[column] += delta * kShares[column];
  return true;
}

bool TransferListColumns::resizeDivider(int divider, double dx) {
  if (divider < 0 || divider >= count - 1 || dx == 0) return false;
  const double left = widths[divider];
  const double right = widths[divider + 1];
  const double minLeft = kMinimums[divider];
  const double minRight = kMinimums[divider + 1];
  if (dx > 0 && right <= minRight) {
    canShrinkRight = false;
    return false;
  }
  if (dx < 0 && left <= minLeft) {
    canShrinkLeft = false;
    return false;
  }
  double step = dx;
  if (left + dx <= minLeft + 0.5) {
    step = minLeft - left;
  } else if (right - dx <= minRight + 0.5) {
    step = right - minRight;
  }
  const double newLeft = left + step;
  const double newRight = right - step;
  canShrinkLeft = newLeft >= minLeft + 1;
  canShrinkRight = newRight >= minRight + 1;
  if (!(newLeft > minLeft && newRight > minRight)) return false;
  widths[divider] = newLeft;
  widths[divider + 1] = newRight;
  return true;
}

QString TransferListColumns::dragCursorKind() const {
  if (canShrinkLeft && canShrinkRight) return u"resizeLeftRight"_s;
  if (canShrinkLeft) return u"resizeLeft"_s;
  if (canShrinkRight) return u"resizeRight"_s;
  return u"basic"_s;
}

// ---- file info cell

TransferListItemFileInfo::TransferListItemFileInfo(FileIconCache* iconCache, QWidget* parent)
    : QWidget(parent), _iconCache(iconCache) {
  _icon = new FileIconWidget({.iconCache = iconCache}, this);
  _name = new TruncateTooltipText({.text = {}, .style = {.size = kRowTextSize}}, this);
}

void TransferListItemFileInfo::setItem(const FileTransferItem::Ptr& item) {
  _icon->setOptions({.isLocal = item && isUpload(*item),
                     .useDropScope = false,
                     .fileItem = item ? item->fileItem : nullptr,
                     .iconCache = _iconCache});
  _name->setOptions({.text = item ? item->fileName.value_or(QString()) : QString(), .style = {.size = kRowTextSize}});
  resizeEvent(nullptr);
}

void TransferListItemFileInfo::resizeEvent(QResizeEvent*) {
  const QSize iconSize = _icon->sizeHint();
  _icon->setGeometry(0, (height() - iconSize.height()) / 2, iconSize.width(), iconSize.height());
  const int nameLeft = iconSize.width() + kCellPadding;
  const int nameHeight = _name->sizeHint().height();
  _name->setGeometry(nameLeft, (height() - nameHeight) / 2, std::max(0, width() - nameLeft), nameHeight);
}

// ---- status cell

TransferListItemStatus::TransferListItemStatus(QWidget* parent) : QWidget(parent) {
  _bar = new FileTransferProgressWidget({}, this);
}

void TransferListItemStatus::setItem(const FileTransferItem::Ptr& item) {
  _item = item;
  const AppLocalizations& texts = getLocalizations(this);
  const FileTransferState state = item && item->transferState ? *item->transferState : FileTransferState::waiting;
  const bool download = item && !isUpload(*item);
  _glyph = state == FileTransferState::canceled || state == FileTransferState::failed ? kStoppedGlyph : kGlyph;
  _turn = _glyph == kGlyph && download ? 180 : 0;
  _remaining.clear();
  switch (state) {
    case FileTransferState::transferring:
      _status = (item ? item->speedString() : QString()) + u"/s"_s;
      _remaining = u"("_s + texts.timeRemaining() + u"\uFF1A"_s + (item ? item->timeRemaining() : QString()) + u")"_s;
      break;
    case FileTransferState::waiting: _status = texts.waitingTransfer(); break;
    case FileTransferState::paused: _status = texts.pausedTransfer(); break;
    case FileTransferState::transferred:
      _status = download ? texts.fileReceivedFromOther() : texts.fileSentFromSelf();
      break;
    case FileTransferState::canceled: _status = texts.cancelTransfer(); break;
    case FileTransferState::failed:
      _status = download ? texts.receiveFailed() : texts.transferFailed();
      if (item && !item->failureReason.isEmpty()) _status += u"\uFF1A"_s + item->failureReason;
      break;
  }
  const bool done = item && item->isDone();
  _bar->setVisible(!done);
  if (!done) {
    const PexaThemeExtension& palette = vn::kit::theme(this);
    _bar->setOptions({.progress = item ? item->progress : 0,
                      .color = state == FileTransferState::paused ? palette.text4 : QColor::fromRgba(kBlue)});
  }
  resizeEvent(nullptr);
  update();
}

QColor TransferListItemStatus::glyphColor() const {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  const std::optional<FileTransferState> state = _item ? _item->transferState : std::nullopt;
  if (!state || *state == FileTransferState::transferring || *state == FileTransferState::waiting) {
    return QColor::fromRgba(kBlue);
  }
  if (*state == FileTransferState::transferred) {
    QColor green = QColor::fromRgba(kGreen);
    green.setAlphaF(0.3f);
    return green;
  }
  return palette.text3;
}

QColor TransferListItemStatus::statusColor() const {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  const std::optional<FileTransferState> state = _item ? _item->transferState : std::nullopt;
  if (state == FileTransferState::transferring) return QColor::fromRgba(kBlue);
  if (!state || *state == FileTransferState::waiting) return palette.text1;
  return palette.text3;
}

void TransferListItemStatus::resizeEvent(QResizeEvent*) {
  const int left = 16 + 8;
  _bar->setGeometry(left, height() / 2 - FileTransferProgressWidget::kHeight - 2, std::max(0, width() - left - 8),
                    FileTransferProgressWidget::kHeight);
}

void TransferListItemStatus::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF square(0, (height() - 16) / 2.0, 16, 16);
  painter.save();
  if (_turn != 0) {
    painter.translate(square.center());
    painter.rotate(_turn);
    painter.translate(-square.center());
  }
  PexaIconFonts::paint(painter, square, PexaIconData(_glyph), glyphColor());
  painter.restore();
  const bool withBar = _bar->isVisible();
  const double left = 16 + 8;
  const QFont font = pixelFont(this, kStatusTextSize);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const QRectF line(left, withBar ? height() / 2.0 + 1 : (height() - metrics.height()) / 2.0, width() - left,
                    metrics.height());
  painter.setPen(statusColor());
  const QString status = metrics.elidedText(_status, Qt::ElideRight, line.width());
  painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, status);
  if (_remaining.isEmpty()) return;
  const double after = line.left() + metrics.horizontalAdvance(status) + 6;
  painter.setPen(QColor::fromRgba(kBlue));
  const QRectF rest(after, line.top(), std::max(0.0, line.right() - after), line.height());
  painter.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(_remaining, Qt::ElideRight, rest.width()));
}

// ---- row

FileTransferListRow::FileTransferListRow(const FileTransferViewParts& parts, QWidget* parent)
    : QWidget(parent), _parts(parts) {
  setFixedHeight(kHeight);
  _fileInfo = new TransferListItemFileInfo(parts.iconCache, this);
  _status = new TransferListItemStatus(this);
  _pauseResume = new TransferGlyphButton({}, this);
  _cancelDelete = new TransferGlyphButton({}, this);
}

QString FileTransferListRow::shownKey() const {
  if (!_item) return {};
  return QString::number(int(_item->transferState.value_or(FileTransferState::waiting))) + u'|' +
         QString::number(int(_item->transferType.value_or(FileTransferType::upload))) + u'|' +
         QString::number(_item->progress, 'g', 6) + u'|' + QString::number(_item->speed, 'g', 8) + u'|' +
         QString::number(_item->remainingSeconds) + u'|' + QString::number(_item->fileTotalSize()) + u'|' +
         QString::number(_item->lastUpdateTime) + u'|' + _item->fileName.value_or(QString()) + u'|' +
         _item->srcPath.value_or(QString()) + u'|' + _item->dstPath.value_or(QString());
}

void FileTransferListRow::setItem(const FileTransferItem::Ptr& item) {
  // Items change in place: a row whose item shows the same as before is left as it is.
  if (item == _item && item && shownKey() == _shownKey) return;
  _item = item;
  _shownKey = shownKey();
  _fileInfo->setItem(item);
  _status->setItem(item);
  const std::weak_ptr<FileTransferItem> weak = item;
  const FileTransferViewParts* parts = &_parts;
  const bool pausable = item && canPauseOrResume(*item);
  _pauseResume->setVisible(pausable);
  if (pausable) {
    _pauseResume->setOptions({.glyph = item->isPaused() ? FileTransferListWidget::kStartAllGlyph
                                                        : FileTransferListWidget::kPauseGlyph,
                              .glyphSize = 16,
                              .box = {32, 32},
                              .onTap = [weak, parts] {
                                const FileTransferItem::Ptr tapped = weak.lock();
                                if (!tapped || parts->commands == nullptr) return;
                                if (tapped->isPaused()) {
                                  parts->commands->resume(tapped);
                                } else {
                                  parts->commands->pause(tapped);
                                }
                              }});
  }
  const bool done = item && item->isDone();
  _cancelDelete->setOptions(
      {.glyph = done ? FileTransferListWidget::kDeleteGlyph : FileTransferListWidget::kCancelGlyph,
       .glyphSize = 16,
       .box = {32, 32},
       .onTap = [weak, parts, done] {
         const FileTransferItem::Ptr tapped = weak.lock();
         if (!tapped) return;
         if (done) {
           if (parts->queue != nullptr) parts->queue->deleteFileTransferRecord(tapped);
           if (parts->track) parts->track(FileTransferListWidget::kTrackAction, u"删除传输记录"_s);
         } else {
           if (parts->commands != nullptr) [[maybe_unused]] QCoro::Task<bool> canceling = parts->commands->cancel(tapped);
           if (parts->track) parts->track(FileTransferListWidget::kTrackAction, u"取消单个传输"_s);
         }
       }});
  place();
  update();
}

void FileTransferListRow::setColumns(const TransferListColumns& columns) {
  for (int column = 0; column < TransferListColumns::count; ++column) _widths[size_t(column)] = columns.shownWidth(column);
  place();
  update();
}

QRect FileTransferListRow::cellRect(int column) const {
  double left = 0;
  for (int at = 0; at < column && at < TransferListColumns::count; ++at) left += _widths[at];
  const double width = column < TransferListColumns::count ? _widths[column] : TransferListColumns::kOperateWidth;
  return QRectF(left, 0, std::max(0.0, width), height()).toAlignedRect();
}

QString FileTransferListRow::cellText(int column) const {
  if (!_item) return {};
  const bool upload = isUpload(*_item);
  switch (column) {
    case TransferListColumns::size: return ExtensionSpaceSizeOnInt::formatSpaceSize(_item->fileTotalSize(), 2);
    case TransferListColumns::localPath: return (upload ? _item->srcPath : _item->dstPath).value_or(QString());
    case TransferListColumns::remotePath: return (upload ? _item->dstPath : _item->srcPath).value_or(QString());
    case TransferListColumns::completeTime:
      return _item->transferState == FileTransferState::transferred ? _item->lastUpdateFormatTimeShort() : u"-"_s;
    default: return {};
  }
}

void FileTransferListRow::place() {
  const QRect name = cellRect(TransferListColumns::fileName).adjusted(kCellPadding, 0, -kCellPadding, 0);
  _fileInfo->setGeometry(name);
  _status->setGeometry(cellRect(TransferListColumns::status).adjusted(kCellPadding, 0, -kCellPadding, 0));
  const QRect action = cellRect(TransferListColumns::count);
  int x = action.left();
  if (!_pauseResume->isHidden()) {
    _pauseResume->move(x, (height() - _pauseResume->height()) / 2);
    x += _pauseResume->width();
  }
  _cancelDelete->move(x, (height() - _cancelDelete->height()) / 2);
}

void FileTransferListRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont font = pixelFont(this, kRowTextSize);
  painter.setFont(font);
  painter.setPen(vn::kit::theme(this).text1);
  const QFontMetricsF metrics(font);
  for (int column : {int(TransferListColumns::size), int(TransferListColumns::localPath),
                     int(TransferListColumns::remotePath), int(TransferListColumns::completeTime)}) {
    const QRectF cell = QRectF(cellRect(column)).adjusted(kCellPadding, 4, -kCellPadding, -4);
    const QString text = cellText(column);
    const bool twoLines = column == TransferListColumns::localPath || column == TransferListColumns::remotePath;
    if (twoLines && metrics.horizontalAdvance(text) > cell.width()) {
      // At most two lines: the first as much as fits, the second cut with an ellipsis.
      int fits = 0;
      while (fits < text.size() && metrics.horizontalAdvance(text.left(fits + 1)) <= cell.width()) ++fits;
      const double top = cell.center().y() - metrics.height();
      painter.drawText(QRectF(cell.left(), top, cell.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       text.left(fits));
      painter.drawText(QRectF(cell.left(), top + metrics.height(), cell.width(), metrics.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text.mid(fits), Qt::ElideRight, cell.width()));
      continue;
    }
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, cell.width()));
  }
}

// ---- column header

namespace {

// The draggable 4 px area at a column title's right edge, with its 1 × 14 line.
class TransferListDivider final : public QWidget {
 public:
  TransferListDivider(FileTransferListWidget* list, int divider, QWidget* parent)
      : QWidget(parent), _list(list), _divider(divider) {
    setFixedWidth(kDividerArea);
    setMouseTracking(true);
    setObjectName(u"transferListDivider"_s + QString::number(divider));
  }

 protected:
  void enterEvent(QEnterEvent*) override { _list->_onDividerHover(true); }
  void leaveEvent(QEvent*) override { _list->_onDividerHover(false); }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) _lastX = event->globalPosition().x();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!_lastX) return;
    const double x = event->globalPosition().x();
    const double dx = x - *_lastX;
    _lastX = x;
    _list->_onDividerDrag(_divider, dx);
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    if (!_lastX) return;
    _lastX.reset();
    _list->_onDividerDragEnd();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(QRectF((width() - 1) / 2.0, (height() - 14) / 2.0, 1, 14), vn::kit::theme(this).border2);
  }

 private:
  FileTransferListWidget* _list;
  int _divider;
  std::optional<double> _lastX;
};

class TransferListColumnHeader final : public QWidget {
 public:
  TransferListColumnHeader(const TransferListColumns& columns, QWidget* parent) : QWidget(parent), _columns(columns) {
    setObjectName(u"transferListColumnHeader"_s);
    setFixedHeight(FileTransferListWidget::kColumnHeaderHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppLocalizations& texts = getLocalizations(this);
    const QStringList titles{texts.fileName(),   texts.state(),      texts.fileSize(), texts.localPath(),
                             texts.remotePath(), texts.transferCompleteTime(), texts.operate()};
    QPainter painter(this);
    const QFont font = pixelFont(this, kHeaderTextSize);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(kHeaderGrey));
    const QFontMetricsF metrics(font);
    double left = 0;
    for (int column = 0; column <= TransferListColumns::count; ++column) {
      const double width =
          column < TransferListColumns::count ? _columns.shownWidth(column) : TransferListColumns::kOperateWidth;
      const QRectF cell(left + kCellPadding, 0, std::max(0.0, width - 2 * kCellPadding), height());
      painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(titles.value(column), Qt::ElideRight, cell.width()));
      left += width;
    }
  }

 private:
  const TransferListColumns& _columns;
};

}  // namespace

// ---- panel

const QString FileTransferListWidget::kTrackAction = u"传输进度_传输列表"_s;

FileTransferListWidget::FileTransferListWidget(Options options, FileTransferViewParts parts, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _parts(std::move(parts)) {
  setObjectName(u"fileTransferList"_s);
  setAttribute(Qt::WA_StyledBackground);
  setAutoFillBackground(true);
  if (_options.header != nullptr) _options.header->setParent(this);
  _card = new QWidget(this);
  _card->setObjectName(u"transferListCard"_s);
  const AppLocalizations& texts = getLocalizations(this);
  const auto queueButton = [this](int glyph, const QString& text) {
    return new TransferGlyphButton({.glyph = glyph, .glyphSize = 16, .box = {104, 32}, .enabled = false, .text = text},
                                   _card);
  };
  _startAll = queueButton(kStartAllGlyph, texts.startAllTasks());
  _startAll->setObjectName(u"transferStartAll"_s);
  _pauseAll = queueButton(kPauseGlyph, texts.pauseAllTasks());
  _pauseAll->setObjectName(u"transferPauseAll"_s);
  _cancelAll = queueButton(kCancelGlyph, texts.cancelAllTasks());
  _cancelAll->setObjectName(u"transferCancelAll"_s);
  _collapse = new TransferGlyphButton({.glyph = kCollapseGlyph,
                                       .glyphSize = 16,
                                       .box = {36, 28},
                                       .turn = 90,
                                       .onTap =
                                           [this] {
                                             track(u"收起传输列表"_s);
                                             if (_options.onCollapse) _options.onCollapse();
                                           }},
                                      _card);
  _collapse->setObjectName(u"transferListCollapse"_s);
  _columnHeader = new TransferListColumnHeader(_columns, _card);
  for (int divider = 0; divider < int(_dividers.size()); ++divider) {
    _dividers[size_t(divider)] = new TransferListDivider(this, divider, _columnHeader);
  }
  _scroll = new QScrollArea(_card);
  _scroll->setObjectName(u"transferListRows"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The rows stand on the card's own colour.
  _scroll->setStyleSheet(u"QScrollArea { background: transparent; }"_s);
  _scroll->viewport()->setStyleSheet(u"background: transparent;"_s);
  _rowsHost = new QWidget();
  _rowsHost->setObjectName(u"transferListRowsHost"_s);
  _rowsHost->setAutoFillBackground(false);
  _scroll->setWidget(_rowsHost);
  _scroll->setWidgetResizable(false);
  if (_parts.queue != nullptr) connect(_parts.queue, &TransferQueue::changed, this, &FileTransferListWidget::rebuild);
  rebuild();
}

FileTransferListWidget::~FileTransferListWidget() = default;

QWidget* FileTransferListWidget::divider(int column) const {
  return column >= 0 && column < int(_dividers.size()) ? _dividers[size_t(column)] : nullptr;
}

int FileTransferListWidget::rowCount() const {
  int shown = 0;
  for (FileTransferListRow* row : _rows) shown += row->isHidden() ? 0 : 1;
  return shown;
}

FileTransferListRow* FileTransferListWidget::row(int index) const {
  return index >= 0 && index < rowCount() ? _rows.at(index) : nullptr;
}

void FileTransferListWidget::track(const QString& value) const {
  if (_parts.track) {
    _parts.track(kTrackAction, value);
  } else {
    trackRemoteFileEvent(kTrackAction, value);
  }
}

void FileTransferListWidget::rebuild() {
  TransferQueue* queue = _parts.queue;
  const QList<FileTransferItem::Ptr> items = queue != nullptr ? queue->items() : QList<FileTransferItem::Ptr>();
  const auto queueTap = [this](std::function<bool()> condition, std::function<void()> run, QString value) {
    return [this, condition = std::move(condition), run = std::move(run), value = std::move(value)] {
      // The queue may have moved on since the button was drawn.
      if (!condition()) return;
      run();
      track(value);
    };
  };
  const bool canResume = queue != nullptr && queue->canResumeAll();
  const bool canPause = queue != nullptr && queue->canPauseAll();
  const bool canCancel = queue != nullptr && queue->canCancelAll();
  TransferGlyphButton::Options start = _startAll->options();
  start.enabled = canResume;
  start.onTap = canResume ? queueTap([queue] { return queue->canResumeAll(); },
                                     [this] { [[maybe_unused]] QCoro::Task<bool> t = _parts.commands->resumeAll(); },
                                     u"开始全部"_s)
                          : std::function<void()>();
  _startAll->setOptions(std::move(start));
  TransferGlyphButton::Options pause = _pauseAll->options();
  pause.enabled = canPause;
  pause.onTap = canPause ? queueTap([queue] { return queue->canPauseAll(); },
                                    [this] { [[maybe_unused]] QCoro::Task<bool> t = _parts.commands->pauseAll(); },
                                    u"暂停全部"_s)
                         : std::function<void()>();
  _pauseAll->setOptions(std::move(pause));
  TransferGlyphButton::Options cancel = _cancelAll->options();
  cancel.enabled = canCancel;
  cancel.onTap = canCancel ? queueTap([queue] { return queue->canCancelAll(); },
                                      [this] { [[maybe_unused]] QCoro::Task<bool> t = _parts.commands->cancelAll(); },
                                      u"取消全部"_s)
                           : std::function<void()>();
  _cancelAll->setOptions(std::move(cancel));

  // Rows are kept: an item's row is updated where it stands, new rows only for a longer queue.
  while (_rows.size() < items.size()) {
    auto* made = new FileTransferListRow(_parts, _rowsHost);
    made->setColumns(_columns);
    _rows.append(made);
  }
  for (int index = 0; index < _rows.size(); ++index) {
    FileTransferListRow* at = _rows.at(index);
    if (index < items.size()) {
      // Items change in place: the same entry may have moved on since the last notification.
      at->setItem(items.at(index));
      at->show();
    } else {
      at->hide();
      at->setItem(nullptr);
    }
  }
  place();
}

void FileTransferListWidget::place() {
  int top = 0;
  if (_options.header != nullptr) {
    const int headerHeight = _options.header->sizeHint().height();
    _options.header->setGeometry(0, 0, width(), headerHeight);
    top = headerHeight;
  }
  _card->setGeometry(16, top, std::max(0, width() - 32), std::max(0, height() - top - 16));
  const int inner = std::max(0, _card->width() - 2 * kCardPadding);
  int right = _card->width() - kCardPadding;
  _collapse->move(right - _collapse->width(), (kTitleHeight - _collapse->height()) / 2);
  right = _collapse->x() - 16;
  for (TransferGlyphButton* button : {_cancelAll, _pauseAll, _startAll}) {
    button->move(right - button->width(), (kTitleHeight - button->height()) / 2);
    right = button->x() - 16;
  }
  _columnHeader->setGeometry(kCardPadding, kTitleHeight, inner, kColumnHeaderHeight);
  if (_columns.layout(inner)) applyColumns();
  const int rowsTop = kTitleHeight + kColumnHeaderHeight;
  _scroll->setGeometry(kCardPadding, rowsTop, inner, std::max(0, _card->height() - rowsTop - kCardPadding));
  const int shown = rowCount();
  // The viewport takes its size only once the scroll area has laid itself out: the rows are as
  // wide as the area, less a vertical scroll bar when one is needed.
  const int rowsHeight = shown * FileTransferListRow::kHeight;
  const int bar = rowsHeight > _scroll->height() ? _scroll->verticalScrollBar()->sizeHint().width() : 0;
  _rowsHost->resize(std::max(0, _scroll->width() - bar), rowsHeight);
  for (int index = 0; index < _rows.size(); ++index) {
    _rows.at(index)->setGeometry(0, index * FileTransferListRow::kHeight, _rowsHost->width(), FileTransferListRow::kHeight);
  }
}

void FileTransferListWidget::applyColumns() {
  double left = 0;
  for (int divider = 0; divider < int(_dividers.size()); ++divider) {
    left += _columns.shownWidth(divider);
    _dividers[size_t(divider)]->setGeometry(int(std::round(left)) - kDividerArea, 0, kDividerArea,
                                            kColumnHeaderHeight);
  }
  _columnHeader->update();
  for (FileTransferListRow* at : _rows) at->setColumns(_columns);
}

void FileTransferListWidget::_onDividerDrag(int divider, double dx) {
  _dividerDragging = true;
  if (_columns.resizeDivider(divider, dx)) applyColumns();
  activateFileSystemCursor(_columns.dragCursorKind());
}

void FileTransferListWidget::_onDividerHover(bool entered) {
  _dividerHovered = entered;
  if (entered) {
    activateFileSystemCursor(u"resizeColumn"_s);
  } else if (!_dividerDragging) {
    activateFileSystemCursor(u"basic"_s);
  }
}

void FileTransferListWidget::_onDividerDragEnd() {
  _dividerDragging = false;
  if (!_dividerHovered) activateFileSystemCursor(u"basic"_s);
}

void FileTransferListWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void FileTransferListWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  painter.fillRect(rect(), palette.bg2);
  const QRectF card = QRectF(_card->geometry());
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette.bg1);
  painter.drawRoundedRect(card, 8, 8);
  painter.setPen(palette.text1);
  const QFont title = pixelFont(this, 16, QFont::Medium);
  painter.setFont(title);
  painter.drawText(QRectF(card.left() + kCardPadding, card.top(), card.width() / 2, kTitleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, getLocalizations(this).transferredList());
}
