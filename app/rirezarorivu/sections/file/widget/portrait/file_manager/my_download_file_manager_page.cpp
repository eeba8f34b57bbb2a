#include "my_download_file_manager_page.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "icon/compat_icon.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_router.h"
#include "remote_file_utils.h"
#include "router_dialog.h"
#include "stack_page/pexa_empty_widget.h"
#include "system_file_actions.h"
#include "toast/pexa_toast.h"
#include "track_log.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kBrandBlue = 0xFF3773F5;
constexpr int kSaveGlyph = 0xE6CF;
constexpr int kShareGlyph = 0xE752;
constexpr int kDeleteGlyph = 0xE6F5;
constexpr int kCheckGlyph = 0xE70D;
constexpr int kChevronGlyph = 0xE659;

// One entry: the icon, the name and below it the size and date, the check mark or the chevron.
class LocalFileRow final : public QWidget {
 public:
  LocalFileRow(const LocalFileEntity& entity, bool selectionMode, bool selected, QWidget* parent)
      : QWidget(parent), _entity(entity), _selectionMode(selectionMode), _selected(selected) {
    setFixedHeight(_LocalFileManagerWidget::kRowHeight);
    setObjectName(u"localFileRow"_s);
    setProperty("entryName", LocalFileManagerVM::nameOf(entity.path));
    if (!entity.isDirectory) {
      auto* icon = new CompatIcon(RemoteFileUtils::getIconByPath(entity.path), this);
      icon->setGeometry(12, (height() - 32) / 2, 32, 32);
    }
  }
  std::function<void()> onTap;
  std::function<void()> onLongPress;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    _pressedButton = event->button();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!rect().contains(event->position().toPoint())) return;
    // A right click stands for the long press of a touch screen.
    if (_pressedButton == Qt::RightButton && onLongPress) onLongPress();
    if (_pressedButton == Qt::LeftButton && onTap) onTap();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& palette = vn::kit::theme(this);
    if (_selected) {
      QColor light = QColor::fromRgba(kBrandBlue);
      light.setAlphaF(0.1f);
      painter.fillRect(rect(), light);
    }
    if (_entity.isDirectory) {
      PexaIconFonts::paint(painter, QRectF(12, (height() - 32) / 2.0, 32, 32),
                           PexaIconData(_LocalFileManagerWidget::kFolderGlyph), QColor::fromRgba(kBrandBlue));
    }
    QFont name = font();
    name.setPixelSize(14);
    painter.setFont(name);
    painter.setPen(palette.text1);
    const QRectF text(56, 8, width() - 56 - 48, 20);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(name).elidedText(LocalFileManagerVM::nameOf(_entity.path), Qt::ElideRight, text.width()));
    QFont detail = font();
    detail.setPixelSize(12);
    painter.setFont(detail);
    painter.setPen(palette.text3);
    QString line = LocalFileManagerVM::formatDateTime(_entity.modified);
    if (!_entity.isDirectory) line = LocalFileManagerVM::formatFileSize(_entity.size) + u" | "_s + line;
    painter.drawText(QRectF(56, 30, width() - 56 - 48, 18), Qt::AlignLeft | Qt::AlignVCenter, line);
    const QRectF end(width() - 36, (height() - 20) / 2.0, 20, 20);
    if (_selectionMode) {
      painter.setPen(QPen(_selected ? QColor::fromRgba(kBrandBlue) : palette.text4, 1.5));
      painter.setBrush(_selected ? QColor::fromRgba(kBrandBlue) : Qt::transparent);
      painter.drawEllipse(end.adjusted(1, 1, -1, -1));
      if (_selected) PexaIconFonts::paint(painter, end.adjusted(4, 4, -4, -4), PexaIconData(kCheckGlyph), Qt::white);
    } else if (_entity.isDirectory) {
      PexaIconFonts::paint(painter, end, PexaIconData(kChevronGlyph), palette.text4);
    }
  }

 private:
  LocalFileEntity _entity;
  bool _selectionMode;
  bool _selected;
  Qt::MouseButton _pressedButton = Qt::NoButton;
};

QPushButton* flatButton(const QString& name, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

// ---- bottom bar

LocalFileManagerBottomBar::LocalFileManagerBottomBar(QList<LocalFileManagerBottomItem> items,
                                                     std::function<void(int index)> onTap, bool isWide, QWidget* parent)
    : QWidget(parent), _items(std::move(items)), _onTap(std::move(onTap)), _isWide(isWide) {
  setObjectName(u"localFileManagerBottomBar"_s);
  setFixedHeight(kHeight);
}

QRect LocalFileManagerBottomBar::itemRect(int index) const {
  if (_items.isEmpty()) return {};
  const int width = this->width() / int(_items.size());
  return QRect(index * width, 0, width, height());
}

void LocalFileManagerBottomBar::mouseReleaseEvent(QMouseEvent* event) {
  for (int index = 0; index < _items.size(); ++index) {
    if (!itemRect(index).contains(event->position().toPoint())) continue;
    if (_items.at(index).enabled && _onTap) _onTap(index);
    return;
  }
}

void LocalFileManagerBottomBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  painter.fillRect(rect(), palette.bg1);
  painter.fillRect(QRect(0, 0, width(), 1), palette.border1);
  QFont text = font();
  text.setPixelSize(12);
  painter.setFont(text);
  const QFontMetricsF metrics(text);
  for (int index = 0; index < _items.size(); ++index) {
    const LocalFileManagerBottomItem& item = _items.at(index);
    const QColor color = item.enabled ? palette.text1 : palette.text5;
    const QRectF box(itemRect(index));
    const double textWidth = metrics.horizontalAdvance(item.text);
    painter.setPen(color);
    if (_isWide) {
      const double left = box.center().x() - (20 + 6 + textWidth) / 2;
      PexaIconFonts::paint(painter, QRectF(left, box.center().y() - 10, 20, 20), PexaIconData(item.glyph), color);
      painter.drawText(QRectF(left + 26, box.top(), textWidth + 1, box.height()), Qt::AlignVCenter, item.text);
    } else {
      PexaIconFonts::paint(painter, QRectF(box.center().x() - 10, box.top() + 8, 20, 20), PexaIconData(item.glyph), color);
      painter.drawText(QRectF(box.left(), box.top() + 30, box.width(), 20), Qt::AlignHCenter | Qt::AlignVCenter, item.text);
    }
  }
}

// ---- manager

_LocalFileManagerWidget::_LocalFileManagerWidget(LocalFileManagerVM* viewModel, std::function<void()> onClose,
                                                 bool isWide, QWidget* parent)
    : QWidget(parent), _vm(viewModel), _onClose(std::move(onClose)), _isWide(isWide) {
  setObjectName(u"localFileManager"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // 1. Navigation bar.
  auto* nav = new QWidget(this);
  nav->setFixedHeight(48);
  auto* navRow = new QHBoxLayout(nav);
  navRow->setContentsMargins(8, 0, 16, 0);
  _back = flatButton(u"localFileManagerBack"_s, nav);
  _back->setText(u"\u2039"_s);
  _back->setFixedSize(36, 36);
  connect(_back, &QPushButton::clicked, this, [this] { goBack(); });
  _title = new QLabel(nav);
  _title->setObjectName(u"localFileManagerTitle"_s);
  QFont titleFont = _title->font();
  titleFont.setPixelSize(17);
  titleFont.setWeight(QFont::Medium);
  _title->setFont(titleFont);
  _edit = flatButton(u"localFileManagerEdit"_s, nav);
  _edit->setText(texts.edit());
  connect(_edit, &QPushButton::clicked, this, [this] {
    hideKeyboard();
    if (_vm) _vm->enterSelectionMode();
  });
  _cancel = flatButton(u"localFileManagerCancel"_s, nav);
  _cancel->setText(texts.cancel());
  connect(_cancel, &QPushButton::clicked, this, [this] {
    hideKeyboard();
    if (_vm) _vm->exitSelectionMode();
  });
  _selectAll = flatButton(u"localFileManagerSelectAll"_s, nav);
  _selectAll->setText(texts.allSelectOperation());
  connect(_selectAll, &QPushButton::clicked, this, [this] {
    hideKeyboard();
    if (_vm) _vm->selectAll();
  });
  navRow->addWidget(_back);
  navRow->addWidget(_title, 1);
  navRow->addWidget(_edit);
  navRow->addWidget(_cancel);
  navRow->addWidget(_selectAll);
  column->addWidget(nav);
  // 2. Search row.
  auto* searchRow = new QWidget(this);
  auto* searchLayout = new QHBoxLayout(searchRow);
  searchLayout->setContentsMargins(16, 4, 16, 8);
  _search = new QLineEdit(searchRow);
  _search->setObjectName(u"localFileManagerSearch"_s);
  _search->setPlaceholderText(texts.search());
  QAction* clear = _search->addAction(QIcon(), QLineEdit::TrailingPosition);
  clear->setObjectName(u"localFileManagerClear"_s);
  clear->setText(u"\u2715"_s);
  clear->setVisible(false);
  connect(clear, &QAction::triggered, this, [this] {
    hideKeyboard();
    // The field is emptied too: a cleared filter with its old text would mislead.
    _search->clear();
    if (_vm) _vm->setSearchKeyword(QString());
  });
  connect(_search, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
    clear->setVisible(!text.trimmed().isEmpty());
    if (_vm) _vm->setSearchKeyword(text);
  });
  _sort = flatButton(u"localFileManagerSort"_s, searchRow);
  _sort->setText(u"\u21C5"_s);
  auto* menu = new QMenu(_sort);
  const auto sortBy = [this](SortType type, const QString& value) {
    TrackLog::Event event;
    event.clientPage = u"我的下载"_s;
    event.action = u"我的下载_排序"_s;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
    hideKeyboard();
    if (_vm) _vm->setSortType(type);
  };
  menu->addAction(texts.sortByName(), this, [sortBy] { sortBy(SortType::name, u"按名称"_s); });
  menu->addAction(texts.sortByTime(), this, [sortBy] { sortBy(SortType::time, u"按时间"_s); });
  connect(menu, &QMenu::aboutToShow, this, [this] { hideKeyboard(); });
  _sort->setMenu(menu);
  searchLayout->addWidget(_search, 1);
  searchLayout->addWidget(_sort);
  column->addWidget(searchRow);
  // 3. The list area.
  _scroll = new QScrollArea(this);
  _scroll->setObjectName(u"localFileManagerList"_s);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _listHost = new QWidget();
  _listLayout = new QVBoxLayout(_listHost);
  _listLayout->setContentsMargins(0, 0, 0, 0);
  _listLayout->setSpacing(4);
  _scroll->setWidget(_listHost);
  column->addWidget(_scroll, 1);
  _empty = new PexaEmptyWidget({.text = texts.noFiles()}, this);
  _empty->setObjectName(u"localFileManagerEmpty"_s);
  column->addWidget(_empty, 1);
  _loading = new QLabel(u"\u2026"_s, this);
  _loading->setObjectName(u"localFileManagerLoading"_s);
  static_cast<QLabel*>(_loading)->setAlignment(Qt::AlignCenter);
  column->addWidget(_loading, 1);
  // 4. The bottom bar.
  _bottomBar = new LocalFileManagerBottomBar({}, {}, _isWide, this);
  column->addWidget(_bottomBar);
  if (_vm) connect(_vm, &LocalFileManagerVM::changed, this, &_LocalFileManagerWidget::rebuild);
  rebuild();
}

void _LocalFileManagerWidget::hideKeyboard() {
  if (_search->hasFocus()) _search->clearFocus();
}

void _LocalFileManagerWidget::mousePressEvent(QMouseEvent* event) {
  hideKeyboard();
  QWidget::mousePressEvent(event);
}

void _LocalFileManagerWidget::track(const QString& action, const QString& value) const {
  TrackLog::Event event;
  event.clientPage = u"我的下载"_s;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

void _LocalFileManagerWidget::rebuild() {
  if (!_vm) return;
  const AppLocalizations& texts = getLocalizations(this);
  const auto* downloads = qobject_cast<const MyDownloadFileManagerVM*>(_vm.data());
  const bool atRoot = !_vm->currentFolder() || _vm->currentFolder() == _vm->rootFolder();
  _title->setText(downloads != nullptr && atRoot ? texts.myDownload()
                                                 : LocalFileManagerVM::nameOf(_vm->currentFolder().value_or(QString())));
  const bool selecting = _vm->isSelectionMode();
  _edit->setVisible(!selecting);
  _cancel->setVisible(selecting);
  _selectAll->setVisible(selecting);

  qDeleteAll(_rows);
  _rows.clear();
  // The trailing stretch of the last build goes too: the rows start at the top.
  while (QLayoutItem* item = _listLayout->takeAt(0)) delete item;
  const QList<LocalFileEntity>& shown = _vm->shownEntities();
  for (int index = 0; index < shown.size(); ++index) {
    auto* row = new LocalFileRow(shown.at(index), selecting, _vm->isSelected(index), _listHost);
    row->onTap = [this, index] { tapRow(index); };
    row->onLongPress = [this, index] { longPressRow(index); };
    _listLayout->addWidget(row);
    _rows.append(row);
  }
  _listLayout->addStretch(1);
  const bool loading = _vm->isLoading();
  _loading->setVisible(loading);
  _scroll->setVisible(!loading && !shown.isEmpty());
  _empty->setVisible(!loading && shown.isEmpty());
  _bottomBar->setVisible(selecting);
  if (selecting) {
    auto* bar = new LocalFileManagerBottomBar({{kSaveGlyph, texts.saveToAlbum(), _vm->canSaveSelectedToAlbum()},
                                               {kShareGlyph, texts.shareOut(), _vm->canShareSelected()},
                                               {kDeleteGlyph, texts.delete_(), _vm->hasSelection()}},
                                              [this](int index) { onBottomItem(index); }, _isWide, this);
    static_cast<QVBoxLayout*>(layout())->replaceWidget(_bottomBar, bar);
    delete _bottomBar;
    _bottomBar = bar;
    _bottomBar->show();
  }
}

void _LocalFileManagerWidget::tapRow(int index) {
  hideKeyboard();
  if (!_vm || index < 0 || index >= _vm->shownEntities().size()) return;
  if (_vm->isSelectionMode()) {
    _vm->toggleSelection(index);
    return;
  }
  const LocalFileEntity entity = _vm->shownEntities().at(index);
  if (entity.isDirectory) {
    _vm->enterDirectory(entity.path);
  } else {
    FileUtils::launchFile(entity.path, this);
  }
}

void _LocalFileManagerWidget::longPressRow(int index) {
  if (_vm) _vm->onItemLongPress(index);
}

void _LocalFileManagerWidget::goBack() {
  hideKeyboard();
  if (_vm && _vm->canGoBack()) {
    _vm->goBack();
  } else if (_onClose) {
    _onClose();
  } else {
    PexaRouter::pop(this);
  }
}

void _LocalFileManagerWidget::onBottomItem(int index) {
  if (!_vm) return;
  hideKeyboard();
  switch (index) {
    case 0: {
      track(u"我的下载_保存到相册"_s);
      [[maybe_unused]] QCoro::Task<> saving = saveSelectedToAlbum();
      return;
    }
    case 1: {
      track(u"我的下载_分享"_s);
      if (!_vm->canShareSelected()) return;
      QStringList paths;
      for (const LocalFileEntity& entity : _vm->selectedEntities()) {
        if (!entity.isDirectory) paths << entity.path;
      }
      ShareUtils::onShareFiles(paths);
      return;
    }
    case 2:
      track(u"我的下载_删除"_s);
      if (_vm->hasSelection()) confirmDelete();
      return;
    default: return;
  }
}

QCoro::Task<> _LocalFileManagerWidget::saveSelectedToAlbum() {
  const QPointer<_LocalFileManagerWidget> self(this);
  const QPointer<LocalFileManagerVM> vm = _vm;
  if (!vm->canSaveSelectedToAlbum()) co_return;
  int tried = 0;
  bool allSaved = true;
  for (const LocalFileEntity& entity : vm->selectedEntities()) {
    if (!RemoteFileUtils::isMediaPath(entity.path)) continue;
    ++tried;
    const bool saved = co_await vm->saveToAlbum(entity.path);
    allSaved = allSaved && saved;
    if (vm.isNull()) co_return;
  }
  if (tried == 0 || self.isNull()) co_return;
  const AppLocalizations& texts = getLocalizations(self);
  PexaToast::showToast(self, allSaved ? texts.saved() : texts.saveFailed());
}

void _LocalFileManagerWidget::confirmDelete() {
  const AppLocalizations& texts = getLocalizations(this);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.tips();
  options.content = texts.confirmDelete(int(_vm->selection().size()));
  options.cancelText = texts.cancel();
  options.sureText = texts.shellOkBtn();
  options.cancelCallback = [](QWidget* dialog) {
    if (dialog != nullptr) PexaRouter::pop(dialog, false, false);
  };
  options.sureCallback = [](QWidget* dialog) {
    if (dialog != nullptr) PexaRouter::pop(dialog, false, true);
  };
  const QPointer<_LocalFileManagerWidget> self(this);
  [](QCoro::Task<QVariant> shown, QPointer<_LocalFileManagerWidget> guard) -> QCoro::Task<> {
    const QVariant answer = co_await std::move(shown);
    if (guard.isNull() || !answer.toBool() || !guard->_vm) co_return;
    co_await guard->_vm->deleteSelected();
  }(RouterDialog::showModalDialog(this, std::move(options)), self);
}

// ---- page

MyDownloadFileManagerPage::MyDownloadFileManagerPage(std::function<void()> onClose, bool isWide, QWidget* parent,
                                                     MyDownloadFileManagerVM::DownloadDir downloadDir)
    : QWidget(parent), _vm(std::make_unique<MyDownloadFileManagerVM>(std::move(downloadDir))) {
  setObjectName(u"myDownloadFileManagerPage"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _manager = new _LocalFileManagerWidget(_vm.get(), std::move(onClose), isWide, this);
  layout->addWidget(_manager);
  [[maybe_unused]] QCoro::Task<> loading = _vm->firstLoad();
}

MyDownloadFileManagerPage::~MyDownloadFileManagerPage() {
  delete _manager;
  _manager = nullptr;
}
