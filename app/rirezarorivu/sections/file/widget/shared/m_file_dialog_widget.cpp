#include "m_file_dialog_widget.h"

#include <QtCore/QDebug>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <exception>
#include <utility>

#include "app_localizations.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "exit_gate.h"
#include "file_item_attrs.h"
#include "file_session.h"
#include "file_ui_effects.h"
#include "file_workspace.h"
#include "hover/response_bg_color_widget.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "model/file/r_file_item.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "transfer_commands.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMenuWidth = 132;
constexpr int kMenuMinHeight = 16;
constexpr int kMenuMaxHeight = 240;
constexpr int kMenuEntryHeight = 32;
constexpr int kMenuPaddingOutside = 8;
constexpr int kMenuPaddingInside = 16;
constexpr double kMenuEntryRadius = 6;
constexpr double kMenuRadius = 8;
constexpr int kMenuFontSize = 14;
constexpr double kMenuElevation = 12;

// The action as the console lines name it: "FileListHandleType.onStartEditPath".
QString handleTypeName(FileListHandleType type) {
  static const char* const names[] = {"onTapFileItem",  "onDoubleTapFileItem", "onLongPressFileItem", "onRenameFileItem",
                                      "onEditingName",  "onAddFile",           "onBackPath",          "onRefreshPath",
                                      "onPathItem",     "onEllipsisPathItem",  "onEditPath",          "onStartEditPath",
                                      "onFocusList"};
  const auto index = static_cast<std::size_t>(type);
  return u"FileListHandleType."_s + QLatin1String(index < std::size(names) ? names[index] : "unknown");
}

void closeDialog(QWidget* dialog) {
  if (dialog != nullptr) PexaRouter::pop(dialog);
}

// One entry of the context menu: its text on the hover background.
class MenuEntryLabel final : public QWidget {
 public:
  explicit MenuEntryLabel(QString text, QWidget* parent = nullptr) : QWidget(parent), _text(std::move(text)) {
    setFixedHeight(kMenuEntryHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QString& text() const { return _text; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFont font = vn::kit::font(this, kMenuFontSize);
    painter.setFont(font);
    painter.setPen(vn::kit::theme(this).text1);
    const QRectF box(kMenuPaddingInside, 0, std::max(0, width() - 2 * kMenuPaddingInside), height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(_text, Qt::ElideRight, box.width()));
  }

 private:
  QString _text;
};

// A pressable entry: the hover tint of the kit rounded by 6, a tap runs the action.
class MenuEntry final : public QWidget {
 public:
  MenuEntry(const QString& text, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(u"fileOperationMenuEntry"_s);
    setProperty("entryText", text);
    setFixedHeight(kMenuEntryHeight);
    setCursor(Qt::PointingHandCursor);
    auto* label = new MenuEntryLabel(text);
    _label = label;
    _bg = new ResponseBgColorWidget({.child = label, .color = vn::kit::theme(this).fill2}, this);
    _bg->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  }
  QString text() const { return _label->text(); }
  ResponseBgColorWidget* background() const { return _bg; }

 protected:
  void resizeEvent(QResizeEvent*) override { _bg->setGeometry(rect()); }
  void paintEvent(QPaintEvent*) override {
    // The kit's hover widget paints square: round it here by clipping its tint.
    if (const std::optional<QColor> color = _bg->currentColor()) {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      vn::kit::fillRoundedRect(painter, QRectF(rect()), kMenuEntryRadius, *color);
    }
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      const std::function<void()> tap = _onTap;
      if (tap) tap();
      return true;
    }
    return QWidget::event(event);
  }

 private:
  std::function<void()> _onTap;
  MenuEntryLabel* _label = nullptr;
  ResponseBgColorWidget* _bg = nullptr;
};

// The menu's frame: the theme's menu colour, rounded, its entries in a column.
class OperationMenuFrame final : public QWidget {
 public:
  explicit OperationMenuFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(u"fileOperationMenu"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, kMenuPaddingOutside, 0, kMenuPaddingOutside);
    column->setSpacing(0);
  }
  void add(MenuEntry* entry) { static_cast<QVBoxLayout*>(layout())->addWidget(entry); }
  QSize sizeHint() const override {
    const int entries = layout()->count();
    return {kMenuWidth, std::clamp(entries * kMenuEntryHeight + 2 * kMenuPaddingOutside, kMenuMinHeight, kMenuMaxHeight)};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    vn::kit::fillRoundedRect(painter, QRectF(rect()), kMenuRadius, vn::kit::theme(this).bg4);
  }
};

}  // namespace

FileDialogParts FileDialogParts::fromSession(FileSession& session, std::function<FileUiEffects*()> uiEffects) {
  return FileDialogParts{.browseCommands = &session.browseCommands(),
                         .browseController = &session.browse(),
                         .transferCommands = &session.transferCommands(),
                         .transferQueue = &session.transferQueue(),
                         .exitGate = &session.exitGate(),
                         .hostContext = &session.hostContext(),
                         .uiEffects = std::move(uiEffects),
                         .track = {}};
}

MFileDialogWidget::MFileDialogWidget(QWidget* view, FileDialogParts parts) : _view(view), _parts(std::move(parts)) {}

MFileDialogWidget::~MFileDialogWidget() = default;

FileWorkspace& MFileDialogWidget::workspaceOf(bool isLocal) const {
  return _parts.browseCommands->workspace(isLocal ? FileSide::local : FileSide::remote);
}

QString MFileDialogWidget::sidePrefix(bool isLocal) { return isLocal ? u"本地主机_"_s : u"远程主机_"_s; }

void MFileDialogWidget::track(const QString& action, const QString& value) const {
  if (_parts.track) {
    _parts.track(action, value);
  } else {
    trackRemoteFileEvent(action, value);
  }
}

void MFileDialogWidget::showQuitDialogIfNeed() {
  if (_parts.exitGate == nullptr) return;
  if (_parts.exitGate->skipConfirm()) {
    if (FileUiEffects* page = uiEffects()) page->onDisconnected();
    return;
  }
  if (_view.isNull()) return;
  const AppLocalizations& texts = getLocalizations(_view);
  const QString message = _parts.exitGate->hasTransferring() ? texts.sureExitTransferTip() : texts.rfQuitContent();
  if (_quitDialogShown) return;
  _quitDialogShown = true;

  RouterDialog::ModalDialogOptions options;
  options.title = texts.remoteFile();
  options.content = message;
  options.sureText = texts.confirm();
  options.cancelText = texts.cancel();
  options.showCloseButton = false;
  options.barrierDismissible = false;
  options.useLock = true;
  options.showDontRemind = true;
  options.dontRemindText = texts.nolongerMinder();
  options.dontRemindValue = _parts.exitGate->skipConfirm();
  options.sureCallback = [this](QWidget*) {
    _quitDialogShown = false;
    if (FileUiEffects* page = uiEffects()) page->onDisconnected();
    track(u"结束远程文件提示"_s, u"确认"_s);
  };
  options.cancelCallback = [this](QWidget* dialog) {
    _quitDialogShown = false;
    closeDialog(dialog);
    track(u"结束远程文件提示"_s, u"取消"_s);
  };
  options.onDontRemindChanged = [this](bool value) {
    // The choice is stored at once; the store's own failures are its to report.
    [[maybe_unused]] QCoro::Task<> storing = _parts.exitGate->setSkipConfirm(value);
    track(u"结束远程文件提示"_s, u"不再提示"_s);
  };
  QPointer<QWidget> view = _view;
  [](QCoro::Task<QVariant> shown, QPointer<QWidget> guard, bool* flag) -> QCoro::Task<> {
    try {
      co_await std::move(shown);
    } catch (const std::exception& error) {
      VnLogger::error(u"[m_file_dialog_widget] [showQuitDialogIfNeed] "_s + QString::fromUtf8(error.what()));
    }
    if (!guard.isNull()) *flag = false;
  }(RouterDialog::showModalDialog(_view, std::move(options)), view, &_quitDialogShown);
}

QCoro::Task<QVariant> MFileDialogWidget::showFileDialog(const QString& content,
                                                        std::function<void(QWidget* dialog)> onSure,
                                                        const QString& sureText, const QString& title) {
  if (_view.isNull()) return []() -> QCoro::Task<QVariant> { co_return QVariant(); }();
  RouterDialog::ModalDialogOptions options;
  options.title = title;
  options.content = content;
  options.sureText = sureText;
  options.showCancelBtn = false;
  options.sureCallback = std::move(onSure);
  options.barrierDismissible = true;
  options.useLock = true;
  return RouterDialog::showModalDialog(_view, std::move(options));
}

void MFileDialogWidget::showSelectFileDialog() {
  if (_view.isNull()) return;
  const AppLocalizations& texts = getLocalizations(_view);
  [[maybe_unused]] QCoro::Task<QVariant> shown =
      showFileDialog(texts.selectFileTip(), closeDialog, texts.confirm(), texts.remoteFile());
}

void MFileDialogWidget::showPermissionDialog(const QString& text) {
  if (_view.isNull()) return;
  const AppLocalizations& texts = getLocalizations(_view);
  [[maybe_unused]] QCoro::Task<QVariant> shown = showFileDialog(text, closeDialog, texts.confirm(), texts.remoteFile());
}

void MFileDialogWidget::showSysFileDialog() {
  if (_view.isNull()) return;
  const AppLocalizations& texts = getLocalizations(_view);
  [[maybe_unused]] QCoro::Task<QVariant> shown =
      showFileDialog(texts.sysFileTip(), closeDialog, texts.confirm(), texts.remoteFile());
}

bool MFileDialogWidget::showEditNameIsExistDialog(const std::shared_ptr<RFileItem>& item) {
  qDebug().noquote() << u"_showEditNameIsExistDialog"_s;
  if (_view.isNull()) return true;
  const AppLocalizations& texts = getLocalizations(_view);
  const QString name = item ? ExtensionViewModelOnRFileItem::editName(*item) : QString();
  [[maybe_unused]] QCoro::Task<QVariant> shown =
      showFileDialog(name + u' ' + texts.isNameExist(), closeDialog, texts.confirm(), texts.isNameExist());
  return true;
}

void MFileDialogWidget::showDeleteFileDialog(const Items& items, bool isLocal, FileOperationHandler handlerCallback) {
  if (items.isEmpty() || _view.isNull()) return;
  const AppLocalizations& texts = getLocalizations(_view);
  const QString name = items.size() == 1 ? (items.first() ? items.first()->fileName : QString())
                                         : QString::number(items.size()) + texts.bitchFile();
  track(u"删除"_s);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.delete_();
  options.content = texts.remindOfDelFile(name);
  options.cancelText = texts.cancel();
  options.sureText = texts.confirm();
  options.barrierDismissible = true;
  options.useLock = true;
  const FileSide side = isLocal ? FileSide::local : FileSide::remote;
  options.sureCallback = [this, items, side, handlerCallback](QWidget* dialog) {
    [[maybe_unused]] QCoro::Task<> deleting = _parts.browseCommands->deleteItems(items, side);
    if (handlerCallback) handlerCallback(OperationType::del, nullptr);
    closeDialog(dialog);
    track(u"删除文件提示"_s, u"确认"_s);
  };
  options.cancelCallback = [this](QWidget* dialog) {
    closeDialog(dialog);
    // Whichever side the items came from: the remote pane may show them half deleted.
    [[maybe_unused]] QCoro::Task<RFileItem::Ptr> refreshing = _parts.browseCommands->refresh(FileSide::remote);
    track(u"删除文件提示"_s, u"取消"_s);
  };
  [[maybe_unused]] QCoro::Task<QVariant> shown = RouterDialog::showModalDialog(_view, std::move(options));
}

void MFileDialogWidget::handleFileHandleCallback(const FileListHandleModel& model, bool isLocal,
                                                 bool needTrackAddFolderEvent) {
  BrowseCommands& commands = *_parts.browseCommands;
  const FileSide side = isLocal ? FileSide::local : FileSide::remote;
  if (model.type != FileListHandleType::onEditingName && model.type != FileListHandleType::onRenameFileItem) {
    commands.endEdit();
  }
  const QString path = model.path.value_or(QString());
  const QString isLocalText = isLocal ? u"true"_s : u"false"_s;
  switch (model.type) {
    case FileListHandleType::onBackPath: {
      [[maybe_unused]] QCoro::Task<> going = commands.back(side);
      track(sidePrefix(isLocal) + u"返回"_s);
      return;
    }
    case FileListHandleType::onRefreshPath: {
      [[maybe_unused]] QCoro::Task<RFileItem::Ptr> refreshing = commands.refresh(side);
      track(sidePrefix(isLocal) + u"刷新"_s);
      return;
    }
    case FileListHandleType::onAddFile: {
      const QString baseName = _view.isNull() ? QString() : getLocalizations(_view).newFolder();
      const RFileItem::Ptr placeholder = commands.preAddNewFold(baseName, side);
      if (placeholder) commands.startEdit(placeholder, side);
      qDebug().noquote() << u"onAddFileClick -- filepath: "_s + path + u", isLocalHost: "_s + isLocalText;
      if (needTrackAddFolderEvent) track(sidePrefix(isLocal) + u"右键菜单"_s, u"新建文件夹"_s);
      return;
    }
    case FileListHandleType::onPathItem:
    case FileListHandleType::onEditPath: {
      [[maybe_unused]] QCoro::Task<RFileItem::Ptr> opening = commands.open(side, path);
      return;
    }
    case FileListHandleType::onEllipsisPathItem: {
      qDebug().noquote() << u"onEllipsisPathItemClick -- filepath: "_s + path + u", isLocalHost: "_s + isLocalText;
      if (!path.isEmpty()) {
        [[maybe_unused]] QCoro::Task<RFileItem::Ptr> opening = commands.open(side, path);
      }
      return;
    }
    case FileListHandleType::onRenameFileItem: renameCommit(model, side); return;
    case FileListHandleType::onEditingName: commands.updateEditName(model.fileItem, side); return;
    case FileListHandleType::onTapFileItem:
    case FileListHandleType::onDoubleTapFileItem:
    case FileListHandleType::onLongPressFileItem:
    case FileListHandleType::onStartEditPath:
    case FileListHandleType::onFocusList: break;
  }
  qDebug().noquote() << u"unknow type: "_s + handleTypeName(model.type);
}

void MFileDialogWidget::renameCommit(const FileListHandleModel& model, FileSide side) {
  const QString line = u"onRenameFileItem: "_s + handleTypeName(model.type);
  qDebug().noquote() << line;
  BrowseCommands& commands = *_parts.browseCommands;
  const RFileItem::Ptr& item = model.fileItem;
  if (item && !ExtensionViewModelOnRFileItem::isRenameNewFold(*item) &&
      ExtensionViewModelOnRFileItem::editName(*item) == item->fileName) {
    ExtensionViewModelOnRFileItem::rename(*item, false);
    [[maybe_unused]] QCoro::Task<RFileItem::Ptr> refreshing = commands.refresh(side);
    return;
  }
  qDebug().noquote() << line;
  QPointer<QWidget> view = _view;
  BrowseCommands::ConfirmFunction onNameExists = [this, view, side](FileOperateConfirmType,
                                                                     RFileItem::Ptr entry) -> QCoro::Task<bool> {
    if (view.isNull()) co_return false;
    [[maybe_unused]] QCoro::Task<RFileItem::Ptr> refreshing = _parts.browseCommands->refresh(side);
    showEditNameIsExistDialog(entry);
    co_return false;
  };
  [[maybe_unused]] QCoro::Task<RFileItem::Ptr> submitting = commands.submitEdit(std::move(onNameExists), side);
}

void MFileDialogWidget::handleOperationMenu(const Items& selected, const std::optional<Items>& items,
                                            const FileListHandleModel& model, FileOperationHandler onOperation,
                                            bool isLocal) {
  if (_view.isNull()) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(_view);
  if (overlay == nullptr) return;
  closeOperationMenu();
  const AppLocalizations& texts = getLocalizations(_view);
  const FileSide side = isLocal ? FileSide::local : FileSide::remote;
  FileWorkspace& other = workspaceOf(!isLocal);
  const bool hasSelection = !selected.isEmpty();

  struct Entry {
    QString text;
    std::function<void()> action;
  };
  QList<Entry> entries;
  const auto operate = [onOperation](OperationType type, RFileItem::Ptr item = nullptr) {
    if (onOperation) onOperation(type, std::move(item));
  };
  if (hasSelection && !other.isDrivesRoot()) {
    entries.append({texts.transferOperation(), [operate] { operate(OperationType::transfer); }});
    entries.append({texts.copy(), [this, side, isLocal] {
                      _parts.browseCommands->copySelection(side);
                      track(sidePrefix(isLocal) + u"右键菜单"_s, u"复制"_s);
                    }});
  }
  if (!other.copied.isEmpty()) entries.append({texts.pasteOperation(), [operate] { operate(OperationType::paste); }});
  if (hasSelection) {
    entries.append({texts.delete_(), [this, selected, isLocal, onOperation] {
                      _parts.browseCommands->endEdit();
                      showDeleteFileDialog(selected, isLocal, onOperation);
                    }});
    entries.append({texts.rename(), [this, selected, side, operate] {
                      for (const RFileItem::Ptr& item : selected) {
                        if (item) ExtensionViewModelOnRFileItem::rename(*item, item == selected.last());
                      }
                      const RFileItem::Ptr last = selected.last();
                      _parts.browseCommands->startEdit(last, side);
                      operate(OperationType::rename, last);
                    }});
  }
  entries.append({texts.newFolder(), [operate] { operate(OperationType::newFold); }});
  entries.append({texts.allSelectOperation(), [this, items, isLocal, operate] {
                    if (!items) return;
                    for (const RFileItem::Ptr& item : *items) {
                      if (item) ExtensionViewModelOnRFileItem::selected(*item, true);
                    }
                    workspaceOf(isLocal).replaceAllSelected(&*items);
                    operate(OperationType::all);
                  }});

  _menu = std::make_unique<vn::kit::OverlayEntry>([this, entries](QWidget* parent) -> QWidget* {
    auto* frame = new OperationMenuFrame(parent);
    for (const Entry& entry : entries) {
      const std::function<void()> action = entry.action;
      frame->add(new MenuEntry(entry.text, [this, action] {
        closeOperationMenu();
        if (action) action();
      }, frame));
    }
    new vn::kit::TapRegion(frame, QString(), [this](const QPoint&) { closeOperationMenu(); });
    return frame;
  });
  const QPointF offset = model.offset.value_or(QPointF());
  QPointer<QWidget> host = overlay->host();
  _menu->setLayout([offset, host](const QSize& size, QWidget* menu) {
    const QPoint at = host.isNull() ? offset.toPoint() : host->mapFromGlobal(offset.toPoint());
    const QSize hint = menu->sizeHint();
    // Kept inside the window: a menu opened near its lower or right edge opens the other way.
    int x = at.x();
    int y = at.y();
    if (x + hint.width() > size.width()) x = std::max(0, at.x() - hint.width());
    if (y + hint.height() > size.height()) y = std::max(0, at.y() - hint.height());
    return QRect(x, y, hint.width(), hint.height());
  });
  _menu->setShadows({vn::kit::KitBoxShadow{QColor(0, 0, 0, 40), QPointF(0, kMenuElevation / 3), kMenuElevation, 0}},
                    kMenuRadius);
  overlay->insert(*_menu);
}

QWidget* MFileDialogWidget::operationMenu() const { return _menu && _menu->isInserted() ? _menu->widget() : nullptr; }

void MFileDialogWidget::closeOperationMenu() {
  if (_menu) _menu->remove();
}

QCoro::Task<bool> MFileDialogWidget::enqueueUploadFromUi(Items list, std::function<void()> sysCallback) {
  return _parts.transferCommands->enqueueUpload(std::move(list), std::nullopt, {}, {},
                                                FileTransferSourceType::remoteFile, std::move(sysCallback));
}

QCoro::Task<bool> MFileDialogWidget::enqueueDownloadFromUi(Items list, std::function<void()> sysCallback) {
  return _parts.transferCommands->enqueueDownload(std::move(list), std::nullopt, std::move(sysCallback));
}

QCoro::Task<QVariant> showRemoteFileDialog(const QString& text, const QWidget* context,
                                           std::function<void(QWidget* dialog)> onSure, const QString& sureText,
                                           const QString& title, std::function<void(QWidget* dialog)> cancelCallback,
                                           std::optional<QString> cancelText, bool useLock) {
  RouterDialog::ModalDialogOptions options;
  options.title = title;
  options.content = text;
  options.showSureBtn = !sureText.isEmpty();
  options.sureText = sureText;
  options.showCancelBtn = cancelText.has_value();
  options.cancelText = std::move(cancelText);
  options.sureCallback = std::move(onSure);
  options.cancelCallback = std::move(cancelCallback);
  options.barrierDismissible = true;
  options.useLock = useLock;
  return RouterDialog::showModalDialog(context, std::move(options));
}
