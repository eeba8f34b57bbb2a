#pragma once

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <memory>

#include "plugin_mgr_fixture.h"
#include "remote_ssh_page.h"
#include "remote_ssh_page_services.h"
#include "terminal_model.h"
#include "terminal_view.h"
#include "wait_until.h"

namespace vn::test {

// An SSH page over the feature manager and the stand-in core, with a manual clock, a known-hosts
// file of its own and the page's closing and quit question recorded.
class SshPageTest : public PluginMgrTest {
 protected:
  void SetUp() override {
    PluginMgrTest::SetUp();
    ASSERT_TRUE(_dir.isValid());
    pageServices = RemoteSshPageServices::standard();
    pageServices->knownHostsPath = _dir.filePath(QStringLiteral("config/ssh_known_hosts"));
    pageServices->closePage = [this](const QString& targetId, std::function<void()>) { closed << targetId; };
    pageServices->showQuitDialog = [this](QWidget*, std::function<void()> onConfirm) {
      ++quitDialogs;
      confirmQuit = std::move(onConfirm);
    };
    RemoteSshPageServices::install(pageServices);
  }
  void TearDown() override {
    page.reset();
    RemoteSshPageServices::install(nullptr);
    PluginMgrTest::TearDown();
  }

  RemoteSSHPage& open(const QString& remoteId, RemoteSSHPage::CloseRegistration registration = {}) {
    page = std::make_unique<RemoteSSHPage>(remoteId, std::move(registration));
    page->resize(900, 600);
    page->show();
    QCoreApplication::processEvents();
    return *page;
  }
  // Types into the login field and submits.
  void submit(const QString& typed) {
    QLineEdit* field = page->loginField();
    field->setFocus();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // Waits for the attempt to end; the clock moves so the form's timers run.
  bool waitAttempt(int timeoutMs = 20000) {
    return waitUntil(
        [this] {
          clock->advance(10);
          return page->isInputEnabled() || page->isLoggedIn();
        },
        timeoutMs);
  }
  // The user name, then, once the host key is trusted and the password is asked for, the
  // password; false when the attempt did not end.
  bool logIn(const QString& user, const QString& password) {
    submit(user);
    if (!waitAttempt()) return false;
    if (page->loginStep() != 1) return true;
    submit(password);
    return waitAttempt();
  }
  // The terminal's whole text, scroll-back first.
  QString screenText() const {
    QStringList lines;
    for (int i = 0; i < page->terminal()->totalLines(); ++i) lines << page->terminal()->lineText(i);
    return lines.join(u'\n');
  }
  QString knownHostsText() const {
    QFile file(pageServices->knownHostsPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  std::shared_ptr<RemoteSshPageServices> pageServices;
  QStringList closed;
  int quitDialogs = 0;
  std::function<void()> confirmQuit;
  std::unique_ptr<RemoteSSHPage> page;

 private:
  QTemporaryDir _dir;
};

}  // namespace vn::test
