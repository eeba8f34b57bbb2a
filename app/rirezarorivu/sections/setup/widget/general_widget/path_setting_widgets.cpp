#include "path_setting_widgets.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <optional>
#include <utility>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "exception_text.h"
#include "general_option_widgets.h"
#include "kit/kit_router.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "setup_cells.h"
#include "setup_section_widget.h"
#include "text/pexa_link.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"
#include "vnrc_config_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPathInputWidth = 360;
constexpr int kPathInputHeight = 40;

void runPathTask(QObject* owner, QCoro::Task<> task) { QCoro::connect(std::move(task), owner, [] {}); }

// A read-only input's look around the path: a thin rounded border in the theme's border colour.
QString pathInputStyle(const PexaThemeExtension& theme) {
  return u"QLabel#pathSettingText { color: %1; border: 1px solid %2; border-radius: 6px; padding: 0 12px; }"_s.arg(
      theme.text1.name(QColor::HexArgb), theme.border3.name(QColor::HexArgb));
}

}  // namespace

// --- PathSettingWidget

PathSettingWidget::PathSettingWidget(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  connect(&_model, &VNRcConfigModel::changed, this, [this] { refresh(); });
}

void PathSettingWidget::build(const QString& title, const QString& description, bool shortened) {
  const AppLocalizations& texts = getLocalizations(parentWidget() != nullptr ? parentWidget() : this);
  auto* row = new QWidget();
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(16);
  if (shortened) {
    _path = new PathOverflowText(QString(), row);
  } else {
    _path = new QLabel(row);
    _path->setTextFormat(Qt::PlainText);
  }
  _path->setObjectName(u"pathSettingText"_s);
  _path->setStyleSheet(pathInputStyle(vn::kit::theme(parentWidget() != nullptr ? parentWidget() : this)));
  _path->setFixedSize(kPathInputWidth, kPathInputHeight);
  _path->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  QFont font = _path->font();
  font.setPixelSize(16);
  _path->setFont(font);
  rowLayout->addWidget(_path);
  PexaLink::Options change;
  change.title = texts.change();
  change.onTap = [this] { runPathTask(this, this->change()); };
  _change = new PexaLink(change, row);
  _change->setObjectName(u"pathSettingChange"_s);
  rowLayout->addWidget(_change);
  PexaLink::Options openLink;
  openLink.title = texts.open();
  openLink.onTap = [this] { runPathTask(this, this->open()); };
  _open = new PexaLink(openLink, row);
  _open->setObjectName(u"pathSettingOpen"_s);
  rowLayout->addWidget(_open);
  rowLayout->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options frame;
  frame.title = title;
  frame.description = description;
  frame.child = row;
  layout->addWidget(new SetupSectionWidget(frame, this));
}

void PathSettingWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The input's colours are written into its style sheet, which a new palette does not reach.
  if (event->type() == QEvent::PaletteChange && _path != nullptr) _path->setStyleSheet(pathInputStyle(vn::kit::theme(this)));
}

void PathSettingWidget::showPath(const QString& shown, const QString& tooltip) {
  _shown = shown;
  if (auto* overflow = qobject_cast<PathOverflowText*>(_path)) {
    overflow->setPath(shown);
    return;
  }
  const QFontMetrics metrics(_path->font());
  _path->setText(metrics.elidedText(shown, Qt::ElideRight, kPathInputWidth - 24));
  _path->setToolTip(tooltip);
}

// --- LogPathWidget

LogPathWidget::LogPathWidget(VNRcConfigModel& model, QWidget* parent) : PathSettingWidget(model, parent) {
  setObjectName(u"logPathWidget"_s);
  build(getLocalizations(parent != nullptr ? parent : this).logSave(), QString(), true);
  refresh();
}

void LogPathWidget::refresh() {
  try {
    const QString folder = _model.logPath();
    showPath(folder, folder);
  } catch (...) {
    VnLogger::debug(u"load log path error: "_s + vn::tool::exceptionText(std::current_exception()));
  }
}

QCoro::Task<> LogPathWidget::change() {
  const QPointer<LogPathWidget> self(this);
  GeneralOptionServices& services = GeneralOptionServices::current();
  services.track(u"设置_常规"_s, u"日志保存"_s, u"更改日志保存位置"_s);
  const QString current = _model.logPath();
  const std::optional<QString> chosen = services.pickFolder(this, current);
  if (!self || !chosen || chosen->isEmpty() || *chosen == current) {
    if (self) Q_EMIT changed();
    co_return;
  }
  QString folder = *chosen;
  folder.replace(u"/private/var/log/"_s, u"/var/log/"_s);
  VNRcConfigModel& model = _model;
  QCoro::Task<> storing = model.setLogPath(folder);
  co_await std::move(storing);
  if (!self) co_return;
  refresh();
  PexaToast::showToast(this, getLocalizations(this).logPathChangeRestartTips());
  Q_EMIT changed();
}

QCoro::Task<> LogPathWidget::open() {
  const QPointer<LogPathWidget> self(this);
  QCoro::Task<bool> opening = GeneralOptionServices::current().openLogPath();
  co_await std::move(opening);
  if (self) Q_EMIT openedFolder();
}

// --- CloudStorageCacheWidget

CloudStorageCacheWidget::CloudStorageCacheWidget(VNRcConfigModel& model, QWidget* parent)
    : PathSettingWidget(model, parent) {
  setObjectName(u"cloudStorageCacheWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  build(texts.cloudStorageCachePath(), texts.cloudStorageCachePathDesc(), false);
  refresh();
}

QString CloudStorageCacheWidget::shownCachePath(const QString& configured) {
  if (!configured.isEmpty()) return configured;
  try {
    const QString appData = qEnvironmentVariable("APPDATA");
    if (appData.isEmpty()) return QString();
    const QString parent = QFileInfo(QDir::cleanPath(appData)).path();
    return QDir::toNativeSeparators(QDir(parent).filePath(u"Local/rclone"_s));
  } catch (...) {
    VnLogger::error(u"[cloud_storage_cache][_getShowCachePath] error: "_s +
                    vn::tool::exceptionText(std::current_exception()) + u"\n"_s);
    return QString();
  }
}

void CloudStorageCacheWidget::refresh() {
  try {
    const QString configured = _model.cloudStorageCachePath();
    showPath(shownCachePath(configured), configured);
  } catch (...) {
    VnLogger::error(u"[cloud_storage_cache][_loadCachePath] load cache path error:"_s +
                    vn::tool::exceptionText(std::current_exception()) + u"\n"_s);
  }
}

QCoro::Task<> CloudStorageCacheWidget::change() {
  const QPointer<CloudStorageCacheWidget> self(this);
  GeneralOptionServices& services = GeneralOptionServices::current();
  const std::optional<QString> chosen = services.pickFolder(this, _model.cloudStorageCachePath());
  if (!self || !chosen || chosen->isEmpty()) {
    if (self) Q_EMIT changed();
    co_return;
  }
  const QString folder = *chosen;
  VNRcConfigModel& model = _model;
  QCoro::Task<bool> moving = services.moveCloudCache(folder, getLocalizations(this).cloudStorageCachePathTitle());
  try {
    co_await std::move(moving);
  } catch (...) {
    VnLogger::warning(u"[cloud_storage_cache][change] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  // The helper's answer is not acted on: the chosen folder is the setting from now on.
  model.setCloudStorageCachePath(folder);
  if (!self) co_return;
  refresh();
  Q_EMIT changed();
}

QCoro::Task<> CloudStorageCacheWidget::open() {
  const QPointer<CloudStorageCacheWidget> self(this);
  QString folder = _model.cloudStorageCachePath();
  if (!folder.isEmpty() && !QFileInfo::exists(folder)) QDir().mkpath(folder);
  // Nothing configured: the folder shown is the helper's default, so that one opens.
  if (folder.isEmpty()) folder = shownCachePath(folder);
  if (!folder.isEmpty()) {
    QCoro::Task<bool> opening = GeneralOptionServices::current().openFolder(folder);
    co_await std::move(opening);
  }
  if (self) Q_EMIT openedFolder();
}

// --- AssistantPathWidget

AssistantPathWidget::AssistantPathWidget(VNRcConfigModel& model, QWidget* parent) : PathSettingWidget(model, parent) {
  setObjectName(u"assistantPathWidget"_s);
  build(getLocalizations(parent != nullptr ? parent : this).fileFlashTransferPath(), QString(), true);
  refresh();
}

void AssistantPathWidget::refresh() {
  try {
    const QString folder = _model.fileFlashTransferPath();
    showPath(folder, folder);
  } catch (...) {
    VnLogger::error(u"[assistant_path_widget][_loadFileFlashTransferPath] load file flash transfer path error: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
}

QCoro::Task<> AssistantPathWidget::change() {
  const QPointer<AssistantPathWidget> self(this);
  const std::optional<QString> chosen = GeneralOptionServices::current().pickFolder(this, _model.fileFlashTransferPath());
  if (!self || !chosen || chosen->isEmpty()) {
    if (self) Q_EMIT changed();
    co_return;
  }
  VNRcConfigModel& model = _model;
  QCoro::Task<> storing = model.setFileFlashTransferPath(*chosen);
  co_await std::move(storing);
  if (!self) co_return;
  refresh();
  Q_EMIT changed();
}

QCoro::Task<> AssistantPathWidget::open() {
  const QPointer<AssistantPathWidget> self(this);
  const QString folder = _model.fileFlashTransferPath();
  if (!folder.isEmpty()) {
    QCoro::Task<bool> opening = GeneralOptionServices::current().openFolder(folder);
    co_await std::move(opening);
  }
  if (self) Q_EMIT openedFolder();
}

// --- the folder-share editor

FolderShareOperations& FolderShareOperations::current() {
  static FolderShareOperations operations = [] {
    FolderShareOperations pending;
    pending.add = [](FolderPathEditor&) -> QCoro::Task<> {
      VnLogger::warning(u"[folder_path_editor] [add] the folder-share operations are not installed"_s);
      co_return;
    };
    pending.remove = [](FolderPathEditor&, int) {
      VnLogger::warning(u"[folder_path_editor] [remove] the folder-share operations are not installed"_s);
    };
    return pending;
  }();
  return operations;
}

FolderPathEditor::FolderPathEditor(VNRcConfigModel& model, QWidget* parent) : QWidget(parent), _model(model) {
  setObjectName(u"folderPathEditor"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* row = new QWidget();
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->setSpacing(16);
  _box = new QWidget(row);
  _box->setObjectName(u"folderShareBox"_s);
  _box->setAttribute(Qt::WA_StyledBackground);
  const PexaThemeExtension& theme = vn::kit::theme(parent != nullptr ? parent : this);
  _box->setStyleSheet(u"QWidget#folderShareBox { border: 1px solid %1; border-radius: 6px; }"_s.arg(
      theme.border3.name(QColor::HexArgb)));
  _box->setFixedWidth(362);
  _boxLayout = new QVBoxLayout(_box);
  _boxLayout->setContentsMargins(12, 0, 4, 0);
  _boxLayout->setSpacing(0);
  rowLayout->addWidget(_box, 0, Qt::AlignTop);
  PexaLink::Options add;
  add.title = texts.add();
  add.height = 34.0 / 14.0;
  add.onTap = [this] {
    if (!addEnabled() || _adding) return;
    _adding = true;
    QCoro::Task<> adding = FolderShareOperations::current().add(*this);
    QCoro::connect(std::move(adding), this, [this] { _adding = false; });
  };
  _add = new PexaLink(add, row);
  _add->setObjectName(u"folderShareAdd"_s);
  _addOpacity = new QGraphicsOpacityEffect(_add);
  _addOpacity->setOpacity(1.0);
  _add->setGraphicsEffect(_addOpacity);
  rowLayout->addWidget(_add, 0, Qt::AlignTop);
  rowLayout->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  SetupSectionWidget::Options frame;
  frame.title = texts.folderShare();
  frame.subtitle = texts.folderShareDesc();
  frame.child = row;
  layout->addWidget(new SetupSectionWidget(frame, this));
  connect(&_model, &VNRcConfigModel::changed, this, [this] { reload(); });
  reload();
}

QWidget* FolderPathEditor::deleteButton(int index) const {
  return index >= 0 && index < _deletes.size() ? _deletes.at(index) : nullptr;
}

void FolderPathEditor::reload() {
  QStringList fresh;
  try {
    fresh = _model.folderSharePath();
  } catch (...) {
    VnLogger::warning(u"[folder_path_editor] [load] "_s + vn::tool::exceptionText(std::current_exception()));
    return;
  }
  if (_built && fresh == _folders) return;
  _built = true;
  _folders = fresh;
  rebuildBox();
}

void FolderPathEditor::rebuildBox() {
  while (QLayoutItem* item = _boxLayout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  _deletes.clear();
  const AppLocalizations& texts = getLocalizations(this);
  if (_folders.isEmpty()) {
    auto* hint = new QLabel(texts.addFolderShare(), _box);
    hint->setObjectName(u"folderShareHint"_s);
    hint->setStyleSheet(u"color: %1;"_s.arg(vn::kit::theme(this).text3.name(QColor::HexArgb)));
    hint->setFixedHeight(kRowHeight);
    _boxLayout->addWidget(hint);
  }
  for (int i = 0; i < _folders.size(); ++i) {
    auto* line = new QWidget(_box);
    line->setFixedHeight(kRowHeight);
    auto* lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(4);
    auto* text = new QLabel(line);
    text->setObjectName(u"folderSharePath"_s);
    QFont font = text->font();
    font.setPixelSize(14);
    text->setFont(font);
    const QString folder = _folders.at(i);
    text->setText(QFontMetrics(font).elidedText(folder, Qt::ElideRight, 362 - 12 - 4 - 30 - 8));
    text->setToolTip(folder);
    text->setStyleSheet(u"color: %1;"_s.arg(vn::kit::theme(this).text1.name(QColor::HexArgb)));
    lineLayout->addWidget(text, 1);
    const int index = i;
    auto* button = new SetupDeleteIcon([this, index] { FolderShareOperations::current().remove(*this, index); },
                                       true, line);
    button->setShown(true);
    button->setObjectName(u"folderShareDelete"_s);
    button->setFixedSize(30, 30);
    lineLayout->addWidget(button);
    _deletes.append(button);
    _boxLayout->addWidget(line);
  }
  _box->setFixedHeight(kRowHeight * int(qMax<qsizetype>(1, _folders.size())));
  PexaLink::Options add = _add->options();
  add.disabled = !addEnabled();
  _add->setOptions(std::move(add));
  _addOpacity->setOpacity(addEnabled() ? 1.0 : 0.3);
  Q_EMIT rebuilt();
}

void FolderPathEditor::showDuplicateDialog() {
  if (_duplicateOpen) return;
  _duplicateOpen = true;
  const QString text = getLocalizations(this).folderShareTip();
  const QString sure = getLocalizations(this).confirm();
  auto builder = [text, sure](QWidget* where) -> QWidget* {
    const QPointer<QWidget> place(where);
    PexaAlertDialog::Options options;
    options.context = where;
    options.content = text;
    options.sureText = sure;
    options.showCancelBtn = false;
    options.sureCallback = [place] {
      if (place) vn::kit::popKitRoute(place);
    };
    options.closeCallback = [place] {
      if (place) vn::kit::popKitRoute(place);
    };
    return new PexaAlertDialog(options);
  };
  vn::kit::KitRouter::DialogOptions route;
  route.name = u"/folderShareDuplicate"_s;
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(builder, this, route);
  QCoro::connect(std::move(dialog), this, [this](const QVariant&) { _duplicateOpen = false; });
}
