#include "file_transfer_status_widget.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <utility>

#include "app_localizations.h"
#include "date_size_extensions.h"
#include "file_icon_widget.h"
#include "file_transfer_progress_widget.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "transfer_commands.h"
#include "transfer_queue.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kStatusBlue = 0xFF3773F5;
constexpr int kStatusSidePadding = 16;
constexpr int kStatusButtonBox = 36;

QFont statusFont(const QWidget* widget, int size) {
  QFont font = widget->font();
  font.setPixelSize(size);
  return font;
}

}  // namespace

const QString FileTransferStatusWidget::kTrackAction = u"传输进度"_s;

FileTransferStatusWidget::FileTransferStatusWidget(Options options, FileTransferViewParts parts, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _parts(std::move(parts)) {
  setObjectName(u"fileTransferStatus"_s);
  setFixedHeight(kHeight);
  _icon = new FileIconWidget({.iconCache = _parts.iconCache}, this);
  _bar = new FileTransferProgressWidget({}, this);
  _pauseResume = new TransferGlyphButton({.box = {kStatusButtonBox, kStatusButtonBox}}, this);
  _pauseResume->setObjectName(u"statusPauseResume"_s);
  _cancel = new TransferGlyphButton({.glyph = FileTransferListWidget::kCancelGlyph, .glyphSize = 13,
                                     .box = {kStatusButtonBox, kStatusButtonBox}},
                                    this);
  _cancel->setObjectName(u"statusCancel"_s);
  _openList = new TransferGlyphButton({.glyph = kOpenListGlyph,
                                       .glyphSize = 16,
                                       .box = {kStatusButtonBox, kStatusButtonBox},
                                       .turn = 180,
                                       .onTap =
                                           [this] {
                                             track(u"展开传输列表"_s);
                                             if (_options.onOpenList) _options.onOpenList();
                                           }},
                                      this);
  _openList->setObjectName(u"statusOpenList"_s);
  if (_parts.queue != nullptr) connect(_parts.queue, &TransferQueue::changed, this, &FileTransferStatusWidget::rebuild);
  rebuild();
}

void FileTransferStatusWidget::track(const QString& value) const {
  if (_parts.track) {
    _parts.track(kTrackAction, value);
  } else {
    trackRemoteFileEvent(kTrackAction, value);
  }
}

bool FileTransferStatusWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::Resize) place();
  return QWidget::eventFilter(watched, event);
}

void FileTransferStatusWidget::rebuild() {
  _item = _parts.queue != nullptr ? _parts.queue->showTransferItem() : nullptr;
  if (!_item) {
    setVisible(false);
    return;
  }
  // The page refreshes the receiving pane from here: this runs on every rebuild, first.
  if (_options.onShownItem) _options.onShownItem(_item);
  const AppLocalizations& texts = getLocalizations(this);
  const FileTransferState state = _item->transferState.value_or(FileTransferState::waiting);
  const bool upload = _item->transferType != FileTransferType::download;
  const bool done = _item->isDone();
  _fileName = _item->getFileName();
  _size.clear();
  _status.clear();
  if (state == FileTransferState::transferred) {
    const bool folder = _item->fileItem && _item->fileItem->isDir;
    _size = folder ? QString() : ExtensionSpaceSizeOnInt::formatSpaceSize(_item->fileSize(), 2);
    _status = upload ? texts.fileSentFromSelf() : texts.fileReceivedFromOther();
  } else if (state == FileTransferState::canceled) {
    _status = texts.cancelTransfer();
  } else if (state == FileTransferState::failed) {
    _status = upload ? texts.transferFailed() : texts.receiveFailed();
    if (!_item->failureReason.isEmpty()) _status += u"\uFF1A"_s + _item->failureReason;
  }
  _showProgress = !done;
  _turn = upload ? 180 : 0;
  _speed.clear();
  _remaining.clear();
  _paused.clear();
  if (state == FileTransferState::transferring) {
    _speed = _item->speedString() + u"/s"_s;
    _remaining = u"("_s + texts.timeRemaining() + u"\uFF1A"_s + _item->timeRemaining() + u")"_s;
  } else if (state == FileTransferState::paused) {
    _paused = texts.pausedTransfer();
  }
  const PexaThemeExtension& palette = vn::kit::theme(this);
  _icon->setOptions({.isLocal = upload, .useDropScope = false, .fileItem = _item->fileItem, .iconCache = _parts.iconCache});
  _bar->setVisible(_showProgress);
  _bar->setOptions({.progress = _item->progress,
                    .color = state == FileTransferState::paused ? palette.text4 : QColor::fromRgba(kStatusBlue)});
  const bool paused = state == FileTransferState::paused;
  const std::weak_ptr<FileTransferItem> weak = _item;
  _pauseResume->setVisible(_showProgress);
  _cancel->setVisible(_showProgress);
  _pauseResume->setOptions({.glyph = paused ? FileTransferListWidget::kStartAllGlyph : FileTransferListWidget::kPauseGlyph,
                            .glyphSize = 16,
                            .box = {kStatusButtonBox, kStatusButtonBox},
                            .onTap = [this, weak] {
                              const FileTransferItem::Ptr tapped = weak.lock();
                              if (!tapped || _parts.commands == nullptr) return;
                              // The commands change the state only once the file service has answered.
                              const bool wasPaused = tapped->isPaused();
                              if (wasPaused) {
                                _parts.commands->resume(tapped);
                              } else {
                                _parts.commands->pause(tapped);
                              }
                              track(wasPaused ? u"开始"_s : u"暂停"_s);
                            }});
  TransferGlyphButton::Options cancel = _cancel->options();
  cancel.onTap = [this, weak] {
    const FileTransferItem::Ptr tapped = weak.lock();
    if (!tapped || _parts.commands == nullptr) return;
    [[maybe_unused]] QCoro::Task<bool> canceling = _parts.commands->cancel(tapped);
    track(u"取消"_s);
  };
  _cancel->setOptions(std::move(cancel));
  setVisible(true);
  place();
  update();
}

QColor FileTransferStatusWidget::directionColor() const {
  if (_item && _item->isPaused()) return vn::kit::theme(this).text3;
  return QColor::fromRgba(kStatusBlue);
}

void FileTransferStatusWidget::place() {
  if (window() != nullptr && window() != this) window()->installEventFilter(this);
  const double windowWidth = window() != nullptr ? window()->width() : width();
  // Right to left: the buttons, then the progress part; the file part takes what is left.
  double right = width() - kStatusSidePadding;
  _openList->move(int(right) - kStatusButtonBox, (height() - kStatusButtonBox) / 2);
  right -= kStatusButtonBox;
  if (!_cancel->isHidden()) {
    _cancel->move(int(right) - kStatusButtonBox, (height() - kStatusButtonBox) / 2);
    right -= kStatusButtonBox;
    _pauseResume->move(int(right) - kStatusButtonBox, (height() - kStatusButtonBox) / 2);
    right -= kStatusButtonBox;
  }
  right -= 12 + 16;
  _glyphBox = {};
  _speedBox = {};
  _remainingBox = {};
  _pausedBox = {};
  double progressLeft = right;
  if (_showProgress) {
    const double barWidth = windowWidth < kNarrowWindow ? kNarrowBar : kWideBar;
    double extra = 0;
    if (!_speed.isEmpty()) extra = 80 + 4 + 120;
    if (!_paused.isEmpty()) extra = 200;
    progressLeft = right - extra - 10 - barWidth - 10 - 16 - 8;
    double x = progressLeft + 8;
    _glyphBox = QRectF(x, (height() - 16) / 2.0, 16, 16);
    x += 16 + 10;
    _bar->setGeometry(int(x), (height() - FileTransferProgressWidget::kHeight) / 2, int(barWidth),
                      FileTransferProgressWidget::kHeight);
    x += barWidth + 10;
    if (!_speed.isEmpty()) {
      _speedBox = QRectF(x, 0, 80, height());
      _remainingBox = QRectF(x + 80 + 4, 0, 120, height());
    }
    if (!_paused.isEmpty()) _pausedBox = QRectF(x, 0, 200, height());
  }
  const double fileRight = progressLeft - 24;
  const QSize iconSize = _icon->sizeHint();
  _icon->setGeometry(kStatusSidePadding, (height() - iconSize.height()) / 2, iconSize.width(), iconSize.height());
  const double nameLeft = kStatusSidePadding + iconSize.width() + 8;
  const QFontMetricsF metrics(statusFont(this, 12));
  double tail = 0;
  const double sizeWidth = _size.isEmpty() ? 0 : metrics.horizontalAdvance(_size) + 1;
  const double statusWidth = _status.isEmpty() ? 0 : metrics.horizontalAdvance(_status) + 1;
  if (!_item || _item->transferState == FileTransferState::transferred) tail += 20 + sizeWidth;
  if (!_status.isEmpty()) tail += 20 + statusWidth;
  const double nameWidth = std::max(0.0, std::min(metrics.horizontalAdvance(_fileName) + 1, fileRight - nameLeft - tail));
  _nameBox = QRectF(nameLeft, 0, nameWidth, height());
  double x = _nameBox.right();
  _sizeBox = {};
  _statusBox = {};
  if (_item && _item->transferState == FileTransferState::transferred) {
    _sizeBox = QRectF(x + 20, 0, sizeWidth, height());
    x = _sizeBox.right();
  }
  if (!_status.isEmpty()) _statusBox = QRectF(x + 20, 0, std::max(0.0, std::min(statusWidth, fileRight - x - 20)), height());
}

void FileTransferStatusWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void FileTransferStatusWidget::paintEvent(QPaintEvent*) {
  if (!_item) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette.bg1);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
  const QFont small = statusFont(this, 12);
  const QFontMetricsF smallMetrics(small);
  painter.setFont(small);
  painter.setPen(palette.text1);
  painter.drawText(_nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                   smallMetrics.elidedText(_fileName, Qt::ElideRight, _nameBox.width()));
  if (!_size.isEmpty()) painter.drawText(_sizeBox, Qt::AlignLeft | Qt::AlignVCenter, _size);
  painter.setPen(palette.text3);
  if (!_status.isEmpty()) {
    painter.drawText(_statusBox, Qt::AlignLeft | Qt::AlignVCenter,
                     smallMetrics.elidedText(_status, Qt::ElideRight, _statusBox.width()));
  }
  if (!_paused.isEmpty()) painter.drawText(_pausedBox, Qt::AlignCenter, _paused);
  if (_showProgress) {
    painter.save();
    painter.translate(_glyphBox.center());
    painter.rotate(_turn);
    painter.translate(-_glyphBox.center());
    PexaIconFonts::paint(painter, _glyphBox, PexaIconData(kDirectionGlyph), directionColor());
    painter.restore();
  }
  if (_speed.isEmpty()) return;
  const QFont large = statusFont(this, 14);
  const QFontMetricsF largeMetrics(large);
  painter.setFont(large);
  painter.setPen(QColor::fromRgba(kStatusBlue));
  painter.drawText(_speedBox, Qt::AlignRight | Qt::AlignVCenter, largeMetrics.elidedText(_speed, Qt::ElideLeft, 80));
  painter.setPen(palette.text1);
  painter.drawText(_remainingBox, Qt::AlignLeft | Qt::AlignVCenter,
                   largeMetrics.elidedText(_remaining, Qt::ElideRight, _remainingBox.width()));
}
