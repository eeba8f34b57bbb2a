#include "file_flash_transfer_history_list_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

#include "file_flash_transfer_model.h"
#include "file_flash_transfer_notifier.h"
#include "file_transfer_progress_widget.h"
#include "flash_transfer_shadow.h"
#include "pexa_theme_function.h"

namespace {

constexpr int kShadow = 14;  // room for the blur of the shadows
constexpr int kBoxRadius = 8;
constexpr int kRowRadius = 6;
constexpr int kBoxPadding = 4;
constexpr int kStateGlyphSize = 12;

constexpr int kWaitingGlyph = 58966;
constexpr int kRetryGlyph = 59086;
constexpr int kOtherGlyph = 59261;


// One file: its name cut to one line and, at the right end, its state's glyph.
class HistoryRow final : public QWidget {
 public:
  HistoryRow(const FileFlashTransferHistoryListWidget::Entry& file,
             std::function<void(const FileFlashTransferHistoryListWidget::Entry&)> onAction, QWidget* parent)
      : QWidget(parent), _name(file->file.fileName) {
    setAttribute(Qt::WA_Hover);
    setFixedHeight(FileFlashTransferHistoryListWidget::kRowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    _label = new QLabel(this);
    _label->setTextFormat(Qt::PlainText);
    _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _label->setAccessibleName(_name);
    QFont font = _label->font();
    font.setPixelSize(12);
    _label->setFont(font);
    row->addWidget(_label, 1);
    const int glyph = FileFlashTransferHistoryListWidget::glyphFor(file);
    if (glyph == 0) {
      // A completed file: the room of a glyph, nothing to click.
      row->addSpacing(kStateGlyphSize);
      return;
    }
    const std::weak_ptr<FileFlashTransferProgressModel> weak = file;
    _glyph = new TransferGlyphButton({.glyph = glyph,
                                      .glyphSize = kStateGlyphSize,
                                      .box = {kStateGlyphSize, kStateGlyphSize},
                                      .onTap =
                                          [weak, onAction] {
                                            const auto tapped = weak.lock();
                                            if (tapped && onAction) onAction(tapped);
                                          }},
                                     this);
    _glyph->setObjectName(QStringLiteral("historyRowGlyph"));
    _glyph->setAttribute(Qt::WA_Hover);
    _glyph->installEventFilter(this);
    row->addWidget(_glyph);
  }
  TransferGlyphButton* glyph() const { return _glyph; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == _glyph && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
      TransferGlyphButton::Options options = _glyph->options();
      options.color = event->type() == QEvent::Enter
                          ? std::optional<QColor>(QColor::fromRgba(FileFlashTransferHistoryListWidget::kGlyphHoverColor))
                          : std::nullopt;
      _glyph->setOptions(std::move(options));
    }
    return QWidget::eventFilter(watched, event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    _label->setText(_label->fontMetrics().elidedText(_name, Qt::ElideRight, std::max(0, _label->width())));
  }
  void paintEvent(QPaintEvent*) override {
    if (!underMouse()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::currentTheme().fill2);
    painter.drawRoundedRect(QRectF(rect()), kRowRadius, kRowRadius);
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return QWidget::event(event);
  }

 private:
  QString _name;
  QLabel* _label = nullptr;
  TransferGlyphButton* _glyph = nullptr;
};

}  // namespace

FileFlashTransferHistoryListWidget::FileFlashTransferHistoryListWidget(FileTransferInfoType kind, Callbacks callbacks,
                                                                       QWidget* parent)
    : QWidget(parent), _kind(kind), _callbacks(std::move(callbacks)) {
  setAttribute(Qt::WA_Hover);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(kShadow, kShadow + kBoxPadding, kShadow, kShadow + kBoxPadding);
  frame->setSpacing(0);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->viewport()->setAutoFillBackground(false);
  _content = new QWidget(_scroll);
  _content->setAutoFillBackground(false);
  _rows = new QVBoxLayout(_content);
  _rows->setContentsMargins(12, 0, 12, 0);
  _rows->setSpacing(0);
  _scroll->setWidget(_content);
  frame->addWidget(_scroll);
  rebuild();
}

void FileFlashTransferHistoryListWidget::followNotifier(FileFlashTransferNotifier* notifier) {
  if (notifier == nullptr) return;
  const QPointer<FileFlashTransferNotifier> followed(notifier);
  const auto list = [this, followed] {
    if (!followed) return;
    if (_kind == FileTransferInfoType::completed) {
      setFiles(followed->completeTransferFiles());
    } else {
      setFiles(followed->waitTransferFiles() + followed->failedTransferFiles());
    }
  };
  connect(notifier, &FileFlashTransferNotifier::changed, this, list);
  list();
}

void FileFlashTransferHistoryListWidget::setFiles(QList<Entry> files) {
  // The rows are made again only when the files or their states changed.
  const auto same = [&] {
    if (files.size() != _files.size()) return false;
    for (qsizetype at = 0; at < files.size(); ++at) {
      if (files.at(at) != _files.at(at)) return false;
    }
    return true;
  };
  QList<int> glyphs;
  for (const Entry& file : files) glyphs << glyphFor(file);
  QList<int> shown;
  for (int row = 0; row < _rows->count(); ++row) {
    auto* made = static_cast<HistoryRow*>(_rows->itemAt(row)->widget());
    shown << (made != nullptr && made->glyph() != nullptr ? made->glyph()->options().glyph : 0);
  }
  if (same() && glyphs == shown) return;
  _files = std::move(files);
  rebuild();
}

int FileFlashTransferHistoryListWidget::glyphFor(const Entry& file) {
  if (!file) return 0;
  switch (file->transferState) {
    case FileTransferState::transferred: return 0;
    case FileTransferState::waiting:
    case FileTransferState::transferring: return kWaitingGlyph;
    case FileTransferState::failed: return kRetryGlyph;
    default: return kOtherGlyph;
  }
}

QWidget* FileFlashTransferHistoryListWidget::glyphOfRow(int row) const {
  if (row < 0 || row >= _rows->count()) return nullptr;
  auto* made = static_cast<HistoryRow*>(_rows->itemAt(row)->widget());
  return made != nullptr ? made->glyph() : nullptr;
}

QRect FileFlashTransferHistoryListWidget::boxRect() const { return rect().adjusted(kShadow, kShadow, -kShadow, -kShadow); }

void FileFlashTransferHistoryListWidget::rebuild() {
  while (QLayoutItem* item = _rows->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const Entry& file : std::as_const(_files)) {
    if (file) _rows->addWidget(new HistoryRow(file, _callbacks.onRowAction, _content));
  }
  // Only the height the rows need, up to the box's; beyond it the list scrolls.
  const int rowsHeight = int(_rows->count()) * kRowHeight;
  const int listHeight = std::min(rowsHeight, kMaxHeight - 2 * kBoxPadding);
  _scroll->setFixedHeight(listHeight);
  setFixedSize(kMaxWidth + 2 * kShadow, listHeight + 2 * kBoxPadding + 2 * kShadow);
}

void FileFlashTransferHistoryListWidget::enterEvent(QEnterEvent* event) {
  if (_callbacks.onPointerEnter) _callbacks.onPointerEnter();
  QWidget::enterEvent(event);
}

void FileFlashTransferHistoryListWidget::leaveEvent(QEvent* event) {
  if (_callbacks.onPointerExit) _callbacks.onPointerExit();
  QWidget::leaveEvent(event);
}

void FileFlashTransferHistoryListWidget::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  paintFlashTransferShadow(painter, box, {4, 4}, 0.05 * 2, kBoxRadius);
  paintFlashTransferShadow(painter, box, {0, 4}, 0.01 * 2, kBoxRadius);
  painter.setPen(QPen(theme.grey2, 1));
  painter.setBrush(theme.bg4);
  painter.drawRoundedRect(box, kBoxRadius, kBoxRadius);
}
