/*
 * Shows one of three stacked pages, the float strip, the minimised bar or the transfer panel,
 * according to the style held by the notifier. User input (drags, drops, hovers, clicks) goes out
 * through the notifier or the Port, and the notifier's changed signal comes back into refresh,
 * which picks the page and drops popups that no longer fit it. The two popups are built on demand
 * from the flags _menuWanted and _historyWanted, which queued calls read again once the pointer
 * has settled. build has to run before the first refresh, since refresh uses the widgets it
 * creates.
 */
#include "file_flash_transfer_window.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "file_flash_transfer_close_menu_widget.h"
#include "file_flash_transfer_content_widget.h"
#include "file_flash_transfer_history_list_widget.h"
#include "file_flash_transfer_history_widget.h"
#include "file_flash_transfer_notifier.h"
#include "file_flash_transfer_progress_widget.h"
#include "file_flash_transfer_title_widget.h"
#include "file_flash_transfer_window_listener.h"
#include "l10n.h"
#include "main_window_listener.h"
#include "pexa_map.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "remote_drop_target.h"
#include "uikit_plugin_texture.h"
#include "track_log.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using Style = FileFlashTransferWindowStyle;

namespace {

const QString kTag = u"[file_flash_transfer_window]"_s;
constexpr QRgb kBrandBlue = 0xFF3773F5;
constexpr int kPanelRadius = 8;

// Starts a task nobody waits for and logs a std::exception thrown by it, with `line` as the
// prefix. The lambda captures nothing and takes both values as parameters: parameters live in the
// coroutine's frame, while captures would die with the temporary lambda as soon as the task first
// suspends.
void runDetached(QCoro::Task<> task, QString line) {
  [](QCoro::Task<> run, QString failure) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::warning(failure + QString::fromUtf8(error.what()));
    }
  }(std::move(task), std::move(line));
}

void paintPanel(QWidget* widget) {
  QPainter painter(widget);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(PexaThemeFunction::currentTheme().bg4);
  painter.drawRoundedRect(QRectF(widget->rect()), kPanelRadius, kPanelRadius);
}

// A rounded panel filling its parent.
class Panel final : public QWidget {
 public:
  explicit Panel(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override { paintPanel(this); }
};

// The drop area: a faint blue box that grows stronger while files hover over the window.
class DropArea final : public QWidget {
 public:
  // Keeps a reference to the owner's flag, not a copy, so painting reads the current hover state.
  // Nothing repaints by itself: whoever changes the flag must also call update() on this widget.
  DropArea(const bool& hover, QWidget* parent) : QWidget(parent), _hover(hover) { setObjectName(u"flashDropArea"_s); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(kBrandBlue);
    fill.setAlphaF(_hover ? 0.10 : 0.05);
    QColor border = PexaThemeFunction::currentTheme().primary;
    border.setAlphaF(_hover ? 0.30 : 0.10);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset puts the 1 px pen on pixel centres, so the border stays inside the
    // widget and isn't smeared over two pixel rows.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }

 private:
  const bool& _hover;
};

// `text` in at most `lines` lines of `width`, the last one ending in an ellipsis when cut.
QString elidedToLines(const QString& text, const QFont& font, int width, int lines) {
  // A label that has no width yet gives nothing to break against, so the text comes back uncut.
  if (width <= 0) return text;
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList kept;
  for (int index = 0; index < lines; ++index) {
    QTextLine line = layout.createLine();
    // The text ran out before the line limit; a text that fits on one line gives one line even
    // when two are allowed.
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const QString rest = text.mid(line.textStart());
    // On the last allowed line with text left over, the whole remainder goes to elidedText, not
    // just this line's part, because the ellipsis only appears when the string is wider than
    // `width`. With 50 characters, two lines and a first break at 20, characters 20 to 49 are
    // elided into the second line.
    if (index == lines - 1 && line.textStart() + line.textLength() < text.size()) {
      kept << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    } else {
      kept << text.mid(line.textStart(), line.textLength()).trimmed();
    }
  }
  layout.endLayout();
  return kept.join(u'\n');
}

// May give null when no notifier is provided; the constructor that receives it then creates its
// own.
FileFlashTransferNotifier* engineNotifier() { return ProviderScope::maybeRead<FileFlashTransferNotifier>(); }

// Gives null for a host that is missing, not a map or an empty map, and the constructor then skips
// setHost altogether.
std::shared_ptr<VNHost> hostOf(const QCborMap& arguments) {
  const QCborValue host = arguments.value(u"host"_s);
  if (!host.isMap() || host.toMap().isEmpty()) return nullptr;
  return VNHost::fromRemotesJson(host);
}

}  // namespace

FileFlashTransferWindowMinimize::FileFlashTransferWindowMinimize(std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), _onClick(std::move(onClick)) {
  setObjectName(u"flashMinimizeBar"_s);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 4, 0);
  row->setSpacing(8);
  auto* picture = new QLabel(this);
  picture->setFixedSize(22, 22);
  _movie = new QMovie(vn::platform::assetPath(u"assets/gifs/fileFlashTransferring.gif"_s), QByteArray(), this);
  _movie->setScaledSize(QSize(22, 22));
  picture->setMovie(_movie);
  _movie->start();
  row->addWidget(picture);
  _text = new QLabel(this);
  _text->setObjectName(u"flashMinimizeText"_s);
  _text->setTextFormat(Qt::PlainText);
  QFont font = _text->font();
  font.setPixelSize(14);
  _text->setFont(font);
  row->addWidget(_text, 1);
}

void FileFlashTransferWindowMinimize::setText(const QString& text) {
  // The text goes in first, because fitText measures what the label holds.
  _text->setText(text);
  fitText();
}

void FileFlashTransferWindowMinimize::fitText() {
  // The bar is 152 px whatever the language: a text wider than its room steps down to 12 px
  // rather than lose its percentage.
  QFont font = _text->font();
  // A label without a width is measured against the bar's nominal room: 152 less margins, picture
  // and spacing is 110 px, so a text of up to 108 px keeps the larger font.
  const int room = _text->width() > 0 ? _text->width() : 152 - 8 - 22 - 8 - 4;
  // Each fit starts again from 14, so a text that had shrunk grows back when it gets shorter or
  // the bar wider. If nothing fits, the loop ends with the font at 12 and that size is used.
  for (int pixels = 14; pixels >= 12; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).horizontalAdvance(_text->text()) <= room - 2) break;
  }
  // Setting the font only when the size differs spares the label a new layout on each progress
  // step.
  if (font.pixelSize() != _text->font().pixelSize()) _text->setFont(font);
}

void FileFlashTransferWindowMinimize::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitText();
}

QString FileFlashTransferWindowMinimize::text() const { return _text->text(); }

void FileFlashTransferWindowMinimize::mouseReleaseEvent(QMouseEvent* event) {
  // The release must fall inside the bar, so a press that is dragged off it before letting go does
  // not restore the window.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onClick) _onClick();
  QWidget::mouseReleaseEvent(event);
}

void FileFlashTransferWindowMinimize::paintEvent(QPaintEvent*) { paintPanel(this); }

// Builds the port used in the running program. sendFileFlashTransfer hands its task back because
// dropFiles needs the reply; the other asynchronous requests are detached, and their failures end
// up as warnings in the log.
FileFlashTransferWindow::Port FileFlashTransferWindow::windowMessagePort() {
  Port port;
  port.sendFileFlashTransfer = [](QList<FileFlashTransferModel> files) {
    return MainWindowListener::sendFileFlashTransfer(std::move(files));
  };
  port.closeWindow = [](FileFlashCloseWindowType type) {
    runDetached(MainWindowListener::sendCloseFileFlashTransferWindow(std::nullopt, type), kTag + u"[close] failed: "_s);
  };
  port.tryCloseRemoteFileWindow = [] {
    runDetached(MainWindowListener::sendTryCloseRemoteFileWindow(), kTag + u"[tryClose] failed: "_s);
  };
  port.openRemoteFileWindow = [] {
    runDetached(MainWindowListener::sendOpenRemoteFileWindow(), kTag + u"[openRemoteFileWindow] failed: "_s);
  };
  port.openDeviceList = [] {
    runDetached(MainWindowListener::openDeviceListWindow(), kTag + u"[openDeviceList] failed: "_s);
  };
  port.track = [](const QString& action, const QString& value) {
    TrackLog::Event event;
    event.clientPage = u"系统桌面"_s;
    event.action = action;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  };
  port.registerDropTarget = [] {
    runDetached(UikitPluginTexture().registerDropTarget(), kTag + u"[registerDropTarget] failed: "_s);
  };
  port.unregisterDropTarget = [] {
    runDetached(UikitPluginTexture().unregisterDropTarget(), kTag + u"[unregisterDropTarget] failed: "_s);
  };
  return port;
}

// The listener is initialised in the body, after the delegated constructor has finished, so the
// view is fully built by then.
FileFlashTransferWindow::FileFlashTransferWindow(vn::toolkit::WindowController* /*controller*/,
                                                 const QCborMap& arguments, QWidget* parent)
    : FileFlashTransferWindow(engineNotifier(), windowMessagePort(), arguments, parent) {
  FileFlashTransferWindowListener::initListenerFromMainWindow();
}

// `notifier` is not owned and must outlive the window, whose destructor still calls it. In `port`,
// sendFileFlashTransfer, track and the two drop-target functions may be left empty, as they are
// tested before use; the others are called directly and must be set.
FileFlashTransferWindow::FileFlashTransferWindow(FileFlashTransferNotifier* notifier, Port port,
                                                 const QCborMap& arguments, QWidget* parent)
    : QWidget(parent), _notifier(notifier), _port(std::move(port)), _startHost(hostOf(arguments)) {
  setObjectName(u"fileFlashTransferWindow"_s);
  if (_notifier == nullptr) {
    // Without the engine's notifier the window still works on one of its own, with nothing to show.
    VnLogger::error(kTag + u" the engine has no FileFlashTransferNotifier"_s);
    _ownNotifier = std::make_unique<FileFlashTransferNotifier>();
    _notifier = _ownNotifier.get();
  }
  build();
  // The engine's top-level window is set up once this view has been made its root.
  if (_port.registerDropTarget) {
    // With `this` as the timer's context, the call is dropped if the window is destroyed before
    // the event loop gets to it.
    QTimer::singleShot(0, this, [this] {
      if (_port.registerDropTarget) _port.registerDropTarget();
    });
  }
  connect(_notifier, &FileFlashTransferNotifier::changed, this, &FileFlashTransferWindow::refresh);
  // The notifier keeps a function that captures this window, which is why the destructor replaces
  // it with an empty one.
  _notifier->setScreenRatioSource([this] { return devicePixelRatioF(); });
  if (_startHost) {
    // The host goes in once the first frame is drawn, as the main window expects it then.
    const QPointer<FileFlashTransferWindow> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self && self->_notifier) self->_notifier->setHost(self->_startHost);
    });
  }
  // The signal reports later changes only, so the state the notifier already has is applied here
  // once.
  refresh();
}

FileFlashTransferWindow::~FileFlashTransferWindow() {
  if (_port.unregisterDropTarget) _port.unregisterDropTarget();
  if (_notifier != nullptr) {
    // The notifier may live on after the window, so neither a signal nor the ratio function may
    // still lead back here. An own notifier is a member and is still alive at this point.
    disconnect(_notifier, nullptr, this, nullptr);
    _notifier->setScreenRatioSource({});
  }
}

void FileFlashTransferWindow::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* stackHolder = new QWidget(this);
  // The page added first becomes the current one, so the float strip is up until refresh chooses.
  _stack = new QStackedLayout(stackHolder);
  _stack->setContentsMargins(0, 0, 0, 0);
  // The main window sizes the window for the style shown; the other pages' needs (the transfer
  // layout's height under a 40 px strip) must not hold it larger.
  _stack->setSizeConstraint(QLayout::SetNoConstraint);
  stackHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  // The drop facility reaches the window through this wrapper for as long as the window lives.
  _dropTarget = new RemoteDropTarget(stackHolder, true, this);
  _dropTarget->onDragEntered = [this](const DropEventDetails&) { dragEntered(); };
  _dropTarget->onDragExited = [this](const DropEventDetails&) { dragExited(); };
  _dropTarget->onDragDone = [this](const DropDoneDetails& details) {
    // A QCoro task runs at once up to its first real suspension, so dropFiles has already set
    // _dropped and cleared the hover when it is handed over here.
    runDetached(dropFiles(details.files), kTag + u"[drop] failed: "_s);
  };
  outer->addWidget(_dropTarget);

  const AppLocalizations& texts = getLocalizations(this);
  _floatStrip = new Panel(stackHolder);
  _floatStrip->setObjectName(u"flashFloatStrip"_s);
  auto* strip = new QHBoxLayout(_floatStrip);
  strip->setContentsMargins(12, 10, 12, 10);
  strip->setSpacing(8);
  auto* logo = new QLabel(_floatStrip);
  logo->setObjectName(u"flashFloatLogo"_s);
  logo->setFixedSize(20, 20);
  logo->setScaledContents(true);
  logo->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/logo.png"_s)));
  strip->addWidget(logo);
  _floatTip = new QLabel(_floatStrip);
  _floatTip->setObjectName(u"flashFloatTip"_s);
  _floatTip->setTextFormat(Qt::PlainText);
  QFont tipFont = _floatTip->font();
  tipFont.setPixelSize(14);
  _floatTip->setFont(tipFont);
  _floatTip->setWordWrap(true);
  // Caps the label at two lines of its own font; resizeEvent later shortens the text itself to
  // match.
  _floatTip->setMaximumHeight(2 * QFontMetrics(tipFont).lineSpacing());
  // The full tip is kept apart from the label, so that each resize cuts the original and a wider
  // strip gets its words back.
  _floatTipText = texts.fileFlashTransferTip();
  _floatTip->setText(_floatTipText);
  strip->addWidget(_floatTip, 1);
  _stack->addWidget(_floatStrip);

  // Passing true matters: it skips the branch that returns to the minimised style, which could
  // otherwise still apply from an earlier drag.
  _minimize = new FileFlashTransferWindowMinimize([this] { updateTransferWindowStyle(true); }, stackHolder);
  _stack->addWidget(_minimize);

  buildTransferPanel();
  _stack->addWidget(_transferPanel);
}

void FileFlashTransferWindow::buildTransferPanel() {
  _transferPanel = new Panel(this);
  _transferPanel->setObjectName(u"flashTransferPanel"_s);
  auto* column = new QVBoxLayout(_transferPanel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  _title = new FileFlashTransferTitleWidget({.onClose = [this] { closeThisTime(); },
                                             .onMinimize = [this] { setWindowStyle(Style::minimize); },
                                             .onCloseEnter = [this] { updateVisibility(std::nullopt, true); },
                                             .onCloseExit = [this] { updateVisibility(std::nullopt, false); }},
                                            _transferPanel);
  _title->followNotifier(_notifier);
  column->addWidget(_title);

  auto* margins = new QVBoxLayout();
  margins->setContentsMargins(20, 8, 20, 24);
  column->addLayout(margins, 1);
  // The area reads _dragHover by reference, so it has to stay a child of this window's panel and
  // not be handed elsewhere.
  _dropArea = new DropArea(_dragHover, _transferPanel);
  margins->addWidget(_dropArea);
  auto* area = new QVBoxLayout(_dropArea);
  area->setContentsMargins(0, 0, 0, 0);
  area->setSpacing(0);
  // Flexible space above the content: it takes up to 44 px and gives way first when the window is
  // low.
  auto* gap = new QWidget(_dropArea);
  gap->setMaximumHeight(44);
  gap->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  area->addWidget(gap);
  _content = new FileFlashTransferContentWidget(
      {.onViewDetails = [this] { _port.openRemoteFileWindow(); },
       .onRetransfer = [this] { _notifier->retryTransferAllFailedFile(); },
       .onOpenDeviceList = [this] { _port.openDeviceList(); }},
      _dropArea);
  _content->followNotifier(_notifier);
  area->addWidget(_content);
  // A widget instead of plain layout spacing, so that refresh can hide these 24 px along with the
  // progress line.
  _progressGap = new QWidget(_dropArea);
  _progressGap->setFixedHeight(24);
  area->addWidget(_progressGap);
  _progress = new FileFlashTransferProgressWidget([this](const Entry& file) { _notifier->cancelFileTransfer(file); },
                                                  _dropArea);
  _progress->setObjectName(u"flashProgressLine"_s);
  _progress->setContentsMargins(16, 0, 16, 0);
  _progress->followNotifier(_notifier);
  area->addWidget(_progress);
  area->addSpacing(8);
  area->addStretch(1);
  _history = new FileFlashTransferHistoryWidget(
      [this](FileTransferInfoType type) { updateHistoryListVisibility(true, type); },
      [this](FileTransferInfoType type) { updateHistoryListVisibility(false, type); }, _dropArea);
  _history->setObjectName(u"flashHistoryBar"_s);
  _history->followNotifier(_notifier);
  area->addWidget(_history);
}

FileFlashTransferWindowStyle FileFlashTransferWindow::windowStyle() const { return _notifier->windowStyle(); }

void FileFlashTransferWindow::setWindowStyle(FileFlashTransferWindowStyle style) { _notifier->setWindowStyle(style); }

// Chooses the style from what the notifier can show: progress and history give multiTransfer, one
// of them alone gives singleTransfer or history. With neither, a drag inside or a drop gives
// transfer, otherwise the window falls back to the float strip. For example, a drag over an empty
// strip turns it into transfer, and leaving without a drop turns it back into float_.
void FileFlashTransferWindow::updateTransferWindowStyle(bool isEnter) {
  // Tested first, because a running transfer would otherwise open a window the user had minimised
  // just because a drag passed over it.
  if (!_dropped && !isEnter && _styleAtDragEnter == Style::minimize) {
    setWindowStyle(Style::minimize);
    return;
  }
  const bool progress = _notifier->canShowProgress();
  const bool history = _notifier->canShowHistory();
  if (progress && history) {
    setWindowStyle(Style::multiTransfer);
  } else if (progress) {
    setWindowStyle(Style::singleTransfer);
  } else if (history) {
    setWindowStyle(Style::history);
  } else if (_dropped || isEnter) {
    setWindowStyle(Style::transfer);
  } else {
    setWindowStyle(Style::float_);
  }
}

void FileFlashTransferWindow::updateVisibility(std::optional<bool> isInMenu, std::optional<bool> isInTitleBar) {
  // An argument left out counts as outside, so each report replaces the last one: entering either
  // place gives true, leaving either gives false.
  _menuWanted = isInMenu.value_or(false) ? true : isInTitleBar.value_or(false);
  // Moving from the button into the menu reports the button's exit first; the menu's entry follows
  // at once, so the menu goes only once the pointer has settled outside both.
  const QPointer<FileFlashTransferWindow> self(this);
  QTimer::singleShot(0, this, [self] {
    // The flag is read when the timer fires, not when it was set. Exit from the button (false)
    // followed by entry into the menu (true) therefore finds true and keeps the menu.
    if (self) self->syncCloseMenu(self->_menuWanted);
  });
  if (_menuWanted) syncCloseMenu(true);
}

void FileFlashTransferWindow::updateHistoryListVisibility(bool visible, std::optional<FileTransferInfoType> type) {
  // The popup's own enter and exit reports carry no type, so the kind chosen from the history bar
  // stays in force.
  if (type) _historyKind = type;
  _historyWanted = visible;
  const QPointer<FileFlashTransferWindow> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->syncHistoryList();
  });
  // Showing happens at once, while hiding waits for the queued call, so that moving from the bar
  // into the list does not close it.
  if (visible) syncHistoryList();
}

// Brings the close menu in line with `shown`. A request to show it is ignored while the strip or
// the minimised bar is up, and an existing menu is kept rather than built again.
void FileFlashTransferWindow::syncCloseMenu(bool shown) {
  if (shown && windowStyle() != Style::float_ && windowStyle() != Style::floatHidden &&
      windowStyle() != Style::minimize) {
    if (_closeMenu) return;
    _closeMenu = new FileFlashTransferCloseMenuWidget(
        {.onPointerEnter = [this] { updateVisibility(true, std::nullopt); },
         .onPointerExit = [this] { updateVisibility(false, std::nullopt); },
         .onCloseThisWindow = [this] { closeThisTime(); },
         .onNoLongerTrigger = [this] { closeForever(); }},
        this);
    _closeMenu->setObjectName(u"flashCloseMenu"_s);
    placePopups();
    _closeMenu->show();
    _closeMenu->raise();
    return;
  }
  if (!shown && _closeMenu) {
    _closeMenu->hide();
    // The menu's own callbacks can lead here, so it must not be deleted while one of them is still
    // running. Clearing the pointer right away makes isCloseMenuShown answer correctly before the
    // deferred deletion happens.
    _closeMenu->deleteLater();
    _closeMenu = nullptr;
  }
}

// Decides from the current state alone, so it can be called any number of times. The list is up
// only while it is wanted, its kind has files and the transfer panel is the current page; if files
// turn up while _historyWanted is still set, the next refresh opens it.
void FileFlashTransferWindow::syncHistoryList() {
  const FileTransferInfoType kind = _historyKind.value_or(FileTransferInfoType::completed);
  // Kinds other than completed count both waiting and failed files, so one failed file is enough
  // to show the list.
  const bool hasFiles = kind == FileTransferInfoType::completed
                            ? !_notifier->completeTransferFiles().isEmpty()
                            : !_notifier->waitTransferFiles().isEmpty() || !_notifier->failedTransferFiles().isEmpty();
  const bool shown = _historyWanted && hasFiles && _stack->currentWidget() == _transferPanel;
  // A list of another kind is removed here and a new one built below; a list of the right kind
  // stays and follows the notifier itself.
  if (_historyList && (!shown || _historyList->kind() != kind)) {
    _historyList->hide();
    _historyList->deleteLater();
    _historyList = nullptr;
  }
  if (!shown || _historyList) return;
  _historyList = new FileFlashTransferHistoryListWidget(
      kind,
      {.onPointerEnter = [this] { updateHistoryListVisibility(true); },
       .onPointerExit = [this] { updateHistoryListVisibility(false); },
       .onRowAction = [this](const Entry& file) { onRowAction(file); }},
      this);
  _historyList->setObjectName(u"flashHistoryList"_s);
  _historyList->followNotifier(_notifier);
  _historyList->adjustSize();
  placePopups();
  _historyList->show();
  _historyList->raise();
}

// Places the visible box inside each popup, not the popup's outer edge. QRect::right() and
// bottom() are the last pixel inside, hence the extra 1.
void FileFlashTransferWindow::placePopups() {
  if (_closeMenu) {
    _closeMenu->adjustSize();
    // The menu's box lies right under the close button, so the pointer crosses no gap.
    const QRect box = _closeMenu->menuRect();
    // In a window 360 wide with a box from 10 to 109, x is 360 - 20 - 109 - 1 = 230, so the box
    // covers 240 to 339 and leaves 20 px on the right.
    _closeMenu->move(width() - 20 - box.right() - 1, 36 - box.top());
  }
  if (_historyList) {
    _historyList->adjustSize();
    const QRect box = _historyList->boxRect();
    // Leaves 60 px under the box: with height 300 and box bottom 107, y is 132 and the last box
    // row is 239. The waiting list then keeps 40 px from the left edge, the other kind 40 px from
    // the right.
    const int y = height() - 60 - box.bottom() - 1;
    const int x = _historyList->kind() == FileTransferInfoType::waiting ? 40 - box.left() : width() - 40 - box.right() - 1;
    _historyList->move(x, y);
  }
}

// One row action has two meanings, cancel for a waiting file and retry for a failed one; files in
// another state and null entries are ignored.
void FileFlashTransferWindow::onRowAction(const Entry& file) {
  if (!file) return;
  if (file->transferState == FileTransferState::waiting) {
    _notifier->cancelFileTransfer(file);
  } else if (file->transferState == FileTransferState::failed) {
    _notifier->retryTransferFile(file);
  }
}

void FileFlashTransferWindow::dragEntered() {
  _dragHover = true;
  // Must be read before the next call changes the style, or a drag over the minimised bar would
  // not be able to return to it.
  _styleAtDragEnter = windowStyle();
  updateTransferWindowStyle(true);
  _dropArea->update();
}

void FileFlashTransferWindow::dragExited() {
  _dragHover = false;
  _dropArea->update();
  const QPointer<FileFlashTransferWindow> self(this);
  QTimer::singleShot(kDragLeaveSettleMs, this, [self] {
    if (!self) return;
    // The style is worked out while _dropped still tells whether files landed; only then is the
    // flag cleared for the next drag.
    self->updateTransferWindowStyle(false);
    self->_dropped = false;
  });
}

// Queues the dropped files, sends those not yet handed over and applies the reply. The window or
// the notifier can go away during either wait, so both are held in QPointers and tested again
// after resuming.
QCoro::Task<> FileFlashTransferWindow::dropFiles(QStringList files) {
  const QPointer<FileFlashTransferWindow> self(this);
  const QPointer<FileFlashTransferNotifier> notifier(_notifier);
  _dragHover = false;
  _dropped = true;
  _dropArea->update();
  QCoro::Task<> adding = notifier->addToWaitTransferFiles(files);
  co_await std::move(adding);
  if (!self || !notifier) co_return;
  QList<FileFlashTransferModel> sending;
  for (const Entry& entry : notifier->waitAddToTransferFiles()) {
    // Looks at the whole waiting list, so files left from an earlier drop that were not marked as
    // added are sent again with this one.
    if (!entry->isAddedTransferList) sending.append(entry->file);
  }
  track(QString());
  // The drop's own files stay in the list when the answer asks for it.
  const Port port = _port;
  QCborMap reply;
  if (!sending.isEmpty() && port.sendFileFlashTransfer) {
    try {
      QCoro::Task<QCborMap> asking = port.sendFileFlashTransfer(sending);
      reply = co_await std::move(asking);
    } catch (const std::exception& error) {
      VnLogger::warning(kTag + u"[drop] sending failed: "_s + QString::fromUtf8(error.what()));
      co_return;
    }
  }
  // With nothing to send the reply is still empty, so this ends here and the waiting list stays as
  // it is.
  if (!notifier || !reply.contains(u"detectorType"_s)) co_return;
  const PexaMap answer(reply);
  bool parsed = false;
  const qint64 index = answer.safeStringValue(u"detectorType"_s).toLongLong(&parsed);
  // The type arrives as text: "2" gives index 2, and text that is not a number gives index 0.
  const FileFlashTransferDetectorType type = FileFlashTransferDetectorTypes::fromIndex(parsed ? index : 0);
  // While the notifier is in waitCreateWindow the answer's type is not stored, and the test below
  // uses the notifier's type, not the answer's.
  if (notifier->detectorType() != FileFlashTransferDetectorType::waitCreateWindow) notifier->setDetectorType(type);
  if (FileFlashTransferDetectorTypes::isConnectionValid(notifier->detectorType()) &&
      !reply.contains(u"singlePointDialogType"_s)) {
    // A valid connection without success leaves the files waiting and unmarked. In the other
    // branch only the paths of this drop are removed.
    if (answer.safeBoolValue(u"succeed"_s)) notifier->markWaitingAsAdded();
  } else {
    notifier->removeWhereFromWaitAddToTransferFiles(files);
  }
}

// With no file moving, the main window is asked to close this one. During a transfer the window
// only goes to floatHidden, and the transfer is not cancelled.
void FileFlashTransferWindow::closeThisTime() {
  if (!_notifier->currentTransferringFile()) {
    _port.closeWindow(FileFlashCloseWindowType::closeCurrent);
    _port.tryCloseRemoteFileWindow();
  } else {
    setWindowStyle(Style::floatHidden);
    // Cleared before the menu goes, so a call still queued by updateVisibility does not take it as
    // wanted.
    _menuWanted = false;
    syncCloseMenu(false);
  }
  track(u"关闭本次"_s);
}

// Unlike closeThisTime, this sends the close request whether or not a file is moving.
void FileFlashTransferWindow::closeForever() {
  _port.closeWindow(FileFlashCloseWindowType::closeForever);
  _port.tryCloseRemoteFileWindow();
  track(u"不再触发本窗口"_s);
}

void FileFlashTransferWindow::track(const QString& value) {
  if (!_port.track) return;
  // An empty value marks the event of a drop; the close actions pass their own text and are
  // reported under the other action name.
  _port.track(value.isEmpty() ? u"闪传_拖入出现右下角浮窗"_s : u"闪传_右下角浮窗"_s, value);
}

// Brings the widgets in line with the notifier, on each changed signal and once at construction.
void FileFlashTransferWindow::refresh() {
  const qreal ratio = devicePixelRatioF();
  // This runs as the notifier's own change handler, so the ratio is written back only when it
  // really differs.
  if (!qFuzzyCompare(ratio, _notifier->dpi())) _notifier->setDpi(ratio);
  const Style style = windowStyle();
  QWidget* shown = _transferPanel;
  // floatHidden has no page of its own; the strip lies under it while the window is hidden.
  if (style == Style::float_ || style == Style::floatHidden) {
    shown = _floatStrip;
  } else if (style == Style::minimize) {
    shown = _minimize;
    const FileFlashTransferNotifier::Entry file = _notifier->showProgressFile();
    const AppLocalizations& texts = getLocalizations(this);
    const bool failed = file && file->transferState == FileTransferState::failed;
    const QString state = failed ? texts.transferFailed() : texts.fileTransferring();
    // Without a file to show, the bar reads "1%" after the state text.
    _minimize->setText(state + (file ? file->progressPercentage() : u"1%"_s));
    // The bar has no room for the reason; a pointer resting on it reads it.
    _minimize->setToolTip(failed && !file->failureReason.isEmpty() ? state + u"\uFF1A"_s + file->failureReason : QString());
  }
  if (_stack->currentWidget() != shown) _stack->setCurrentWidget(shown);
  const bool progress = _notifier->canShowProgress();
  _progress->setVisible(progress);
  _progressGap->setVisible(progress);
  _history->setVisible(_notifier->canShowHistory());
  if (shown != _transferPanel) syncCloseMenu(false);
  // Comes last because it checks the stack's current page, which may have just changed above.
  syncHistoryList();
}

void FileFlashTransferWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placePopups();
  // The strip's room is known once it is laid out; the tip keeps to two lines there.
  QTimer::singleShot(0, this, [self = QPointer<FileFlashTransferWindow>(this)] {
    if (self) self->_floatTip->setText(elidedToLines(self->_floatTipText, self->_floatTip->font(), self->_floatTip->width(), 2));
  });
}
