#include "control_path_widgets.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <optional>

#include "app_localizations.h"
#include "control_box.h"
#include "control_key_rules.h"
#include "general_option_widgets.h"
#include "l10n.h"
#include "path_setting_widgets.h"
#include "setup_input.h"
#include "setup_section_widget.h"
#include "text/pexa_link.h"
#include "vn_logger.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void trackPath(const QString& action, const QString& value) {
  GeneralOptionServices::current().track(QString::fromUtf16(control_ui::kPage), action, value);
}

}  // namespace

// --- VideoScreenshotPathWidget

VideoScreenshotPathWidget::Measure VideoScreenshotPathWidget::defaultMeasure() {
  return [](const QString& text) {
    QFont font;
    font.setPixelSize(14);
    return QFontMetrics(font).horizontalAdvance(text);
  };
}

VideoScreenshotPathWidget::Measure& VideoScreenshotPathWidget::measure() {
  static Measure measuring = defaultMeasure();
  return measuring;
}

VideoScreenshotPathWidget::VideoScreenshotPathWidget(VNRcConfigModel& model, QWidget* parent)
    : QWidget(parent), _model(model), _state(std::make_unique<SetupInputState>()) {
  setObjectName(u"videoScreenshotPathWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* row = new QWidget();
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(0);
  SetupInput::Options field;
  field.readOnly = true;
  field.enabled = false;
  field.width = 360;
  field.size = InputSize::middle;
  field.state = _state.get();
  _field = new SetupInput(field, row);
  _field->setObjectName(u"videoScreenshotPath"_s);
  rowLayout->addWidget(_field);
  rowLayout->addSpacing(16);
  PexaLink::Options change;
  change.title = texts.change();
  change.onTap = [this] {
    if (_busy) return;
    _busy = true;
    QCoro::connect(this->change(), this, [this] { _busy = false; });
  };
  _change = new PexaLink(change, row);
  _change->setObjectName(u"videoScreenshotChange"_s);
  rowLayout->addWidget(_change);
  rowLayout->addSpacing(10);
  PexaLink::Options open;
  open.title = texts.open();
  open.onTap = [this] { QCoro::connect(this->open(), this, [] {}); };
  _open = new PexaLink(open, row);
  _open->setObjectName(u"videoScreenshotOpen"_s);
  rowLayout->addWidget(_open);
  rowLayout->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options frame;
  frame.title = texts.videoScreenshotTil();
  frame.subtitle = texts.videoScreenshotDesc();
  frame.child = row;
  layout->addWidget(new SetupSectionWidget(frame, this));
  connect(&_model, &VNRcConfigModel::changed, this, &VideoScreenshotPathWidget::showPath);
  // After the first frame, when the field is on screen.
  QMetaObject::invokeMethod(this, &VideoScreenshotPathWidget::showPath, Qt::QueuedConnection);
}

VideoScreenshotPathWidget::~VideoScreenshotPathWidget() = default;

QString VideoScreenshotPathWidget::fieldText() const { return _field->text(); }

void VideoScreenshotPathWidget::showPath() {
  const QString stored = _model.screenshotsPath();
  _field->setToolTip(stored);
  const std::optional<QString> shown = control_rules::shortenPath(stored, measure());
  if (!shown) {
    VnLogger::warning(u"[video_screenshot_path_widget] [showPath] load video screenshot path error: "_s +
                      u"the path does not fit its field"_s);
    return;
  }
  if (!shown->isEmpty() && _field->text() != *shown) _state->setValue(*shown);
}

QCoro::Task<> VideoScreenshotPathWidget::change() {
  trackPath(u"录像截屏"_s, u"更改"_s);
  const QPointer<VideoScreenshotPathWidget> self(this);
  const std::optional<QString> chosen = GeneralOptionServices::current().pickFolder(this, _model.screenshotsPath());
  if (self && chosen && !chosen->isEmpty()) {
    _model.setScreenshotsPath(QDir::toNativeSeparators(*chosen));
    showPath();
  }
  if (self) Q_EMIT changed();
  co_return;
}

QCoro::Task<> VideoScreenshotPathWidget::open() {
  trackPath(u"录像截屏"_s, u"打开"_s);
  const QPointer<VideoScreenshotPathWidget> self(this);
  const QString folder = _model.screenshotsPath();
  // The stored text comes from the service's file: only a folder on this computer is opened.
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
    VnLogger::warning(u"[video_screenshot_path_widget] [open] not a local folder, length "_s +
                      QString::number(folder.size()));
    if (self) Q_EMIT opened();
    co_return;
  }
  if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
    VnLogger::warning(u"[video_screenshot_path_widget] [open] the folder could not be created"_s);
  }
  QCoro::Task<bool> opening = GeneralOptionServices::current().openFolder(QUrl::fromLocalFile(folder).toString());
  co_await std::move(opening);
  if (self) Q_EMIT opened();
}

// --- FolderShareWidget

void FolderShareWidget::installOperations() {
  FolderShareOperations& operations = FolderShareOperations::current();
  operations.add = [](FolderPathEditor& editor) -> QCoro::Task<> {
    trackPath(u"文件夹映射"_s, u"添加"_s);
    const std::optional<QString> chosen = GeneralOptionServices::current().pickFolder(&editor, QString());
    if (!chosen || chosen->isEmpty()) co_return;
    const QString folder = QDir::toNativeSeparators(*chosen);
    if (editor.folders().contains(folder)) {
      editor.showDuplicateDialog();
      co_return;
    }
    QStringList folders = editor.folders();
    folders.append(folder);
    editor.model().setFolderSharePath(folders);
  };
  operations.remove = [](FolderPathEditor& editor, int index) {
    QStringList folders = editor.folders();
    if (index < 0 || index >= folders.size()) return;
    folders.removeAt(index);
    QStringList freed;
    for (qsizetype i = folders.size(); i < FolderPathEditor::kMaxFolders; ++i) freed << u"filepath"_s + QString::number(i);
    editor.model().clearFolderSharePath(freed);
    editor.model().setFolderSharePath(folders);
  };
}

FolderShareWidget::FolderShareWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent) {
  setObjectName(u"folderShareWidget"_s);
  installOperations();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _editor = new FolderPathEditor(model, this);
  layout->addWidget(_editor);
}
