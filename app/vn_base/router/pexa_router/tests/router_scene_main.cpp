// router-scene: a window whose router was asked for a name it does not know, for the screen test.
// Prints the window-relative geometry of the unknown page's labels as one JSON line once shown.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "pexa_material_page.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "pexa_theme.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds an 800 by 500 window with a root page, pushes an unregistered name on top and reports
// where the two labels ended up. `rectOf` turns each label's place into window coordinates, so the
// numbers can be matched against a picture of the window. After the report the event loop keeps
// running and the window stays open to be captured.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(u"vn-router-scene"_s);
  window.resize(800, 500);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  // Without margins the page starts at the window's corner.
  layout->setContentsMargins(0, 0, 0, 0);
  auto root = std::make_shared<PexaMaterialPage>(new QLabel(u"root page"_s), u"/root"_s);
  auto* delegate = new PexaRouterDelegate({root}, u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  delegate->pushNamed(u"/no/such/route"_s);
  window.show();
  // The delay leaves the event loop time to lay out the labels before they are measured.
  QTimer::singleShot(300, &window, [&window] {
    const auto* title = window.findChild<QLabel*>(u"unknownPageTitle"_s);
    const auto* body = window.findChild<QLabel*>(u"unknownPageBody"_s);
    if (title == nullptr || body == nullptr) {
      // An empty object keeps the output valid JSON when a label is missing.
      std::fputs("{}\n", stdout);
    } else {
      const QJsonObject report{{u"title"_s, rectOf(title, &window)}, {u"body"_s, rectOf(body, &window)}};
      std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    }
    // Piped output is buffered, and the process does not exit here to flush it.
    std::fflush(stdout);
  });
  return application.exec();
}
