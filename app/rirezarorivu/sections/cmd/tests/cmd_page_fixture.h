#pragma once

#include <QtCore/QCryptographicHash>
#include <QtCore/QTimer>

#include <memory>

#include "await_task.h"
#include "cmd_command_storage.h"
#include "plugin_mgr_fixture.h"
#include "vn_plugin_connector_mgr.h"
#include "remote_cmd_page.h"
#include "remote_cmd_page_services.h"
#include "terminal_model.h"
#include "terminal_view.h"

namespace vn::test {

// A console page over the feature manager and the stand-in core, with a manual clock, the
// command store kept in memory and the page's closing and quit question recorded. The live
// shell stays off, so every console event is the test's own.
class CmdPageTest : public PluginMgrTest {
 protected:
  void SetUp() override {
    qputenv("VN_STANDIN_CONSOLE_SHELL", "none");
    PluginMgrTest::SetUp();
    _mark = harness().mark();
    auto commands = storedCommands;
    CmdCommandStorage::installStore(CmdCommandStorage::Store{
        [commands](QString, QVariant defaultValue) -> QCoro::Task<QVariant> {
          QVariant answer = commands->isEmpty() ? defaultValue : QVariant(*commands);
          co_return answer;
        },
        [commands](QString, QVariant value) -> QCoro::Task<> {
          *commands = value.toString();
          co_return;
        }});
    pageServices = RemoteCmdPageServices::standard();
    pageServices->closePage = [this](const QString& targetId, std::function<void()>) { closed << targetId; };
    pageServices->showQuitDialog = [this](QWidget*, std::function<void()> onConfirm) {
      ++quitDialogs;
      confirmQuit = std::move(onConfirm);
    };
    RemoteCmdPageServices::install(pageServices);
  }
  void TearDown() override {
    page.reset();
    RemoteCmdPageServices::install(nullptr);
    CmdCommandStorage::resetStore();
    PluginMgrTest::TearDown();
    qunsetenv("VN_STANDIN_CONSOLE_SHELL");
  }

  RemoteCMDPage& open(const QString& remoteId, RemoteCMDPage::CloseRegistration registration = {}) {
    page = std::make_unique<RemoteCMDPage>(remoteId, std::move(registration));
    page->resize(1000, 800);
    page->show();
    QCoreApplication::processEvents();
    QObject::connect(page->terminal(), &vn::terminal::TerminalModel::written,
                     [this](const QString& text) { writes << text; });
    return *page;
  }
  // A connected console feature of `remoteId` over the stand-in.
  std::shared_ptr<VNPluginConnector> connectConsole(const QString& remoteId) {
    EXPECT_EQ(connect(makeHost(remoteId), PluginType::cmd), 0);
    EXPECT_TRUE(StandinHarness::waitFor(
        [&] { return VNPluginMgr::share().state(PluginType::cmd, remoteId) == PluginState::success; }));
    return VnPluginConnectorMgr::getConnector(PluginType::cmd, remoteId);
  }
  void advance(qint64 ms) {
    clock->advance(ms);
    QCoreApplication::processEvents();
  }
  QList<QJsonArray> calls(const QString& fn) const { return harness().argsOf(_mark, fn); }
  // The call log's form of a typed text.
  static QString secret(const QString& text) {
    return QStringLiteral("sha256:") +
           QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
  }
  QStringList sentStrings() const {
    QStringList texts;
    for (const QJsonArray& args : calls(QStringLiteral("control_cmd_send_string"))) texts << args.at(1).toString();
    return texts;
  }
  QList<int> sentKeys() const {
    QList<int> keys;
    for (const QJsonArray& args : calls(QStringLiteral("control_cmd_send_key"))) {
      keys << args.at(1).toString().at(0).unicode();
    }
    return keys;
  }
  // Waits for the history additions the page fired without waiting.
  void settleHistory() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  std::shared_ptr<QString> storedCommands = std::make_shared<QString>();
  std::shared_ptr<RemoteCmdPageServices> pageServices;
  QStringList closed;
  int quitDialogs = 0;
  std::function<void()> confirmQuit;
  QStringList writes;
  std::unique_ptr<RemoteCMDPage> page;

 private:
  qint64 _mark = 0;
};

// Console cells of one row of `width` columns: `text` in attribute `attribute`, blanks after it.
inline QByteArray consoleRow(const QString& text, int width = 120, quint16 attribute = 0x07) {
  QByteArray bytes;
  for (int i = 0; i < width; ++i) {
    const char16_t code = i < text.size() ? text.at(i).unicode() : u' ';
    bytes.append(static_cast<char>(code & 0xFF));
    bytes.append(static_cast<char>(code >> 8));
    bytes.append(static_cast<char>(attribute & 0xFF));
    bytes.append(static_cast<char>(attribute >> 8));
  }
  return bytes;
}

}  // namespace vn::test
