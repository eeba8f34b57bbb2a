// session-hot-key-scene: a tabbed session window of three tabs whose keyboard hook is on, with its
// tab controller holding the default hot keys (switched on in the settings). The window's
// operations are the window host's real ones on this window, so a selected tab titles the X window
// and the view plug-in, and full screen reaches its window state. Keys come from outside (xdotool). Prints where the
// tabs lie as one JSON line once the keyboard is hooked; afterwards one line per change of the
// selected tab. VN_HOT_KEY_SCENE_STATE "fullscreen": the controller puts the window in full screen
// once hooked.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "app_sub_window_manger.h"
#include "app_sub_window_tab_bar.h"
#include "app_sub_window_tab_widget.h"
#include "app_window_base_model.h"
#include "hot_key.h"
#include "keyboard_hook.h"
#include "multi_window.h"
#include "multiple_tab_menu_controller.h"
#include "remote_session_services.h"
#include "uikit_texture_native.h"
#include "uikit_texture_test_parts.h"
#include "window_operations.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kSceneWindowId = 1;

// The window host of this one-window engine: operations act on the scene's window.
class SceneWindowHost final : public vn::toolkit::MultiWindow {
 public:
  explicit SceneWindowHost(QWidget& window) : _window(window) {}
  QCoro::Task<qint64> createWindow(QString) override { co_return 0; }
  QCoro::Task<qint64> createAttachedWindow(vn::toolkit::AttachedWindowOptions) override { co_return 0; }
  QCoro::Task<QList<qint64>> getAllSubWindowIds() override { co_return QList<qint64>{kSceneWindowId}; }
  QCoro::Task<QCborValue> invokeMethod(qint64, QString, QCborValue) override { co_return QCborValue(); }
  void setMethodReceiver(vn::toolkit::WindowMethodReceiver) override {}
  QCoro::Task<QCborValue> windowOperation(qint64 windowId, QString operation, QCborMap arguments) override {
    if (windowId != kSceneWindowId) throw vn::toolkit::MultiWindowError(u"no such window"_s);
    co_return vn::toolkit::runWindowOperation(_window, operation, arguments);
  }

 private:
  QWidget& _window;
};

// The main window's answers: hot keys on, with their stored defaults.
class SceneSessionServices final : public RemoteSessionServices {
 public:
  QCoro::Task<bool> hotKeyEnable() override { co_return true; }
  QCoro::Task<std::map<HotKey, KeyLists>> hotKeyMap() override {
    std::map<HotKey, KeyLists> map;
    for (HotKey key : hot_key::all()) {
      const KeyLists lists = hot_key::getKeyList(hot_key::defaultValue(key));
      if (!lists.isEmpty()) map[key] = lists;
    }
    co_return map;
  }
  QCoro::Task<std::map<KeyboardMapType, KeyboardMapType>> keyboardMap() override { co_return {}; }
  QCoro::Task<bool> getRemoteControlSettingCloseConfirm() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
};

QJsonObject rectIn(const QWidget* root, const QWidget* widget, const QRect& area) {
  const QPoint origin = widget->mapTo(root, area.topLeft());
  return QJsonObject{{u"x"_s, origin.x()}, {u"y"_s, origin.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// The titles the view plug-in's native side was given, oldest first.
QJsonArray textureTitles() {
  QJsonArray titles;
  for (const QVariant& call : vn::plugins::uikit_texture::callMaps()) {
    const QVariantMap map = call.toMap();
    if (map.value(u"method"_s).toString() != u"setTitle"_s) continue;
    titles.append(map.value(u"arguments"_s).toMap().value(u"title"_s).toString());
  }
  return titles;
}

void printLine(QJsonObject line) {
  line.insert(u"textureTitles"_s, textureTitles());
  std::fprintf(stdout, "%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_HOT_KEY_SCENE_STATE");
  QApplication application(argc, argv);
  RemoteSessionServices::install(std::make_shared<SceneSessionServices>());
  vn::plugins::uikit_texture::install(nullptr);

  QWidget window;
  window.setWindowTitle(u"vn-hot-key-scene"_s);
  window.resize(900, 400);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, Qt::white);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  AppSubWindowTabBar::Callbacks callbacks;
  callbacks.onNewTab = [] {};
  auto* bar = new AppSubWindowTabBar(std::move(callbacks), &window);
  column->addWidget(bar);
  column->addStretch(1);

  SceneWindowHost host(window);
  vn::toolkit::MultiWindow::setInstance(&host);
  AppSubWindowManger::share().initData(AppWindowBaseModel(false, u"remote"_s, u"A"_s), QString::number(kSceneWindowId));

  const QList<std::pair<QString, QString>> sessions = {
      {u"A"_s, u"Office PC"_s}, {u"B"_s, u"Design Workstation"_s}, {u"C"_s, u"File Server"_s}};
  QList<AppSubWindowTabWidget*> tabs;
  MultipleTabMenuController* controller = nullptr;
  const auto showTabs = [&tabs, &controller, &sessions, bar, &window] {
    const int selected = controller != nullptr ? controller->selectedIndex() : 0;
    if (tabs.isEmpty()) {
      for (int i = 0; i < sessions.size(); ++i) {
        AppSubWindowTabWidget::Options options;
        options.title = sessions.at(i).second;
        options.index = i;
        options.selectedIndex = selected;
        tabs.append(new AppSubWindowTabWidget(options));
      }
      bar->setTabs(tabs);
    } else {
      for (int i = 0; i < tabs.size(); ++i) {
        AppSubWindowTabWidget::Options options;
        options.title = sessions.at(i).second;
        options.index = i;
        options.selectedIndex = selected;
        tabs.at(i)->update(options);
      }
    }
    QJsonArray report;
    for (const AppSubWindowTabWidget* tab : tabs) {
      report.append(QJsonObject{{u"tab"_s, rectIn(&window, tab, tab->rect())},
                                {u"close"_s, rectIn(&window, tab, tab->closeRect())},
                                {u"selected"_s, tab->isSelected()}});
    }
    return report;
  };

  MultipleTabMenuController::Options options;
  options.initialTitle = sessions.at(0).second;
  bool hooked = false;
  options.tabController = [&](int index) {
    const QJsonArray report = showTabs();
    // A moment later, when the view plug-in has taken the window's new title too.
    if (hooked) {
      QTimer::singleShot(200, &window, [index, report] { printLine({{u"selected"_s, index}, {u"tabs"_s, report}}); });
    }
  };
  controller = new MultipleTabMenuController(nullptr, sessions.at(0).first, std::move(options), &window);
  for (int i = 1; i < sessions.size(); ++i) controller->addTab(sessions.at(i).first, sessions.at(i).second);
  controller->changeTab(0);
  showTabs();
  window.show();

  // As the session's keyboard forwarding switches it on, once the window is up and active.
  QTimer::singleShot(300, &window, [&] {
    vn::toolkit::runWindowOperation(window, u"setCanHook"_s, QCborMap{{u"on"_s, true}});
    vn::toolkit::runWindowOperation(window, u"outDock"_s, QCborMap());
  });
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&, poll] {
    if (!vn::toolkit::KeyboardHook::of(window).isHooked() || controller->hotKeyList.empty()) return;
    poll->stop();
    hooked = true;
    printLine({{u"selected"_s, controller->selectedIndex()}, {u"tabs"_s, showTabs()}});
    if (state == u"fullscreen"_s) {
      QCoro::Task<> entering = controller->setFullScreen(true);
    }
  });
  poll->start(50);
  return QApplication::exec();
}
