// add-device-gallery: the add-device page over a grey main window, as the screen test photographs
// it. VN_ADD_DEVICE_GALLERY_STATE picks "fs", "pc", "mobile", "smart" (opened past the last tab) or "history", each optionally
// followed by "-dark". Prints the window-relative geometry of the parts as one JSON line.
// With --scanner, or a state starting with "scan-", it shows the QR scanner over an account page
// instead (scanner_gallery.cpp); --smart, or a state starting with "smart-", shows a smart-hardware screen
// (smart_gallery.cpp).

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "add_device_page.h"
#include "button/pexa_button.h"
#include "input/pexa_input.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// `window` has to be an ancestor of `widget`, as mapTo requires. A null widget gives an empty
// object, so the key is still in the report.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

QJsonArray rectsOf(const QList<QWidget*>& widgets, const QWidget* window) {
  QJsonArray list;
  for (const QWidget* widget : widgets) {
    // A widget inside a hidden page is not visible either, so guides on the other tabs are left
    // out and the array's length is the number on show.
    if (widget->isVisible()) list.append(rectOf(widget, window));
  }
  return list;
}

}  // namespace

int runScannerGallery(QApplication& application);
int runSmartGallery(QApplication& application);

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Checked first, so the scanner wins when both switches are given.
  if (application.arguments().contains(u"--scanner"_s) ||
      qEnvironmentVariable("VN_ADD_DEVICE_GALLERY_STATE").startsWith(u"scan-"_s)) {
    return runScannerGallery(application);
  }
  // "smart" and "smart-dark" are this page's own smart-hardware kind; "smart-<scene>" the list's screens.
  QString smartScene = qEnvironmentVariable("VN_ADD_DEVICE_GALLERY_STATE");
  // The suffix has to go before the prefix test. "smart-dark" becomes "smart", which does not
  // start with "smart-" and stays with this page; a scene with "-dark" behind it keeps its
  // "smart-" prefix and goes to the other gallery.
  if (smartScene.endsWith(u"-dark"_s)) smartScene.chop(5);
  if (application.arguments().contains(u"--smart"_s) || smartScene.startsWith(u"smart-"_s)) {
    return runSmartGallery(application);
  }
  QString state = qEnvironmentVariable("VN_ADD_DEVICE_GALLERY_STATE");
  const bool dark = state.endsWith(u"-dark"_s);
  // "pc-dark" leaves "pc" with `dark` set, so the comparisons below need no dark variants.
  if (dark) state.chop(5);
  const LocalizationScope english{vn::l10n::Locale(u"en")};
  QWidget window;
  window.setWindowTitle(u"vn-add-device-gallery"_s);
  window.resize(1000, 640);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x30, 0x32, 0x36) : QColor(0xC9, 0xCD, 0xD4));
  window.setPalette(palette);
  auto* layout = new QVBoxLayout(&window);
  // Without margins the page fills the whole window.
  layout->setContentsMargins(0, 0, 0, 0);

  AddDevicePage::Params params;
  if (state == u"history"_s) {
    // Built from the route's argument map, so this state also passes through the parsing a
    // caller's arguments go through. The tab bar is switched off, which the report shows as an
    // empty `tabs` and a `current` of -1.
    params = AddDevicePage::Params::fromArguments(QVariantMap{
        {u"tabIndex"_s, 0}, {u"width"_s, 400}, {u"height"_s, 412}, {u"showTabBar"_s, false}, {u"title"_s, u"Add ID Device"_s},
        {u"fastcodeTab"_s, QVariantMap{{u"fastcode"_s, u"639104725"_s}, {u"remark"_s, u"Lab"_s}, {u"goToList"_s, true}}}});
  } else {
    // 3 lies past the three tabs and selects the smart hardware. "fs", an unset variable and an
    // unknown state all end at 0.
    params.initialIndex = state == u"pc"_s ? 1 : state == u"mobile"_s ? 2 : state == u"smart"_s ? 3 : 0;
  }
  auto* page = new AddDevicePage(std::move(params), &window);
  layout->addWidget(page);
  window.show();
  // Waits 600 ms after the show, so that the geometry is read from a laid-out window. The window
  // is also the timer's context object, so the callback cannot run once it is gone.
  QTimer::singleShot(600, &window, [&window, page] {
    QJsonArray tabs;
    if (page->tabBar() != nullptr) {
      for (const QString& title : page->tabBar()->titles()) tabs.append(title);
    }
    QJsonObject report{{u"card"_s, rectOf(page->card(), &window)},
                       {u"close"_s, rectOf(page->closeButton(), &window)},
                       {u"tabs"_s, tabs},
                       {u"current"_s, page->tabBar() != nullptr ? page->tabBar()->current() : -1},
                       {u"glyphs"_s, rectsOf(page->findChildren<QWidget*>(u"guideGlyph"_s), &window)},
                       {u"pictures"_s, rectsOf(page->findChildren<QWidget*>(u"guidePicture"_s), &window)}};
    if (page->tabBar() != nullptr) report.insert(u"tabBar"_s, rectOf(page->tabBar(), &window));
    if (page->simEntry() != nullptr && page->simEntry()->isVisible()) report.insert(u"simEntry"_s, rectOf(page->simEntry(), &window));
    // The ID field stands for its whole form: when it is visible the tips, the other inputs and
    // the buttons are reported with it, otherwise their keys are missing.
    if (page->fastcodeInput() != nullptr && page->fastcodeInput()->isVisible()) {
      report.insert(u"tips"_s, rectOf(page->tipsBox(), &window));
      report.insert(u"tip3"_s, rectOf(page->findChild<QWidget*>(u"addDeviceTip3"_s), &window));
      report.insert(u"fastcode"_s, rectOf(page->fastcodeInput(), &window));
      report.insert(u"fastcodeText"_s, page->fastcodeInput()->text());
      report.insert(u"code"_s, rectOf(page->codeInput(), &window));
      report.insert(u"note"_s, rectOf(page->noteInput(), &window));
      report.insert(u"ok"_s, rectOf(page->okButton(), &window));
      report.insert(u"cancel"_s, rectOf(page->cancelButton(), &window));
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // Into a pipe stdout is block-buffered, and the process keeps running in exec() afterwards;
    // without the flush a reader would wait for the line until the window is closed.
    std::fflush(stdout);
  });
  return application.exec();
}
