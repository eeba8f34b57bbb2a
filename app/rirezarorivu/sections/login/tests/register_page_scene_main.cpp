// register-page-scene: the registration page filling a 1000 x 640 main window, as the screen test
// photographs it. Prints the page's address, the window-relative geometry of its header and its
// web view, and the texts shown, as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "kit/kit_text.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "register_page.h"
#include "stack_page/pexa_page_header.h"
#include "theme_utils.h"
#include "web/rire_ded_odir.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope localization;
  QWidget window;
  window.setWindowTitle(u"vn-register-page-scene"_s);
  window.setFixedSize(1000, 640);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new RegisterPage(&window, QVariantMap{{u"isHandset"_s, false}});
  layout->addWidget(page);
  window.show();

  QTimer::singleShot(500, &window, [&window, page] {
    QJsonObject result{{u"url"_s, page->webView()->url()},
                       {u"header"_s, rectOf(page->findChild<PexaPageHeader*>(), &window)},
                       {u"web"_s, rectOf(page->webView(), &window)}};
    QJsonArray texts;
    for (const auto* text : page->findChildren<vn::kit::KitText*>()) {
      if (text->isVisibleTo(&window)) texts.append(text->options().text);
    }
    // The web view's notice is painted, not a text widget.
    if (page->webView()->isVisibleTo(&window)) texts.append(RireDedOdir::unavailableText());
    result.insert(u"texts"_s, texts);
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
