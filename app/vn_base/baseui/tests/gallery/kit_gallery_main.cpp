// kit-gallery: shows one scene of the UI kit, offscreen or on a display, and prints what its
// components report. With --grab it writes what the window shows and the named components'
// geometry, then ends; without, it stays open for a person to try the components.
//
//   kit-gallery --scene <name> [--theme light|dark] [--lang <locale>] [--size WxH] [--grab file.png]
//   kit-gallery --list

#include <QtCore/QCommandLineParser>
#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <cstdio>

#include "gallery_scene.h"
#include "icon/pexa_icon_fonts.h"
#include "icon/pexa_icons.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes to stderr, which leaves stdout to the scene list and the "[gallery]" lines, and returns
// the exit code so that main can end with "return fail(...)".
int fail(const QString& message) {
  std::fputs((u"kit-gallery: "_s + message + u'\n').toUtf8().constData(), stderr);
  return 2;
}

QString sceneList() {
  QStringList names;
  for (const GalleryScenes::Scene& scene : GalleryScenes::all()) names << scene.name;
  return names.join(u", "_s);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(u"Shows one scene of the UI kit."_s);
  parser.addHelpOption();
  const QCommandLineOption sceneOption(u"scene"_s, u"The scene to show."_s, u"name"_s);
  const QCommandLineOption themeOption(u"theme"_s, u"light or dark (light)."_s, u"theme"_s, u"light"_s);
  const QCommandLineOption langOption(u"lang"_s, u"The texts' locale (en)."_s, u"locale"_s, u"en"_s);
  const QCommandLineOption sizeOption(u"size"_s, u"Window size (800x600)."_s, u"WxH"_s, u"800x600"_s);
  const QCommandLineOption grabOption(u"grab"_s, u"Write the window to this PNG and end."_s, u"file"_s);
  const QCommandLineOption listOption(u"list"_s, u"List the scenes."_s);
  parser.addOptions({sceneOption, themeOption, langOption, sizeOption, grabOption, listOption});
  parser.process(app);

  // Comes before the scene lookup, so that --list works without --scene.
  if (parser.isSet(listOption)) {
    for (const GalleryScenes::Scene& scene : GalleryScenes::all()) {
      std::fputs((scene.name + u"  "_s + scene.description + u'\n').toUtf8().constData(), stdout);
    }
    return 0;
  }
  const GalleryScenes::Scene* scene = GalleryScenes::find(parser.value(sceneOption));
  if (scene == nullptr) return fail(u"no scene \""_s + parser.value(sceneOption) + u"\"; scenes: "_s + sceneList());
  const QString theme = parser.value(themeOption);
  if (theme != u"light"_s && theme != u"dark"_s) return fail(u"--theme is light or dark, not \""_s + theme + u'"');
  // Two to five digits a side with no leading zero, so 10 to 99999: 800x600 passes, 9x600 and
  // 0800x600 do not. The toInt calls below rely on this match and check nothing themselves.
  const QRegularExpressionMatch size =
      QRegularExpression(u"^([1-9][0-9]{1,4})x([1-9][0-9]{1,4})$"_s).match(parser.value(sizeOption));
  if (!size.hasMatch()) return fail(u"--size is WIDTHxHEIGHT, not \""_s + parser.value(sizeOption) + u'"');
  const vn::l10n::Locale locale = vn::l10n::Locale::fromString(parser.value(langOption));
  if (locale.languageCode().isEmpty()) return fail(u"--lang names no language: \""_s + parser.value(langOption) + u'"');

  // Has to exist before the scene is built, since scenes read their texts through l10n(), and
  // lives until main ends.
  LocalizationScope texts(locale);
  PexaIconFonts::ensureLoaded();
  // Runs an event loop until the icon data is loaded, so that the scene is not built before it is
  // there.
  QCoro::waitFor(PexaIcons::loadJsonData());

  // The desktop's colour scheme plays no part: the look is the one asked for.
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  // Declared after the texts and the brightness, so it is destroyed before them: the theme it owns
  // is given a pointer to brightness.
  QWidget root;
  root.setWindowTitle(u"kit-gallery "_s + scene->name);
  root.resize(size.captured(1).toInt(), size.captured(2).toInt());
  root.setAutoFillBackground(true);
  // Owned by root, and in place before the build because scenes may ask for the theme while they
  // create their widgets.
  new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                theme == u"dark"_s ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  auto* stage = new QWidget(&root);
  stage->setGeometry(root.rect());
  GalleryContext context(stage);
  scene->build(context);

  root.show();
  if (!parser.isSet(grabOption)) return app.exec();

  if (!QTest::qWaitForWindowExposed(&root, 10000)) return fail(u"the window was never shown"_s);
  // Let layouts settle, scenes open their menus and every first paint happen.
  for (int round = 0; round < 20; ++round) {
    QCoreApplication::processEvents();
    // Twenty rounds of 20 ms give the scene at least 400 ms, and qWait goes on handling events
    // meanwhile.
    QTest::qWait(20);
  }
  QImage picture;
  // Under X11 the window's pixels are read from the screen, as the display shows them. On other
  // platforms, offscreen among them, the widget tree is painted into a pixmap instead.
  if (QGuiApplication::platformName() == u"xcb"_s) {
    picture = root.screen()->grabWindow(root.winId()).toImage();
  } else {
    picture = root.grab().toImage();
  }
  if (picture.isNull() || !picture.save(parser.value(grabOption), "PNG")) {
    return fail(u"could not write "_s + parser.value(grabOption));
  }
  for (QWidget* widget : context.named()) {
    // mapTo needs root to be an ancestor of the widget. That holds because named() searches below
    // the stage's window, which is root. The position is thus relative to the window's top left
    // corner, like the picture.
    const QRect at(widget->mapTo(&root, QPoint(0, 0)), widget->size());
    // A widget named primary at (24, 24), 96 wide and 36 high, prints "[gallery] item primary 24
    // 24 96 36".
    context.log(u"item %1 %2 %3 %4 %5"_s.arg(GalleryContext::nameOf(widget))
                    .arg(at.x())
                    .arg(at.y())
                    .arg(at.width())
                    .arg(at.height()));
  }
  return 0;
}
