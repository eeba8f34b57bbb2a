// vn-usbip-scene: the USB-over-IP helper's window (title bar over the page) on a played service
// table, in the state VN_USBIP_SCENE_STATE names: "empty" (no device), "idle" (devices off),
// "mapping" (one being redirected), "mapped" (one redirected, with its speeds), "error" (the last
// request failed) or "elsewhere" (mapped to another computer). For the screen test; prints one
// JSON line with where the parts lie once the rows stand.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "localization_scope.h"
#include "pexa_theme.h"
#include "remote_usbip_page.h"
#include "remote_usbip_vm.h"
#include "theme_utils.h"
#include "usbip_test_doubles.h"
#include "usbip_title_bar.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::UsbipTable;
using S = UsbipDeviceStatus;

namespace {

const QString kHost = u"R1"_s;

// Gives the widget's rectangle in root's coordinates, so root must be an ancestor of the widget. A
// null widget yields an empty object, which lets the report below name parts that the current
// state does not show.
QJsonObject rectOf(const QWidget* root, const QWidget* widget) {
  if (!widget) return {};
  const QPoint origin = widget->mapTo(root, QPoint(0, 0));
  return QJsonObject{{u"x"_s, origin.x()}, {u"y"_s, origin.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

// The adapter of class Bluetooth is in the list for each state, "empty" included, so a report of
// zero rows there means the page left it out, not that the table was bare. Only the stick changes
// with the state; an unknown name falls through and gives the same list as "idle".
QList<UsbipDevice> devicesFor(const QString& state) {
  UsbipDevice stick = UsbipTable::device(u"1-1"_s, QString(), S::none);
  stick.detail.name = u"SanDisk Ultra USB 3.0"_s;
  UsbipDevice key = UsbipTable::device(u"1-2"_s, QString(), S::none);
  key.detail.name = u"YubiKey OTP+FIDO+CCID"_s;
  UsbipDevice bluetooth = UsbipTable::device(u"1-3"_s, QString(), S::none);
  bluetooth.detail.name = u"Bluetooth adapter"_s;
  bluetooth.detail.clazz = u"Bluetooth"_s;
  if (state == u"empty"_s) return {bluetooth};
  if (state == u"mapping"_s) {
    stick.status = S::mapping;
    stick.remoteId = kHost;
  } else if (state == u"mapped"_s) {
    stick.status = S::mapped;
    stick.remoteId = kHost;
    // Equals the default pid of UsbipOwners, so the redirection belongs to this process, and the
    // row may show its speeds.
    stick.owerProcessId = 4242;
    // The screen test reads these back as text: 1536 / 1024 gives "1.50 KB/s", and 3 * 1048576 /
    // 1024 gives "3072.00 KB/s".
    stick.perf.sendPerSecond.size = 1536;
    stick.perf.recvPerSecond.size = 3 * 1048576;
  } else if (state == u"error"_s) {
    stick.status = S::error;
  } else if (state == u"elsewhere"_s) {
    stick.status = S::mapped;
    // Differs from kHost, the host the page is opened for, and the owner 77 is not this process
    // either.
    stick.remoteId = u"R2"_s;
    stick.owerProcessId = 77;
  }
  return {stick, key, bluetooth};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Set only when the variable is unset or empty, so a caller can still point the scene at other
  // assets.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  const QString state = qEnvironmentVariable("VN_USBIP_SCENE_STATE", u"idle"_s);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  auto table = std::make_shared<UsbipTable>();
  table->devices = devicesFor(state);
  // The services built from this object hold a pointer to it, so it has to live until the event
  // loop ends. Being declared before the window, it is also destroyed after it.
  vn::test::UsbipOwners owners;
  UsbipIpcClient::install(table);
  RemoteUsbipVMServices::install(owners.services());
  auto pageServices = std::make_shared<RemoteUsbipPage::Services>();
  pageServices->sendEvent = [](const QString&, const QString&, const QString&) {};
  pageServices->hideWindow = [](QWidget*) {};
  pageServices->destroyWindow = [](QWidget*) {};
  RemoteUsbipPage::Services::install(pageServices);

  QWidget window;
  const QString title = u"USBMapping PC-1"_s;
  window.setWindowTitle(title);
  window.resize(800, 480);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new UsbipTitleBar(title, &window);
  column->addWidget(bar);
  auto* page = new RemoteUsbipPage(kHost, &window);
  column->addWidget(page, 1);
  window.show();
  page->viewModel()->onUsbipMsgNotify(1261, {QVariant(), 1});

  // The delay leaves the event loop time to lay out and fill the rows before they are measured.
  // Capturing by reference works because the timer fires inside exec(), while main's locals still
  // stand.
  QTimer::singleShot(400, &window, [&] {
    // The row of the stick, the one device whose state varies. It is null in the "empty" state,
    // hence the check before each lookup inside it.
    QWidget* row = page->findChild<QWidget*>(u"usbipRow_1-1"_s);
    auto* elsewhere = row ? row->findChild<QLabel*>(u"usbipMappedElsewhere"_s) : nullptr;
    const QJsonObject report{
        {u"titleBar"_s, rectOf(&window, bar)},
        {u"logo"_s, rectOf(&window, bar->logo())},
        {u"title"_s, rectOf(&window, bar->title())},
        {u"titleText"_s, bar->title()->text()},
        {u"tip"_s, rectOf(&window, page->findChild<QLabel*>(u"usbipTip"_s))},
        {u"header"_s, rectOf(&window, page->findChild<QWidget*>(u"usbipHeader"_s))},
        {u"rows"_s, static_cast<int>(page->viewModel()->deviceItems().size())},
        {u"row"_s, rectOf(&window, row)},
        {u"status"_s, rectOf(&window, row ? row->findChild<QWidget*>(u"usbipStatus"_s) : nullptr)},
        {u"switch"_s, rectOf(&window, row ? row->findChild<QWidget*>(u"usbipSwitch"_s) : nullptr)},
        {u"spinner"_s, rectOf(&window, row ? row->findChild<QWidget*>(u"usbipSpinner"_s) : nullptr)},
        {u"ring"_s, rectOf(&window, row ? row->findChild<QWidget*>(u"usbipErrorRing"_s) : nullptr)},
        {u"elsewhere"_s, rectOf(&window, elsewhere)},
        {u"up"_s, rectOf(&window, row ? row->findChild<QLabel*>(u"usbipUp"_s) : nullptr)},
        {u"upText"_s, row ? row->findChild<QLabel*>(u"usbipUp"_s)->text() : QString()},
        {u"downText"_s, row ? row->findChild<QLabel*>(u"usbipDown"_s)->text() : QString()},
    };
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // The process keeps running after the report, and output to a pipe is buffered, so without the
    // flush a reader could wait for the line indefinitely.
    std::fflush(stdout);
  });
  // The loop goes on after the report, which keeps the window up to be photographed.
  return application.exec();
}
