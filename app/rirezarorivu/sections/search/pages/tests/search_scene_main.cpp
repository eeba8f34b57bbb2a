// The host search panel over a window of its own, for the screen test: 300 hosts of which 24 hold
// "Office" in their names. VN_SEARCH_STATE picks what the panel shows: "history", "results" (the
// text "office" on All) or "idpanel" (an exact device ID). Prints one JSON line with where each
// part was drawn.

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cstdio>

#include "device_search_connect_widget.h"
#include "ad/ad_engine.h"
#include "device_search_list_widget.h"
#include "search_field_ad.h"
#include "input/pexa_input.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "result_all_page.h"
#include "search_fixture.h"
#include "search_page_services.h"
#include "search_tab_widget.h"
#include "store_io_queue.h"
#include "text_highlight.h"
#include "theme_utils.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject areaOf(const QWidget* widget, const QWidget* window, const QString& text = {}) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  QJsonObject area{{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
  if (!text.isNull()) area.insert(u"text"_s, text);
  area.insert(u"visible"_s, widget->isVisibleTo(window));
  return area;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString state = qEnvironmentVariable("VN_SEARCH_STATE", u"results"_s);
  QTemporaryDir folder;
  VnPathProvider::reset();
  PathRoots roots;
  roots.appDataRoaming = folder.filePath(u"roaming"_s);
  roots.appSupport = folder.filePath(u"support/app"_s);
  roots.installDir = folder.filePath(u"install/bin"_s);
  VnPathProvider::init(roots);

  VNHostMgr mgr;
  QList<search_test::HostEntry> hosts;
  const QStringList kinds = {u"Office"_s, u"Lab"_s, u"Home"_s, u"Studio"_s, u"Branch"_s};
  for (int i = 0; i < 300; ++i) {
    const QString kind = i < 24 ? kinds.first() : kinds.at(1 + i % 4);
    hosts.append(search_test::HostEntry(u"r%1"_s.arg(i), u"%1 PC %2"_s.arg(kind).arg(i, 3, 10, QChar(u'0')), i % 3 != 2)
                     .withIp(u"10.0.%1.%2"_s.arg(i / 200).arg(i % 200)));
  }
  search_test::setRemotes(mgr, hosts);
  SearchProvider::Sources sources;
  sources.refreshHosts = [] {};
  sources.accountName = [] { return u"demo"_s; };
  SearchProvider provider(mgr, std::move(sources));

  auto& s = SearchPageServices::hooks();
  s.provider = [&provider] { return &provider; };
  s.isSignedIn = [] { return true; };
  s.userId = [] { return u"demo"_s; };
  s.navigationType = [] { return PexaNavigationType::drawer; };
  s.track = [](const QString&, const QString&, const QString&) {};
  s.ownFastcode = [] { return u"111 222 333"_s; };

  if (state == u"history"_s) {
    for (const QString& text : {u"studio"_s, u"10.0.0"_s, u"Lab PC 041"_s, u"office"_s}) {
      provider.updateInputString(text);
      QCoro::Task<> writing = provider.writeSearchToFile();
      Q_UNUSED(writing);
    }
    provider.updateInputString(QString());
    StoreIoQueue::share().waitForIdle();
  }

  // The search-bar ad the top bar holds, drawn by a plain view in the ad's own colour.
  AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) -> QWidget* {
    auto* view = new QLabel(options.info.title, parent);
    view->setStyleSheet(u"color: %1; font-size: %2px;"_s.arg(options.styleModel.textStyle.color.value_or(QColor(Qt::white)).name())
                            .arg(options.styleModel.textStyle.fontSize));
    return view;
  });
  s.searchAdInfo = [] { return std::optional(AdvertisementInfo{.advertisementId = 1, .title = u"Spring offer"_s}); };
  s.watchSearchAd = [](QObject*, std::function<void()>) { return QMetaObject::Connection(); };
  s.advertMessage = [] { return true; };
  s.isSearchAdClosed = [] { return false; };

  QWidget window;
  window.setWindowTitle(u"vn-search-scene"_s);
  window.setAutoFillBackground(true);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xF2, 0xF3, 0xF5));
  palette.setColor(QPalette::WindowText, QColor(0x1D, 0x21, 0x29));
  palette.setColor(QPalette::Text, QColor(0x1D, 0x21, 0x29));
  window.setPalette(palette);
  window.resize(1280, 800);
  auto* panel = new DeviceSearchListWidget(false, [] {}, &window);
  window.show();

  QTimer::singleShot(300, &window, [&] {
    QLineEdit* edit = panel->field()->lineEdit();
    if (state == u"results"_s) QTest::keyClicks(edit, u"office"_s);
    if (state == u"idpanel"_s) QTest::keyClicks(edit, u"123456789"_s);
  });
  QTimer::singleShot(1200, &window, [&] {
    QJsonObject report;
    report.insert(u"panel"_s, areaOf(panel->panel(), &window));
    report.insert(u"field"_s, areaOf(panel->field(), &window, panel->field()->text()));
    report.insert(u"body"_s, areaOf(panel->bodyContainer(), &window));
    if (QWidget* ad = panel->fieldAd() ? panel->fieldAd()->adView() : nullptr) {
      report.insert(u"fieldAd"_s, areaOf(ad, &window, static_cast<QLabel*>(ad)->text()));
    }
    QJsonArray labels;
    for (QLabel* label : panel->panel()->findChildren<QLabel*>()) {
      if (label->isVisibleTo(&window) && !label->text().isEmpty()) labels.append(areaOf(label, &window, label->text()));
    }
    report.insert(u"labels"_s, labels);
    if (auto* history = qobject_cast<DeviceSearchHistoryWidget*>(panel->bodyWidget())) {
      QJsonArray rows;
      for (int i = 0; i < history->entries().size(); ++i) rows.append(areaOf(history->row(i), &window, history->entries().at(i).inputString));
      report.insert(u"historyRows"_s, rows);
    }
    if (auto* tabs = qobject_cast<SearchTabWidget*>(panel->bodyWidget())) {
      QJsonArray titles;
      for (int i = 0; i < tabs->tabs().size(); ++i) titles.append(areaOf(tabs->tabButton(i), &window, tabs->tabs().at(i)));
      report.insert(u"tabs"_s, titles);
      report.insert(u"selectedTab"_s, tabs->selectedIndex());
      if (auto* all = qobject_cast<ResultAllPage*>(tabs->page()->contentWidget())) {
        QJsonArray rows;
        for (int r = 0; all->rowWidget(0, r) != nullptr; ++r) {
          const QWidget* row = all->rowWidget(0, r);
          rows.append(areaOf(row, &window, row->findChild<TextHighlight*>()->plainText()));
        }
        report.insert(u"rows"_s, rows);
        if (QWidget* more = all->viewAllButton(0)) report.insert(u"viewAll"_s, areaOf(more, &window, static_cast<QPushButton*>(more)->text()));
      }
      if (auto* connect = qobject_cast<DeviceSearchConnectWidget*>(tabs->page()->contentWidget())) {
        report.insert(u"id"_s, areaOf(connect->idLabel(), &window, connect->idLabel()->text()));
        report.insert(u"code"_s, areaOf(connect->codeField(), &window));
        report.insert(u"desktop"_s, areaOf(connect->desktopButton(), &window, connect->desktopButton()->text()));
        report.insert(u"file"_s, areaOf(connect->fileButton(), &window, connect->fileButton()->text()));
      }
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
