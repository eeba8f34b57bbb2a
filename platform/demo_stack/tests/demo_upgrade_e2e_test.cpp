// The app's own version check on the demo stack as a user meets it: signed in with the demo
// account under a virtual display, the app asks the stand-in publish service once the service
// link is up, with exactly its six parameters (this build's version, the UI language, the stable
// channel, the account, this device's fast code behind "k", this client's id). With a newer
// version published (scripts/demo-stack publish-update), the settings' update page offers it; its
// "Update Now" downloads the package into the user's own folder, checks it by MD5 and by its
// signature under the demo's key, and hands it to the local service to install.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>

#include "demo_app_fixture.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class DemoUpgradeE2eTest : public vn::test::DemoAppTest {
 protected:
  // The app's log lines of the update check, for a failure's message.
  QString upgradeLog() const {
    QString lines;
    const QDir folder(filePath(u"data/Pexa/Tarvel/log"_s));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
      QFile file(folder.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("[upgrade_setup_view_model]") || line.contains("[account_request]") || line.contains("softwares")) {
          lines += QString::fromUtf8(line) + u"\n"_s;
        }
      }
    }
    return lines;
  }
  // The back end's logged calls of `path`.
  QList<QJsonObject> backendCalls(const QString& path) const {
    QList<QJsonObject> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"path"_s).toString() == path) found << call;
    }
    return found;
  }
  // The local service's logged calls of `fn`.
  QList<QJsonObject> serviceCalls(const QString& fn) const {
    QList<QJsonObject> found;
    QFile log(runtimeDir() + u"/service.log"_s);
    if (!log.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"fn"_s).toString() == fn) found << call;
    }
    return found;
  }
  QByteArray served(const QString& url) const {
    QProcess curl;
    curl.start(u"curl"_s, {u"-sf"_s, u"--cacert"_s, stackState().value(u"backend"_s).toObject().value(u"ca"_s).toString(), url});
    curl.waitForFinished(30000);
    return curl.readAllStandardOutput();
  }
};

TEST_F(DemoUpgradeE2eTest, UpdateNowOnThePublishedVersionHandsTheVerifiedPackageToTheService) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  const ScriptRun published = script(u"demo-stack"_s, {u"publish-update"_s, u"99.0.0"_s});
  ASSERT_EQ(published.code, 0) << published.err.toStdString();
  // The stand-in service takes the package and never installs it: the app waits this long.
  {
    QSettings install(environment.value(u"VN_INSTALL_SETTINGS"_s), QSettings::IniFormat);
    install.setValue(u"upgrade/install_timeout_s"_s, 30);
  }
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("hasNewVersion: true, version: 99.0.0"); }, 60000))
      << upgradeLog().toStdString();

  // The settings' update page, from the rail: the published version with its notes (the "V" line
  // is the version's own, not a note) and its Update Now button.
  const auto either = [](const QList<ShownText>& texts, const QString& zh, const QString& en) {
    std::optional<ShownText> found = find(texts, zh);
    return found ? found : find(texts, en);
  };
  std::optional<ShownText> settings;
  for (const ShownText& shown : shownTexts()) {
    if ((shown.text == u"设置"_s || shown.text == u"Settings"_s) && (!settings || shown.area.x() < settings->area.x())) {
      settings = shown;
    }
  }
  ASSERT_TRUE(settings) << joined(shownTexts()).toStdString();
  click(settings->area.center());
  std::optional<ShownText> entry;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (entry = either(shownTexts(), u"检测最新版本"_s, u"Check Update"_s)).has_value(); },
                                  30000))
      << joined(shownTexts()).toStdString();
  click(entry->area.center());
  std::optional<ShownText> updateNow;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        updateNow = either(texts, u"立即更新"_s, u"Update Now"_s);
        return updateNow.has_value() && find(texts, u"Faster connections to your devices"_s).has_value();
      },
      30000))
      << "no update page with a version: " << joined(shownTexts()).toStdString();
  const QList<ShownText> page = shownTexts();
  EXPECT_TRUE(find(page, u" 99.0.0 "_s)) << joined(page).toStdString();
  EXPECT_FALSE(find(page, u"V99.0.0"_s)) << "a note starting with \"V\" is the version, not a note";
  const QImage pageShot = mainWindow().second;
  vn::test::saveScreen(pageShot, u"DemoUpgradeE2eTest_updatePage"_s);
  EXPECT_GT(vn::test::countPixels(pageShot, [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 100; }, updateNow->area),
            updateNow->area.width() * updateNow->area.height() / 3)
      << "the Update Now button is not drawn where the app says";

  click(updateNow->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !serviceCalls(u"ui_update_install"_s).isEmpty(); }, 60000))
      << "the service was not asked to install; " << upgradeLog().toStdString();
  const QString path = serviceCalls(u"ui_update_install"_s).last().value(u"args"_s).toArray().at(0).toString();
  // The package lies in the user's own folder, as served, with its signature beside it.
  const QFileInfo package(path);
  EXPECT_EQ(package.fileName(), u"VORNIC_X_WINDOWS"_s);
  EXPECT_TRUE(path.startsWith(dirPath())) << path.toStdString();
  EXPECT_EQ(QFileInfo(package.path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                       QFileDevice::ReadOther | QFileDevice::WriteOther),
            QFileDevice::Permissions())
      << "the package folder is not private";
  const QString url = stackState().value(u"backend"_s).toObject().value(u"url"_s).toString() +
                      u"/downloads/softwares/VORNIC_X_WINDOWS"_s;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("#!/bin/sh\n# Vornic demo update 99.0.0\n"));
  EXPECT_EQ(bytes, served(url));
  QFile signature(path + u".sig"_s);
  ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
  EXPECT_EQ(signature.readAll(), served(url + u".sig"_s));
  EXPECT_TRUE(backendLogged("/downloads/softwares/VORNIC_X_WINDOWS.sig"));
  EXPECT_TRUE(consoleHas("[upgrade_setup_view_model] [downloadInstallPkg] installation package download completed successfully"));
  EXPECT_FALSE(consoleHas("failed to download installation package"));

  // The progress dialog, a window of its own over the main window, stays at its end (a full bar)
  // while the service installs.
  quint32 progressWindow = 0;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        QList<quint32> windows = display.findWindows(u"泓岚迩晴更新"_s);
        windows << display.findWindows(u"Tarvel update"_s);
        progressWindow = windows.value(0);
        return progressWindow != 0;
      },
      20000))
      << "no progress dialog; " << upgradeLog().toStdString();
  const auto barBlue = [](QRgb p) {
    return qAbs(qRed(p) - 0x37) < 24 && qAbs(qGreen(p) - 0x73) < 24 && qAbs(qBlue(p) - 0xF5) < 24;
  };
  QImage dialog;
  // The widest run of the bar's blue on one line: the filled part of the bar.
  const auto filledRun = [&](const QImage& picture) {
    int widest = 0;
    for (int y = 0; y < picture.height(); ++y) {
      int run = 0;
      for (int x = 0; x < picture.width(); ++x) {
        run = barBlue(picture.pixel(x, y)) ? run + 1 : 0;
        widest = std::max(widest, run);
      }
    }
    return widest;
  };
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        dialog = display.grabWindow(progressWindow);
        return !dialog.isNull() && filledRun(dialog) > 200;
      },
      20000))
      << "the bar is not full: " << filledRun(dialog) << " px";
  vn::test::saveScreen(dialog, u"DemoUpgradeE2eTest_installing"_s);
  EXPECT_FALSE(consoleHas("[upgrade_setup_view_model] [downloadInstallPkg] failed"));
  // Around the card the window under it shows through, dimmed (its rail's texts), not black.
  const auto lit = [](QRgb p) { return qGray(p) > 60; };
  EXPECT_GT(vn::test::countPixels(dialog, lit, QRect(0, 0, 180, dialog.height())), 200)
      << "the dialog paints black around its card";

  // The service never ends the app to install: the dialog does not stay at its full bar, the
  // failed installation is said instead (the download went through: no word of the network).
  const auto failureWindow = [&] {
    QList<quint32> windows = display.findWindows(u"更新失败"_s);
    windows << display.findWindows(u"Update failed"_s);
    return windows.value(0);
  };
  quint32 failed = 0;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        failed = failureWindow();
        return failed != 0 && display.findWindows(u"泓岚迩晴更新"_s).isEmpty() &&
               display.findWindows(u"Tarvel update"_s).isEmpty();
      },
      90000))
      << "still updating; " << upgradeLog().toStdString();
  EXPECT_TRUE(display.findWindows(u"下载失败"_s).isEmpty() && display.findWindows(u"Download failed"_s).isEmpty())
      << "a package that arrived whole is told as a failed download";
  // What the user sees there: the failure's card, no full bar any more.
  QImage failure;
  const bool told = vn::test::waitUntil(
      [&] {
        failure = display.grabWindow(failed);
        return !failure.isNull() && filledRun(failure) < 100;
      },
      20000);
  vn::test::saveScreen(failure, u"DemoUpgradeE2eTest_installFailed"_s);
  EXPECT_TRUE(told) << "the full bar still shows: " << filledRun(failure) << " px";
  EXPECT_TRUE(consoleHas("[upgrade_setup_view_model] [upgradePublishApp] the service did not install the package within 30 s"));
  EXPECT_EQ(app.state(), QProcess::Running);
  // The user takes the notice away with its one button, the dialog's default.
  for (int attempt = 0; attempt < 3 && failureWindow() != 0; ++attempt) {
    xdotool({u"windowfocus"_s, u"--sync"_s, QString::number(failureWindow())});
    xdotool({u"key"_s, attempt == 0 ? u"Return"_s : u"Escape"_s});
    vn::test::waitUntil([&] { return failureWindow() == 0; }, 5000);
  }
  ASSERT_EQ(failureWindow(), 0u) << "the failure notice does not go";

  // The service refuses the installation outright: the same failure, at once, not after the wait.
  QProcess serviceCtl;
  serviceCtl.setProcessEnvironment(environment);
  serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                   {uR"({"cmd":"answer","fn":"ui_update_install","ret":false})"_s});
  ASSERT_TRUE(serviceCtl.waitForFinished(20000));
  ASSERT_EQ(serviceCtl.exitCode(), 0) << serviceCtl.readAllStandardError().toStdString();
  const qsizetype asked = serviceCalls(u"ui_update_install"_s).size();
  std::optional<ShownText> again;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (again = either(shownTexts(), u"立即更新"_s, u"Update Now"_s)).has_value(); },
                                  30000))
      << joined(shownTexts()).toStdString();
  click(again->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return serviceCalls(u"ui_update_install"_s).size() > asked; }, 30000))
      << "the service was not asked again; " << upgradeLog().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return failureWindow() != 0; }, 15000))
      << "the refused installation was not told; " << upgradeLog().toStdString();
  vn::test::saveScreen(display.grabWindow(failureWindow()), u"DemoUpgradeE2eTest_installRefused"_s);
  EXPECT_TRUE(consoleHas("[upgrade_setup_view_model] [upgradePublishApp] the service refused the installation"));
}

TEST_F(DemoUpgradeE2eTest, SigningInAsksThePublishServiceWithExactlyItsSixParameters) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  const QString fastcode = stackState().value(u"service"_s).toObject().value(u"fastcode"_s).toString();
  openApp();
  signIn(password);
  const QString path = u"/softwares/VORNIC_X_WINDOWS/publish"_s;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !backendCalls(path).isEmpty(); }, 60000))
      << "no version check after the sign-in; " << upgradeLog().toStdString();
  // The check once signed in (a start before the sign-in checks too, with no account).
  ASSERT_TRUE(vn::test::waitUntil([&] {
    return backendCalls(path).last().value(u"query"_s).toString().contains(u"account=demo"_s);
  }, 60000)) << upgradeLog().toStdString();
  const QJsonObject call = backendCalls(path).last();
  EXPECT_EQ(call.value(u"method"_s).toString(), u"GET"_s);
  const QList<std::pair<QString, QString>> items =
      QUrlQuery(call.value(u"query"_s).toString()).queryItems(QUrl::FullyDecoded);
  QStringList names;
  for (const auto& [name, value] : items) names << name;
  ASSERT_EQ(names, (QStringList{u"version"_s, u"lang"_s, u"versiontype"_s, u"account"_s, u"fastcode"_s, u"client_id"_s}));
  const QUrlQuery query(call.value(u"query"_s).toString());
  EXPECT_FALSE(query.queryItemValue(u"version"_s).isEmpty());
  EXPECT_FALSE(query.queryItemValue(u"lang"_s).isEmpty());
  EXPECT_EQ(query.queryItemValue(u"versiontype"_s), u"stable"_s);
  EXPECT_EQ(query.queryItemValue(u"account"_s), u"demo"_s);
  const QString sent = query.queryItemValue(u"fastcode"_s);
  if (!fastcode.isEmpty()) {
    EXPECT_TRUE(sent.startsWith(u'k')) << sent.toStdString();
    EXPECT_TRUE(sent.endsWith(fastcode.right(9))) << sent.toStdString();
  }
  EXPECT_FALSE(query.queryItemValue(u"client_id"_s).isEmpty());
  // The finding is written for the service: nothing newer is published on the demo stack.
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[upgrade_setup_view_model] [checkAppUpgrade] new version check result - hasNewVersion: false"); }, 30000))
      << consoleTail().toStdString();
}

}  // namespace
