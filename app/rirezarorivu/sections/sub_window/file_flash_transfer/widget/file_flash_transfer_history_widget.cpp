#include "file_flash_transfer_history_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "file_flash_transfer_notifier.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "pexa_theme_function.h"

namespace {

constexpr int kBarRadius = 8;

QLabel* halfText(QWidget* parent) {
  auto* label = new QLabel(parent);
  QFont font = label->font();
  font.setPixelSize(12);
  label->setFont(font);
  return label;
}

QWidget* half(QWidget* parent, int glyph, QLabel*& text, Qt::Alignment alignment, const QString& name) {
  auto* box = new QWidget(parent);
  box->setObjectName(name);
  box->setAttribute(Qt::WA_Hover);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  if (alignment & Qt::AlignRight) row->addStretch();
  row->addWidget(new GlyphIcon({PexaIconData(glyph), 16, std::nullopt,
                                [](const PexaThemeExtension& theme) { return theme.text2; }},
                               box));
  text = halfText(box);
  row->addWidget(text);
  if (alignment & Qt::AlignLeft) row->addStretch();
  return box;
}

}  // namespace

FileFlashTransferHistoryWidget::FileFlashTransferHistoryWidget(std::function<void(FileTransferInfoType)> onHoverEnter,
                                                               std::function<void(FileTransferInfoType)> onHoverExit,
                                                               QWidget* parent)
    : QWidget(parent), _onHoverEnter(std::move(onHoverEnter)), _onHoverExit(std::move(onHoverExit)) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20, 0, 20, 0);
  row->setSpacing(0);
  _waitingHalf = half(this, 0xE77C, _waitingLabel, Qt::AlignLeft, QStringLiteral("waitingHalf"));
  _completedHalf = half(this, 0xE77D, _completedLabel, Qt::AlignRight, QStringLiteral("completedHalf"));
  row->addWidget(_waitingHalf, 1);
  row->addWidget(_completedHalf, 1);
  _waitingHalf->installEventFilter(this);
  _completedHalf->installEventFilter(this);
  setTransferCounts(0, 0, 0);
}

void FileFlashTransferHistoryWidget::followNotifier(FileFlashTransferNotifier* notifier) {
  if (notifier == nullptr) return;
  const QPointer<FileFlashTransferNotifier> followed(notifier);
  const auto count = [this, followed] {
    if (followed) {
      setTransferCounts(followed->waitTransferFiles().size(), followed->failedTransferFiles().size(),
                        followed->completeTransferFiles().size());
    }
  };
  connect(notifier, &FileFlashTransferNotifier::changed, this, count);
  count();
}

void FileFlashTransferHistoryWidget::setTransferCounts(qsizetype waiting, qsizetype failed, qsizetype completed) {
  const AppLocalizations& texts = l10n();
  const qsizetype pending = waiting + failed;
  if (pending != _waitingCount) {
    _waitingCount = pending;
    _waitingLabel->setText(pending < 1 ? texts.noWaitingTransferFile() : texts.fileTransferringTip(pending));
  }
  if (completed != _completedCount) {
    _completedCount = completed;
    _completedLabel->setText(completed < 1 ? texts.noFileTransferComplete()
                                           : texts.fileTransferringCompleteTip(completed));
  }
}

void FileFlashTransferHistoryWidget::showEvent(QShowEvent* event) {
  // The look in effect when the window shows the bar.
  for (QLabel* label : {_waitingLabel, _completedLabel}) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().text2);
    label->setPalette(palette);
  }
  QWidget::showEvent(event);
}

QString FileFlashTransferHistoryWidget::waitingText() const { return _waitingLabel->text(); }

QString FileFlashTransferHistoryWidget::completedText() const { return _completedLabel->text(); }

bool FileFlashTransferHistoryWidget::eventFilter(QObject* watched, QEvent* event) {
  const bool enter = event->type() == QEvent::Enter;
  const bool leave = event->type() == QEvent::Leave;
  if (enter || leave) {
    const FileTransferInfoType type =
        watched == _waitingHalf ? FileTransferInfoType::waiting : FileTransferInfoType::completed;
    const auto& callback = enter ? _onHoverEnter : _onHoverExit;
    if (callback && (watched == _waitingHalf || watched == _completedHalf)) callback(type);
  }
  return QWidget::eventFilter(watched, event);
}

void FileFlashTransferHistoryWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A faint diagonal from light blue to pink, both at 10 %. The alignment (−1, −15) to (1, 15)
  // runs far beyond the bar's height, so across the bar it is nearly horizontal.
  const QRectF area = rect();
  const QPointF centre = area.center();
  const QPointF from(centre.x() - area.width() / 2, centre.y() - 15 * area.height() / 2);
  const QPointF to(centre.x() + area.width() / 2, centre.y() + 15 * area.height() / 2);
  QLinearGradient gradient(from, to);
  QColor blue(0x74, 0xC0, 0xFF);
  QColor pink(0xFF, 0x81, 0xFF);
  blue.setAlphaF(0.1);
  pink.setAlphaF(0.1);
  gradient.setColorAt(0.2, blue);
  gradient.setColorAt(1.0, pink);
  QPainterPath path;
  path.moveTo(area.topLeft());
  path.lineTo(area.topRight());
  path.lineTo(area.right(), area.bottom() - kBarRadius);
  path.quadTo(area.bottomRight(), QPointF(area.right() - kBarRadius, area.bottom()));
  path.lineTo(area.left() + kBarRadius, area.bottom());
  path.quadTo(area.bottomLeft(), QPointF(area.left(), area.bottom() - kBarRadius));
  path.closeSubpath();
  painter.fillPath(path, gradient);
}
