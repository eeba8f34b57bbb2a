// flash-window-scene: the flash-transfer window as the screen test photographs it, in English, at
// the size the main window gives its style. VN_FLASH_SCENE_STATE names the state: "float",
// "transfer-<detector type>" ("transfer-noFlashHost", "transfer-ready", ...), "singleTransfer",
// "multiTransfer" (the waiting list open), "minimize", "closeMenu" or "conflict". Prints the style,
// the texts shown and the parts' window-relative rectangles as one JSON line.

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>
#include <optional>

#include "file_flash_transfer_close_menu_widget.h"
#include "file_flash_transfer_content_widget.h"
#include "file_flash_transfer_history_list_widget.h"
#include "file_flash_transfer_history_widget.h"
#include "file_flash_transfer_notifier.h"
#include "file_flash_transfer_progress_widget.h"
#include "file_flash_transfer_title_widget.h"
#include "file_flash_transfer_window.h"
#include "file_flash_transfer_window_listener.h"
#include "localization_scope.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "router_kit_bridge.h"
#include "theme_utils.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using Style = FileFlashTransferWindowStyle;
using Type = FileFlashTransferDetectorType;

namespace {

// Gives an empty object for a null widget and for one that is hidden, itself or through a hidden
// parent, so the screen test reads "not shown" as an empty rectangle. A widget that is visible but
// has no size still gets its position.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  // mapTo() needs `window` to be an ancestor of the widget, which holds once the router view has
  // put the flash window into the scene window.
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

std::shared_ptr<VNHost> flashHost(bool online) {
  return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"111"_s},
                                          {u"info"_s, QCborMap{{u"name"_s, u"Studio PC"_s}, {u"os"_s, u"linux"_s}}},
                                          {u"state"_s, QCborMap{{u"state"_s, online}}}});
}

// Builds the map for one file taken into the transfer list. The name is the part after the last
// slash, so "/home/ann/notes.txt" gives "notes.txt". The source path, target path and "100" are
// the same values the progress updates below pass, so keep them in step.
QVariantMap accepted(const QString& source) {
  return {{u"file_name"_s, source.section(u'/', -1)},
          {u"sourcePath"_s, source},
          {u"targetPath"_s, u"D:\\flash"_s},
          {u"initDateTime"_s, u"100"_s}};
}

// Walks the enumerators from 0 up to transferOnline, so a type placed after that one would not be
// found. The dot in the comparison makes the whole last part of the type's text match: "Host" does
// not pass for "noFlashHost". An unknown name gives nullopt, and the scene then sets neither host
// nor type.
std::optional<Type> typeNamed(const QString& name) {
  for (int index = 0; index <= int(Type::transferOnline); ++index) {
    const auto type = static_cast<Type>(index);
    if (FileFlashTransferDetectorTypes::toString(type).endsWith(u'.' + name)) return type;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_FLASH_SCENE_STATE");
  // Set up before the widgets are built and kept until the event loop ends, since the screen test
  // compares the English texts word for word.
  LocalizationScope english(vn::l10n::Locale(u"en"_s));

  QWidget window;
  window.setWindowTitle(u"vn-flash-window-scene"_s);
  // The light mode is fixed here because the screen test tells panel from ink by grey level, above
  // 235 against below 170.
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  // The desktop behind the window, so its rounded panel shows.
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  // This backdrop has a grey level of about 84, far under the 235 that counts as panel, so panel
  // pixels in the picture can't come from the margin around the flash window.
  palette.setColor(QPalette::Window, QColor(0xFF4A5568));
  window.setPalette(palette);
  RouterKitBridge::install();

  // There is no main window in this process, so these callbacks do nothing. What the scene shows
  // comes from the notifier's own state, set by the calls further down.
  FileFlashTransferNotifier::MainWindowPort quiet;
  quiet.setWindowType = [](const QString&, double) {};
  quiet.tryCloseRemoteFileWindow = [] {};
  quiet.cancelFileTransfer = [](const QString&, const QString&, const QString&) {};
  quiet.sendFileFlashTransfer = [](const QList<FileFlashTransferModel>&) {};
  quiet.track = [](const QString&, const QString&) {};
  FileFlashTransferNotifier notifier(quiet);
  FileFlashTransferWindow::Port port;
  // Answers a drop with an empty map; none of the states drops a file.
  port.sendFileFlashTransfer = [](QList<FileFlashTransferModel>) -> QCoro::Task<QCborMap> { co_return QCborMap(); };
  port.closeWindow = [](FileFlashCloseWindowType) {};
  port.tryCloseRemoteFileWindow = [] {};
  port.openRemoteFileWindow = [] {};
  port.openDeviceList = [] {};
  port.track = [](const QString&, const QString&) {};
  auto* flash = new FileFlashTransferWindow(&notifier, port, QCborMap());

  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(8, 8, 8, 8);
  // The flash window is the router's first page, so the "conflict" dialog can open as a second
  // one. The report's page count shows whether it did.
  auto* delegate = new PexaRouterDelegate({std::make_shared<PexaMaterialPage>(flash, u"/root"_s)},
                                          u"flashScene"_s, &window);
  layout->addWidget(delegate->build(&window));
  PexaRootRouter::install(&window, delegate);

  // "closeMenu", "conflict" and the "transfer-" states keep this style.
  Style style = Style::transfer;
  if (state == u"float"_s) {
    style = Style::float_;
  } else if (state.startsWith(u"transfer-"_s)) {
    // Nine is the length of "transfer-": "transfer-ready" leaves "ready".
    const std::optional<Type> type = typeNamed(state.mid(9));
    // "noFlashHost" leaves the notifier without a host. The three offline types get a host whose
    // state is false, the other types an online one.
    if (type && *type != Type::noFlashHost) {
      notifier.setHost(flashHost(*type != Type::offline && *type != Type::transferOffline &&
                                 *type != Type::transferOfflineSecurity));
    }
    if (type) notifier.setDetectorType(*type);
  } else {
    notifier.setHost(flashHost(true));
    notifier.setDetectorType(Type::ready);
    notifier.setIsConnected(true);
    // Both states show the same file at 42 percent; they differ only in the window style.
    if (state == u"singleTransfer"_s || state == u"minimize"_s) {
      notifier.fileAlreadyAddToTransferFiles({accepted(u"/home/ann/quarterly report.pdf"_s)});
      notifier.updateFileTransferProgress(42, u"/home/ann/quarterly report.pdf"_s, 100, u"100"_s, u"D:\\flash"_s);
      style = state == u"minimize"_s ? Style::minimize : Style::singleTransfer;
    } else if (state == u"multiTransfer"_s) {
      // The first of the three files gets the progress, which leaves two for the "2 files pending"
      // text the screen test expects.
      notifier.fileAlreadyAddToTransferFiles({accepted(u"/home/ann/quarterly report.pdf"_s),
                                              accepted(u"/home/ann/site photos.zip"_s),
                                              accepted(u"/home/ann/notes.txt"_s)});
      notifier.updateFileTransferProgress(64, u"/home/ann/quarterly report.pdf"_s, 100, u"100"_s, u"D:\\flash"_s);
      style = Style::multiTransfer;
    }
  }
  // Set after the files and the progress, so the state asked for has the last word on the style.
  notifier.setWindowStyle(style);
  const FileFlashTransferWindowGeometry size = FileFlashTransferWindowStyles::geometry(style);
  // The layout's margin of 8 on each side adds 16 to both lengths: a style of 152 x 40 gives a
  // scene window of 168 x 56.
  window.setFixedSize(size.width + 16, size.height + 16);
  window.show();

  // These states open something over the window, so they wait until the event loop has had time to
  // show it and lay it out. The report follows at 900 ms, which leaves 700 ms for the menu, list
  // or dialog to appear.
  QTimer::singleShot(200, &window, [flash, state, &window, &notifier] {
    if (state == u"multiTransfer"_s) flash->updateHistoryListVisibility(true, FileTransferInfoType::waiting);
    if (state == u"closeMenu"_s) flash->updateVisibility(std::nullopt, true);
    if (state == u"conflict"_s) {
      FileFlashTransferWindowListener::Reach reach;
      reach.notifier = [&notifier] { return &notifier; };
      reach.dialogContext = [flash]() -> const QWidget* { return flash; };
      // Nobody answers the dialog, so the task is still pending when this lambda returns; the
      // static keeps it beyond that.
      static std::optional<QCoro::Task<QCborValue>> asking;
      asking.emplace(FileFlashTransferWindowListener::_runMethodSendFileTransferConflict(
          reach, QCborMap{{u"title"_s, u"File already exists"_s},
                          {u"content"_s, u"<b>x</b>.txt already exists on the device. Replace it?"_s},
                          {u"full_path"_s, u"/home/ann/<b>x</b>.txt"_s}}));
    }
    Q_UNUSED(window)
  });
  // Texts are reported even for parts that are hidden, while their rectangles come out empty. A
  // test that needs a part to be on screen has to look at its rectangle or at the picture.
  QTimer::singleShot(900, &window, [flash, &window, &notifier, delegate] {
    QJsonObject result;
    result.insert(u"pages"_s, int(delegate->getPages().size()));
    result.insert(u"style"_s, FileFlashTransferWindowStyles::windowType(notifier.windowStyle()));
    result.insert(u"window"_s, rectOf(flash, &window));
    result.insert(u"floatStrip"_s, rectOf(flash->floatStrip(), &window));
    result.insert(u"floatLogo"_s, rectOf(flash->floatStrip()->findChild<QLabel*>(u"flashFloatLogo"_s), &window));
    result.insert(u"floatTip"_s, flash->floatTip()->text());
    result.insert(u"minimize"_s, rectOf(flash->minimizeBar(), &window));
    result.insert(u"minimizeText"_s, flash->minimizeBar()->text());
    result.insert(u"title"_s, rectOf(flash->titleBar(), &window));
    result.insert(u"dropArea"_s, rectOf(flash->dropArea(), &window));
    result.insert(u"picture"_s, rectOf(flash->content()->picture(), &window));
    result.insert(u"info"_s, rectOf(flash->content()->info(), &window));
    result.insert(u"hostTitle"_s, flash->content()->titleText());
    result.insert(u"status"_s, flash->content()->statusText());
    result.insert(u"badge"_s, flash->content()->hasSystemBadge());
    result.insert(u"animated"_s, flash->content()->isAnimated());
    result.insert(u"progress"_s, rectOf(flash->progressLine(), &window));
    result.insert(u"progressStatus"_s, flash->progressLine()->statusText());
    result.insert(u"history"_s, rectOf(flash->historyBar(), &window));
    result.insert(u"historyWaiting"_s, flash->historyBar()->waitingText());
    result.insert(u"closeMenu"_s, rectOf(flash->closeMenu(), &window));
    result.insert(u"historyList"_s, rectOf(flash->historyList(), &window));
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    // The process goes on running after the report, and output to a pipe is buffered, so without
    // the flush the line could stay unread in the buffer.
    std::fflush(stdout);
  });
  // Nothing here quits the application after the report, so the window stays up to be
  // photographed.
  return application.exec();
}
