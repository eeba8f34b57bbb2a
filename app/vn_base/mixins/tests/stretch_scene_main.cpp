// stretch-scene: a host-list-like screen with its group panel at the reset width of 240, for the
// screen test. Prints the window-relative geometry of the divider as one JSON line once shown.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "pexa_theme.h"
#include "stretch_layout.h"
#include "stretch_layout_divider_line.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class GroupsScreen final : public QWidget, public StretchLayout {
 public:
  GroupsScreen() {
    setWindowTitle(u"vn-stretch-scene"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resetStretchLayout();
    auto* panel = new QLabel(u"分组"_s);
    panel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* content = new QLabel(u"主机列表"_s);
    content->setAlignment(Qt::AlignCenter);
    layout->addWidget(buildMouseRegion(content, std::nullopt, panel, std::nullopt, [](qreal) {}));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  GroupsScreen screen;
  screen.resize(900, 500);
  new PexaTheme(&screen, ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  screen.show();
  // The timer can fire only once exec() runs, which leaves 300 ms for showing and layout before
  // measuring. With the screen as context object, the lambda is not called after the screen is
  // destroyed.
  QTimer::singleShot(300, &screen, [&screen] {
    const QWidget* divider = screen.stretchDivider();
    // mapTo adds up the offsets of the parents in between, so the result is relative to the screen
    // however deep the divider is nested; behind a panel 240 wide, x is 240.
    const QRect area(divider->mapTo(&screen, QPoint(0, 0)), divider->size());
    const QJsonObject report{{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // A piped stdout is normally block-buffered and the program keeps running after the print, so
    // without the flush a reader could wait for a line that is still in the buffer.
    std::fflush(stdout);
  });
  return application.exec();
}
