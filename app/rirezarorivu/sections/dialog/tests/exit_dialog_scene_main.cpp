// exit-dialog-scene: the exit confirmation over a 1000 x 640 main window, as the screen test
// photographs it. VN_EXIT_DIALOG_SCENE_STATE picks "signedOut" or "signedIn". Prints the
// window-relative geometry of the card and its option, and the texts shown, as one JSON line.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cstdio>

#include "checkbox/pexa_checkbox.h"
#include "exit_app_dialog.h"
#include "kit/kit_text.h"
#include "pexa_theme.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const bool signedIn = qEnvironmentVariable("VN_EXIT_DIALOG_SCENE_STATE") == u"signedIn"_s;
  QWidget window;
  window.setWindowTitle(u"vn-exit-dialog-scene"_s);
  window.resize(1000, 640);
  window.setFixedSize(1000, 640);
  new PexaTheme(&window, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  auto* dialog = new ExitAppDialog(signedIn, {}, {}, &window);
  dialog->adjustSize();
  dialog->move((window.width() - dialog->width()) / 2, (window.height() - dialog->height()) / 2);
  window.show();

  QTimer::singleShot(500, &window, [&window, dialog] {
    QJsonObject result{{u"card"_s, rectOf(dialog, &window)}};
    if (dialog->checkbox() != nullptr) result.insert(u"option"_s, rectOf(dialog->checkbox(), &window));
    QJsonArray texts;
    for (const auto* text : dialog->findChildren<vn::kit::KitText*>()) {
      if (text->isVisibleTo(&window)) texts.append(text->options().text);
    }
    for (const auto* label : dialog->findChildren<QLabel*>()) {
      if (label->isVisibleTo(&window)) texts.append(label->text());
    }
    result.insert(u"texts"_s, texts);
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
