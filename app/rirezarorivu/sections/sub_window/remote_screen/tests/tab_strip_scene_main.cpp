// session-tab-strip-scene: two strips of a tabbed session window, three tabs each with the middle
// one selected: above with the high-performance label, below with another mode's. For the screen
// test; prints where the tabs and their parts lie as one JSON line once shown.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "app_sub_window_tab_bar.h"
#include "app_sub_window_tab_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectIn(const QWidget* root, const QWidget* widget, const QRect& area) {
  const QPoint origin = widget->mapTo(root, area.topLeft());
  return QJsonObject{{u"x"_s, origin.x()}, {u"y"_s, origin.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(u"vn-tab-strip-scene"_s);
  window.resize(900, 120);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, Qt::white);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  const QList<std::pair<QString, PluginType>> sessions = {
      {u"Office PC"_s, PluginType::desktop},
      {u"Design Workstation"_s, PluginType::desktop},
      {u"Remote File Server"_s, PluginType::file},
  };
  QList<QList<AppSubWindowTabWidget*>> strips;
  for (const bool high : {true, false}) {
    AppSubWindowTabBar::Callbacks callbacks;
    callbacks.onNewTab = [] {};
    auto* bar = new AppSubWindowTabBar(std::move(callbacks), &window);
    column->addWidget(bar);
    QList<AppSubWindowTabWidget*> tabs;
    for (int i = 0; i < sessions.size(); ++i) {
      AppSubWindowTabWidget::Options options;
      options.title = sessions.at(i).first;
      options.index = i;
      options.selectedIndex = 1;
      options.pluginType = sessions.at(i).second;
      options.performanceMode = PerformanceModeLabel{high ? u"HD"_s : u"Smooth"_s, high};
      tabs.append(new AppSubWindowTabWidget(options));
    }
    bar->setTabs(tabs);
    strips.append(tabs);
  }
  column->addStretch(1);
  window.show();
  QTimer::singleShot(400, &window, [&window, strips] {
    QJsonObject line;
    for (int s = 0; s < strips.size(); ++s) {
      QJsonArray report;
      for (const AppSubWindowTabWidget* tab : strips.at(s)) {
        report.append(QJsonObject{{u"tab"_s, rectIn(&window, tab, tab->rect())},
                                  {u"title"_s, rectIn(&window, tab, tab->titleRect())},
                                  {u"close"_s, rectIn(&window, tab, tab->closeRect())},
                                  {u"label"_s, rectIn(&window, tab, tab->labelRect())},
                                  {u"selected"_s, tab->isSelected()}});
      }
      line.insert(s == 0 ? u"high"_s : u"standard"_s, report);
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
