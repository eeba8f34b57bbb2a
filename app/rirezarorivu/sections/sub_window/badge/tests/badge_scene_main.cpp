// badge-scene: the notice window parts as the screen test photographs them, 400 wide, in English.
// VN_BADGE_SCENE_STATE is "light" or "dark". Shows a title bar with "Collapse", the risk line, the
// permission line with keyboard and mouse unchecked and the other two disabled, and a button row
// whose right countdown stands at 42 seconds. Prints each part's window-relative rectangle and
// the texts shown as one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "ubw_badge_lines.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_title_bar_badge_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const bool dark = qEnvironmentVariable("VN_BADGE_SCENE_STATE") == u"dark"_s;
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockScope(clock);
  LocalizationScope english(vn::l10n::Locale(u"en"));
  QWidget window;
  window.setWindowTitle(u"vn-badge-scene"_s);
  window.setFixedSize(400, 260);
  auto* theme = new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  Q_UNUSED(theme)
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0xFF232324) : QColor(Qt::white));
  window.setPalette(palette);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* bar = new UbwTitleBarBadgeWidget({.showClose = false, .title = u"New device notification"_s}, &window);
  bar->setObjectName(u"titleBar"_s);
  layout->addWidget(bar);
  auto* risk = new UbwConnectGroupBadgeRiskWidget(std::nullopt, &window);
  risk->setObjectName(u"riskLine"_s);
  auto* inset = new QVBoxLayout;
  inset->setContentsMargins(16, 0, 16, 0);
  inset->setSpacing(8);
  inset->addWidget(risk);
  auto* boxes = new UbwCheckBoxBadgeWidget({.clipDisabled = true, .fileDisabled = true}, &window);
  boxes->setObjectName(u"permissionLine"_s);
  inset->addWidget(boxes);
  layout->addLayout(inset);
  layout->addStretch(1);
  auto* buttons = new UbwBottomBtnBadgeWidget(
      {.leftText = u"Accept"_s, .rightText = u"Reject"_s, .rightCountdown = true, .rightSeconds = 60}, &window);
  buttons->setObjectName(u"buttonRow"_s);
  layout->addWidget(buttons);
  clock->advance(18'000);
  window.show();
  QTimer::singleShot(300, &window, [&] {
    QJsonObject result;
    for (const QWidget* part : {static_cast<QWidget*>(bar), static_cast<QWidget*>(risk), static_cast<QWidget*>(boxes),
                                static_cast<QWidget*>(buttons)}) {
      result.insert(part->objectName(), rectOf(part, &window));
    }
    result.insert(u"title"_s, bar->titleText());
    result.insert(u"risk"_s, risk->text());
    result.insert(u"right"_s, buttons->rightLabel());
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
