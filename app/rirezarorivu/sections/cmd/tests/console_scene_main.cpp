// vn-console-scene: the console window on the stand-in core's live shell, in the state that
// VN_CONSOLE_SCENE_STATE names: "prompt" (a fresh prompt), "listing" (a coloured listing),
// "selection" (part of the listing selected), "quit" (the quit question), "closed" (the shell
// ended). For the screen test; prints one JSON line with where the parts lie once the state
// stands.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <functional>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "l10n.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "plugin_manager.h"
#include "plugin_mgr_fixture.h"
#include "remote_cmd_page.h"
#include "remote_cmd_page_services.h"
#include "standin_harness.h"
#include "terminal_model.h"
#include "terminal_selection.h"
#include "terminal_view.h"
#include "test_router.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject rectIn(const QWidget* root, const QWidget* widget, QRect area) {
  const QPoint origin = widget->mapTo(root, area.topLeft());
  return QJsonObject{{u"x"_s, origin.x()}, {u"y"_s, origin.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// The area of terminal line `line` (a line of the model) in the view's viewport.
QRect lineRect(const vn::terminal::TerminalView& view, int line) {
  const QSize cell = view.cellSize();
  return QRect(0, (line - view.firstVisibleLine()) * cell.height(), view.viewport()->width(), cell.height());
}

int findLine(const vn::terminal::TerminalModel& model, const QString& part, bool last = false) {
  int found = -1;
  for (int line = 0; line < model.totalLines(); ++line) {
    if (model.lineText(line).contains(part)) {
      found = line;
      if (!last) break;
    }
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_CONSOLE_SCENE_STATE", u"prompt"_s);
  LocalizationScope english(vn::l10n::Locale(u"en"));
  QTemporaryDir home;
  QDir(home.path()).mkdir(u"Documents"_s);
  QDir(home.path()).mkdir(u"Projects"_s);
  for (const QString& name : {u"notes.txt"_s, u"report.csv"_s}) {
    QFile file(home.path() + u'/' + name);
    file.open(QIODevice::WriteOnly);
  }
  QFile script(home.path() + u"/build.sh"_s);
  script.open(QIODevice::WriteOnly);
  script.write("#!/bin/sh\n");
  script.close();
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  qputenv("VN_STANDIN_CONSOLE_HOME", home.path().toLocal8Bit());

  // The feature manager over the stand-in core, signed in to a fake engine around it.
  vn::test::StandinHarness::instance();
  PluginManager::instance();
  auto services = std::make_shared<vn::test::FakePluginMgrServices>();
  services->answerOnSuccess = vn::test::desktopAnswer();
  VnPluginMgrServices::install(services);
  RemoteCmdPageServices::install(RemoteCmdPageServices::standard());
  const QString remoteId = u"SCENE"_s;
  {
    QCoro::Task<int> connecting = VNPluginMgr::share().connect(vn::test::makeHost(remoteId), PluginType::cmd);
    Q_UNUSED(connecting)
  }
  vn::test::StandinHarness::waitFor(
      [&] { return VNPluginMgr::share().state(PluginType::cmd, remoteId) == PluginState::success; }, 10000);

  vn::kit::test::TestRouter window;
  window.setWindowTitle(u"vn-console-scene"_s);
  window.resize(1000, 680);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
  auto* layout = new QVBoxLayout(window.bottomPage());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new RemoteCMDPage(remoteId, {}, window.bottomPage());
  layout->addWidget(page);
  window.show();

  const QString prompt = u"C:\\Users\\demo>"_s;
  vn::terminal::TerminalModel& model = *page->terminal();
  auto atPrompt = [&] { return model.lineText(model.scrollbackLines() + model.cursorY()) == prompt; };
  auto type = [&](const QString& text) {
    QTest::keyClicks(page->terminalView(), text);
    QTest::keyClick(page->terminalView(), Qt::Key_Return);
  };
  // The steps of each state, run one after the other while the scene is shown.
  std::vector<std::pair<std::function<bool()>, std::function<void()>>> steps;
  steps.push_back({atPrompt, [] {}});
  if (state != u"prompt"_s && state != u"quit"_s && state != u"closed"_s) {
    steps.push_back({atPrompt, [&] { type(u"ls -l --color=always"_s); }});
    steps.push_back({[&] { return findLine(model, u"report.csv"_s) >= 0 && atPrompt(); }, [] {}});
  }
  if (state == u"selection"_s) {
    steps.push_back({[] { return true; }, [&] {
                       const int line = findLine(model, u"Documents"_s);
                       page->terminalController()->setSelection({line, 0}, {line + 2, 40});
                     }});
  }
  if (state == u"quit"_s) steps.push_back({[] { return true; }, [&] { page->showQuitDialog(); }});
  if (state == u"closed"_s) {
    steps.push_back({[] { return true; }, [&] { type(u"exit"_s); }});
    steps.push_back({[&] { return page->isConsoleClosed(); }, [] {}});
  }
  size_t next = 0;
  bool reported = false;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (reported) return;
    if (qEnvironmentVariableIsSet("VN_CONSOLE_SCENE_TRACE")) {
      std::fprintf(stderr, "trace rows %d back %d cursor %d,%d line '%s' size %dx%d\n", model.rows(), model.scrollbackLines(),
                   model.cursorX(), model.cursorY(),
                   model.lineText(model.scrollbackLines() + model.cursorY()).toUtf8().constData(), page->width(),
                   page->height());
    }
    if (next < steps.size()) {
      if (!steps[next].first()) return;
      steps[next].second();
      ++next;
      return;
    }
    reported = true;
    QTimer::singleShot(500, [&] {
      const vn::terminal::TerminalView& view = *page->terminalView();
      QJsonObject line{{u"state"_s, state},
                       {u"terminal"_s, rectIn(&window, view.viewport(), view.viewport()->rect())},
                       {u"cell"_s, QJsonObject{{u"w"_s, view.cellSize().width()}, {u"h"_s, view.cellSize().height()}}}};
      line.insert(u"prompt"_s, rectIn(&window, view.viewport(), lineRect(view, findLine(model, prompt, true))));
      const int listed = findLine(model, u"Documents"_s);
      if (listed >= 0) {
        line.insert(u"listing"_s, rectIn(&window, view.viewport(), lineRect(view, listed).united(lineRect(view, listed + 4))));
      }
      const int closedLine = findLine(model, l10n().cmdConsoleClosed());
      if (closedLine >= 0) line.insert(u"closedLine"_s, rectIn(&window, view.viewport(), lineRect(view, closedLine)));
      if (auto* dialog = window.findChild<PexaAlertDialog*>()) {
        line.insert(u"dialog"_s, rectIn(&window, dialog, dialog->cardRect()));
        line.insert(u"title"_s, dialog->options().title.value_or(QString()));
        line.insert(u"content"_s, dialog->options().content.value_or(QString()));
        line.insert(u"cancel"_s, dialog->options().cancelText.value_or(QString()));
        line.insert(u"confirm"_s, dialog->options().sureText.value_or(QString()));
      }
      std::fprintf(stdout, "%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    });
  });
  ticker.start(50);
  return application.exec();
}
