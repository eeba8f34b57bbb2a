// ctrl-status-bar-scene: the status bar of connected controllers as the screen test photographs
// it, 640 wide at the foot of a page, in English, fed through the main window's message table.
// VN_CTRL_BAR_SCENE_STATE is "hovered" (one desktop row under the pointer, its buttons showing),
// "folded" (two rows, folded) or "four" (four rows, expanded by hand). Prints the bar's and the
// rows' window-relative rectangles, the row texts and which buttons show, as one JSON line.

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "app_main_windows_listener_manager.h"
#include "ctrl_status_bar_list.h"
#include "ctrl_status_bar_services.h"
#include "ctrl_status_group_vm.h"
#include "fold_button.h"
#include "fold_list_widget.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "window_method_record.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kNowMs = 1'800'000'000'000;

// The scene has no service link and no mouse helper: the link counts as up, the mouse as local.
class SceneServices final : public CtrlStatusBarServices {
 public:
  QCoro::Task<std::optional<bool>> isLocalMouse() override { co_return true; }
  QCoro::Task<bool> startMouseEventMonitor() override { co_return true; }
  QCoro::Task<bool> stopMouseEventMonitor() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
  bool isRpcConnected() override { return true; }
  qint64 clientIdx() override { return 0; }
};

QCborMap entry(qint64 index, const QString& plugin, const QString& peer, qint64 minutesAgo, const QString& os) {
  return QCborMap{{u"index"_s, index},   {u"newsCppIndex"_s, index},  {u"plugin"_s, plugin},
                  {u"peername"_s, peer}, {u"os"_s, os},               {u"session"_s, QString(u"s"_s + QString::number(index))},
                  {u"time"_s, kNowMs / 1000 - minutesAgo * 60},       {u"newsTimeStamp"_s, kNowMs + index}};
}

QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

void add(const QCborMap& item) {
  AppMainWindowsListenerManager::share().dispatchMessage(u"connectGroupAddItem"_s, QCborMap{{u"cppItemMap"_s, item}},
                                                         notConfigTarget());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_CTRL_BAR_SCENE_STATE");
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>(kNowMs);
  vn::toolkit::ScopedTimeSource clockScope(clock);
  LocalizationScope english(vn::l10n::Locale(u"en"));
  CtrlStatusBarServices::install(std::make_shared<SceneServices>());
  QWidget window;
  window.setWindowTitle(u"vn-ctrl-bar-scene"_s);
  window.setFixedSize(680, 240);
  auto* theme = new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  Q_UNUSED(theme)
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xFFF2F3F5));
  window.setPalette(palette);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(20, 0, 20, 12);
  layout->addStretch(1);
  auto* bar = new CtrlStatusBarList(std::make_shared<UbwGroupItemList>(), &window);
  layout->addWidget(bar, 0, Qt::AlignHCenter | Qt::AlignBottom);

  add(entry(3, u"desktop"_s, u"Ann"_s, 65, u"Windows"_s));
  if (state == u"folded"_s || state == u"four"_s) add(entry(4, u"file"_s, u"Bob"_s, 3, u"macOS"_s));
  if (state == u"four"_s) {
    add(entry(5, u"ssh"_s, u"Cy"_s, 0, u"Linux"_s));
    add(entry(6, u"desktop"_s, u"Dee"_s, 180, u"Android"_s));
    bar->viewModel()->setUserExpanded(true);
    bar->viewModel()->setIsExpanded(true);
  }
  window.show();
  // The pointer "rests" on the rows before the picture is taken.
  QTimer::singleShot(CtrlStatusBarList::kAnimationMs + 50, &window, [&] {
    if (state != u"hovered"_s) return;
    for (CtrlStatusHeaderWidget* row : bar->rows()) row->setHovered(true);
  });
  QTimer::singleShot(CtrlStatusBarList::kAnimationMs + 400, &window, [&] {
    QJsonObject result;
    result.insert(u"bar"_s, rectOf(bar, &window));
    result.insert(u"barHeight"_s, bar->barHeight());
    QJsonArray rows;
    QJsonArray texts;
    for (CtrlStatusHeaderWidget* row : bar->rows()) {
      QJsonObject item = rectOf(row, &window);
      item.insert(u"voice"_s, row->voiceButton() != nullptr && row->voiceButton()->isVisible());
      item.insert(u"chat"_s, row->chatButton() != nullptr && row->chatButton()->isVisible());
      item.insert(u"close"_s, row->closeButton()->isVisible());
      if (row->closeButton()->isVisible()) item.insert(u"closeRect"_s, rectOf(row->closeButton(), &window));
      rows.append(item);
      texts.append(row->text());
    }
    result.insert(u"rows"_s, rows);
    result.insert(u"texts"_s, texts);
    result.insert(u"folded"_s, bar->foldList() != nullptr);
    result.insert(u"foldButton"_s, bar->foldButton() != nullptr ? bar->foldButton()->text() : QString());
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
