// seamless-limit-scene: a main window of 1000 x 640 in which five hosts run seamless apps and a
// sixth asks to start one, so the start limit's tip opens as the screen test photographs it.
// Prints the dialog's window rectangle and whether the start was allowed as one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <cstdio>

#include "localization_scope.h"
#include "quick_start_seamless.h"
#include "test_router.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject partOf(const QWidget* window, const QWidget* part) {
  if (part == nullptr || !part->isVisibleTo(window)) return {{u"shown"_s, false}};
  const QRect area(part->mapTo(window, QPoint(0, 0)), part->size());
  return {{u"shown"_s, true}, {u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  vn::kit::test::TestRouter window;
  window.setWindowTitle(u"vn-seamless-limit-scene"_s);
  window.resize(1000, 640);
  window.show();

  QuickStartSeamless& seamless = QuickStartSeamless::_instance();
  QuickStartSeamlessServices services;
  services.track = [](const QString&, const QString&, const QString&) {};
  services.tipsContext = [&window] { return window.bottomPage(); };
  seamless.setServices(std::move(services));
  seamless.init();
  for (const QString& id : {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}) seamless.statisticsStartSeamlessCount(false, id);
  const bool allowed = seamless.checkStartSeamlessCount(u"6"_s);

  QTimer::singleShot(800, &window, [&window, allowed] {
    QJsonObject report;
    const QWidget* dialog = window.findChild<QWidget*>(u"seamlessTipsDialog"_s);
    report.insert(u"dialog"_s, partOf(&window, dialog));
    report.insert(u"allowed"_s, allowed);
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
