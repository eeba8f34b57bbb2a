#include "file_flash_transfer_progress_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app_localizations.h"
#include "file_flash_transfer_model.h"
#include "file_flash_transfer_notifier.h"
#include "file_transfer_progress_widget.h"
#include "kit/kit_theme.h"
#include "l10n.h"

namespace {

QLabel* textLabel(int pixelSize, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  return label;
}

void setColor(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

bool isState(const FileFlashTransferProgressWidget::Entry& file, std::initializer_list<FileTransferState> states) {
  return file && std::find(states.begin(), states.end(), file->transferState) != states.end();
}

}  // namespace

FileFlashTransferProgressWidget::FileFlashTransferProgressWidget(std::function<void(const Entry& file)> onCancel,
                                                                 QWidget* parent)
    : QWidget(parent), _onCancel(std::move(onCancel)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(48, 8, 48, 8);
  column->setSpacing(5);
  auto* info = new QHBoxLayout();
  info->setContentsMargins(0, 0, 0, 0);
  info->setSpacing(0);
  _nameLabel = textLabel(14, this);
  _nameLabel->setObjectName(QStringLiteral("flashProgressName"));
  // The name gives way to the texts beside it and is cut to what is left.
  _nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  _nameLabel->installEventFilter(this);
  _status = textLabel(12, this);
  _percentage = textLabel(12, this);
  _action = textLabel(12, this);
  _action->setObjectName(QStringLiteral("flashProgressAction"));
  _action->setAttribute(Qt::WA_Hover);
  _action->installEventFilter(this);
  info->addWidget(_nameLabel, 1);
  info->addSpacing(3);
  info->addWidget(_status);
  info->addWidget(_percentage);
  info->addSpacing(16);
  info->addWidget(_action);
  column->addLayout(info);
  _bar = new FileTransferProgressWidget({}, this);
  _bar->setFixedHeight(kBarHeight);
  column->addWidget(_bar);
  refresh();
}

void FileFlashTransferProgressWidget::followNotifier(FileFlashTransferNotifier* notifier) {
  if (notifier == nullptr) return;
  const QPointer<FileFlashTransferNotifier> followed(notifier);
  const auto show = [this, followed] {
    if (followed) setFile(followed->showProgressFile());
  };
  connect(notifier, &FileFlashTransferNotifier::changed, this, show);
  show();
}

void FileFlashTransferProgressWidget::setFile(Entry file) {
  _file = std::move(file);
  refresh();
}

double FileFlashTransferProgressWidget::barValue(const Entry& file) {
  if (!file) return 0;
  if (file->transferState == FileTransferState::transferred) return 1;
  if (file->file.fileSize <= 0) return 0.01;
  return std::clamp(file->currentSize / file->file.fileSize, 0.01, 1.0);
}

QString FileFlashTransferProgressWidget::statusText() const { return _status->text() + _percentage->text(); }

QString FileFlashTransferProgressWidget::actionText() const { return _action->text(); }

bool FileFlashTransferProgressWidget::canCancel() const {
  return isState(_file, {FileTransferState::transferring, FileTransferState::waiting, FileTransferState::paused});
}

void FileFlashTransferProgressWidget::refresh() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  _name = _file ? _file->file.fileName : QString();
  QString status;
  QString percentage;
  if (isState(_file, {FileTransferState::paused})) status = texts.pausedTransfer();
  // The action already says it failed; the status says why, when the session knew.
  if (isState(_file, {FileTransferState::failed})) status = _file->failureReason;
  if (isState(_file, {FileTransferState::transferring})) {
    status = _file->isAddedTransferList ? texts.fileTransferring() : texts.loadingTip();
  }
  if (isState(_file, {FileTransferState::paused, FileTransferState::transferring}) && _file->isAddedTransferList) {
    percentage = _file->progressPercentage();
  }
  _status->setText(status);
  _status->setVisible(!status.isEmpty());
  _percentage->setText(percentage);
  _percentage->setVisible(!percentage.isEmpty());
  if (isState(_file, {FileTransferState::transferred})) {
    _action->setText(texts.finish());
  } else if (isState(_file, {FileTransferState::failed, FileTransferState::canceled})) {
    _action->setText(texts.failedTip());
  } else {
    _action->setText(texts.cancel());
  }
  _action->setCursor(canCancel() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setColor(_nameLabel, palette.text1);
  setColor(_status, palette.text2);
  setColor(_percentage, palette.text2);
  setColor(_action, _actionHovered && canCancel() ? QColor::fromRgba(kActionHoverColor) : palette.text2);
  const bool ended = isState(_file, {FileTransferState::failed, FileTransferState::canceled});
  _bar->setOptions({.progress = barValue(_file), .color = ended ? std::optional<QColor>(palette.text4) : std::nullopt});
  // The texts beside the name take their room now, and the name is cut to what is left.
  layout()->activate();
  placeName();
}

void FileFlashTransferProgressWidget::placeName() {
  _nameLabel->setText(_nameLabel->fontMetrics().elidedText(_name, Qt::ElideRight, std::max(0, _nameLabel->width())));
  _nameLabel->setAccessibleName(_name);
}

bool FileFlashTransferProgressWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _nameLabel && event->type() == QEvent::Resize) placeName();
  if (watched == _action) {
    switch (event->type()) {
      case QEvent::Enter:
        _actionHovered = true;
        refresh();
        break;
      case QEvent::Leave:
        _actionHovered = false;
        refresh();
        break;
      case QEvent::MouseButtonRelease:
        // Only a file that can still be stopped has an action; an ended one shows how it ended.
        if (canCancel() && _onCancel) {
          const Entry file = _file;
          _onCancel(file);
        }
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FileFlashTransferProgressWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) refresh();
}
