// The URL launcher against a desktop of the test's making: QDesktopServices handlers record what
// reaches the desktop, and the desktop's scheme associations say what it can take.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>

#include "await_task.h"
#include "fake_desktop_apps.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "text/kit_url_opener.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class RecordingUrlHandler final : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public Q_SLOTS:
  void handle(const QUrl& url) { opened << url; }
};

class UrlLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each of these schemes reaches the recorder; any other the offscreen desktop refuses.
    for (const QString& scheme : schemes) QDesktopServices::setUrlHandler(scheme, &recorder, "handle");
    desktop.handle(schemes);
  }
  void TearDown() override {
    for (const QString& scheme : schemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  // The text of the failure `task` ends with, empty when it succeeds.
  static QString failureOf(QCoro::Task<> task) {
    try {
      awaitTask(std::move(task));
    } catch (const UrlLaunchError& error) {
      return error.message();
    }
    return {};
  }

  const QStringList schemes{u"http"_s, u"https"_s, u"tel"_s, u"mailto"_s};
  RecordingUrlHandler recorder;
  vn::test::FakeDesktopApps desktop;
};

TEST_F(UrlLauncherTest, AddressesReachTheDesktopUnchanged) {
  const QUrl page(u"https://example.com/help?a=1&b=%20#part"_s);
  awaitTask(PexaUrlLauncher::openBrowser(page));
  awaitTask(PexaUrlLauncher::open(QUrl(u"tel:+861012345"_s)));
  awaitTask(PexaUrlLauncher::open(QUrl(u"mailto:someone@example.com"_s)));
  EXPECT_EQ(recorder.opened,
            (QList<QUrl>{page, QUrl(u"tel:+861012345"_s), QUrl(u"mailto:someone@example.com"_s)}));
}

TEST_F(UrlLauncherTest, AnAddressTheDesktopRefusesFailsWithItsAddress) {
  EXPECT_EQ(failureOf(PexaUrlLauncher::openBrowser(QUrl(u"ftp://files.example.com/a"_s))),
            u"Could not launch ftp://files.example.com/a"_s);
  EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST_F(UrlLauncherTest, OpenAsksFirstAndFailsWhenNothingCanTakeTheAddress) {
  struct Case {
    QString address;
    bool canLaunch;
  };
  QTemporaryDir dir;
  const QString existing = QDir(dir.path()).filePath(u"here.txt"_s);
  QFile(existing).open(QIODevice::WriteOnly);
  const Case cases[] = {
      {u"tel:10086"_s, true},
      {u"sms:10086"_s, false},
      {u"no scheme at all"_s, false},
      {u"http://[::1"_s, false},
      {QUrl::fromLocalFile(existing).toString(), true},
      {QUrl::fromLocalFile(dir.path() + u"/missing.txt"_s).toString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    const QUrl url(c.address);
    EXPECT_EQ(awaitTask(PexaUrlLauncher::canLaunch(url)), c.canLaunch);
    if (!c.canLaunch) {
      EXPECT_EQ(failureOf(PexaUrlLauncher::open(url)), u"Could not launch "_s + url.toString());
    }
  }
  EXPECT_TRUE(recorder.opened.isEmpty()) << "only the tel case was launchable, and it was not opened";
}

TEST_F(UrlLauncherTest, ASchemeTheDesktopListsButQtCannotOpenIsReportedNotSwallowed) {
  // "sms" has a desktop handler but nothing in this process or the offscreen desktop takes it.
  desktop.handle({u"tel"_s, u"sms"_s});
  EXPECT_TRUE(awaitTask(PexaUrlLauncher::canLaunch(QUrl(u"sms:10086"_s))));
  EXPECT_EQ(failureOf(PexaUrlLauncher::open(QUrl(u"sms:10086"_s))), u"Could not launch sms:10086"_s);
}

TEST_F(UrlLauncherTest, KitLinksOpenThroughTheLauncherAndReportItsRefusal) {
  EXPECT_TRUE(vn::kit::openInBrowser(u"https://example.com/agreement"_s));
  EXPECT_FALSE(vn::kit::openInBrowser(u"ftp://files.example.com/a"_s)) << "the desktop takes no ftp";
  EXPECT_FALSE(vn::kit::openInBrowser(QString()));
  EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl(u"https://example.com/agreement"_s)});
}

// What nothing opened is told to the user over the window in use, in the user's language and with
// the address, so it can be opened by hand; an address that opened is not.
TEST_F(UrlLauncherTest, WhatNothingOpenedIsToldWithItsAddress) {
  QWidget window;
  window.resize(600, 400);
  window.show();
  const LocalizationScope chinese(vn::l10n::Locale(u"zh"_s));
  // The toast's whole text (a long address is not cut).
  const auto toast = [] {
    const ToastWidget* shown = BaseToast::isShowing() ? BaseToast::toastWidget() : nullptr;
    const auto* text = shown != nullptr ? shown->findChild<vn::kit::KitText*>() : nullptr;
    if (text == nullptr) return QString();
    EXPECT_FALSE(text->measure().didExceedMaxLines);
    return text->options().text;
  };
  BaseToast::dismiss();
  awaitTask(PexaUrlLauncher::openBrowser(QUrl(u"https://example.com/coupons"_s)));
  EXPECT_EQ(toast(), QString());

  QTemporaryDir dir;
  const QString missing = QDir(dir.path()).filePath(u"history.log"_s);
  struct Case {
    std::function<QCoro::Task<>()> open;
    QString told;
  };
  const Case cases[] = {
      {[] { return PexaUrlLauncher::openBrowser(QUrl(u"ftp://files.example.com/orders?id=7"_s)); },
       u"无法打开链接，请在浏览器中打开：ftp://files.example.com/orders?id=7"_s},
      {[] { return PexaUrlLauncher::open(QUrl(u"sms:10086"_s)); }, u"无法打开链接，请在浏览器中打开：sms:10086"_s},
      {[] { return PexaUrlLauncher::openBrowser(QUrl(u"ftp://files.example.com/"_s + QString(200, u'a'))); },
       u"无法打开链接，请在浏览器中打开：ftp://files.example.com/"_s + QString(200, u'a')},
      {[missing] { return PexaUrlLauncher::open(QUrl::fromLocalFile(missing)); },
       u"无法打开文件，没有应用程序能打开 "_s + missing},
  };
  for (const Case& c : cases) {
    BaseToast::dismiss();
    EXPECT_FALSE(failureOf(c.open()).isEmpty());
    EXPECT_EQ(toast(), c.told);
  }
  BaseToast::dismiss();
}

// A desktop's xdg-open decides whether a web page opened: its refusal ("no method available for
// opening") is told with the address, its success is not; Qt alone took the start of xdg-open for
// an opened page.
TEST(DesktopWebOpenerTest, WhatXdgOpenCouldNotOpenIsToldAndWhatItOpenedIsNot) {
  QWidget window;
  window.resize(600, 400);
  window.show();
  const LocalizationScope english(vn::l10n::Locale(u"en"_s));
  QTemporaryDir bin;
  const QString path = qEnvironmentVariable("PATH");
  qputenv("PATH", (bin.path() + u':' + path).toUtf8());
  PexaUrlLauncher::installWebOpener();
  const auto toldText = [] {
    const ToastWidget* shown = BaseToast::isShowing() ? BaseToast::toastWidget() : nullptr;
    const auto* text = shown != nullptr ? shown->findChild<vn::kit::KitText*>() : nullptr;
    return text != nullptr ? text->options().text : QString();
  };
  for (const int code : {3, 0}) {
    QFile opener(QDir(bin.path()).filePath(u"xdg-open"_s));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Written whole and then named: the test reads it as soon as it is there.
    opener.write("#!/bin/sh\nd=\"$(dirname \"$0\")\"\necho \"$1\" >\"$d/asking\"\nmv \"$d/asking\" \"$d/asked\"\nexit " +
                 QByteArray::number(code) + "\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(QDir(bin.path()).filePath(u"asked"_s));
    BaseToast::dismiss();
    awaitTask(PexaUrlLauncher::openBrowser(QUrl(u"https://example.com/offer?id=7"_s)));
    const QString asked = QDir(bin.path()).filePath(u"asked"_s);
    QElapsedTimer waited;
    waited.start();
    while ((!QFile::exists(asked) || (code != 0 && toldText().isEmpty())) && waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The opener has ended by now; its answer comes through the event loop.
    for (waited.restart(); waited.elapsed() < 300;) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QFile reading(asked);
    ASSERT_TRUE(reading.open(QIODevice::ReadOnly)) << "xdg-open was never asked";
    EXPECT_EQ(reading.readAll().trimmed(), QByteArray("https://example.com/offer?id=7"));
    if (code == 0) {
      EXPECT_EQ(toldText(), QString());
    } else {
      EXPECT_TRUE(toldText().endsWith(u"https://example.com/offer?id=7"_s)) << toldText().toStdString();
    }
  }
  BaseToast::dismiss();
  for (const QString& scheme : {u"http"_s, u"https"_s}) QDesktopServices::unsetUrlHandler(scheme);
  qputenv("PATH", path.toUtf8());
}

}  // namespace

#include "url_launcher_test.moc"
