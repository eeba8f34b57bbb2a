// The main window as a user meets it on a loaded machine: the first page is up while the
// wrapper's start steps after the window's own are still held (the test seam holds them), and
// what the user does on that page is not lost.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtNetwork/QLocalServer>

#include <gtest/gtest.h>

#include <optional>

#include "main_window_process_fixture.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Shown {
  QString text;
  QRect area;
};

class HeldStartScreenTest : public vn::test::MainWindowProcessTest {
 protected:
  void SetUp() override {
    MainWindowProcessTest::SetUp();
    if (HasFatalFailure()) return;
    // Longer than the whole test: every check below runs while the steps are still held.
    environment.insert(u"VN_TEST_START_HOLD_MS"_s, u"600000"_s);
  }

  // The texts the main window shows, with their areas in the window.
  QList<Shown> shownTexts() const {
    QProcess ctl;
    ctl.setProcessEnvironment(environment);
    ctl.start(QString::fromUtf8(VN_WIN_CTL_PATH), {u"invoke"_s, u"0"_s, u"testSeamTexts"_s, u"{}"_s});
    vn::test::waitUntil([&ctl] { return ctl.state() == QProcess::NotRunning; }, 20000);
    QList<Shown> texts;
    for (const QJsonValue& value : QJsonDocument::fromJson(ctl.readAllStandardOutput()).array()) {
      const QJsonObject item = value.toObject();
      texts << Shown{item.value(u"text"_s).toString(),
                     QRect(item.value(u"x"_s).toInt(), item.value(u"y"_s).toInt(), item.value(u"w"_s).toInt(),
                           item.value(u"h"_s).toInt())};
    }
    return texts;
  }
  static std::optional<Shown> find(const QList<Shown>& texts, const QStringList& names) {
    for (const Shown& shown : texts) {
      if (names.contains(shown.text)) return shown;
    }
    return std::nullopt;
  }
  static QString joined(const QList<Shown>& texts) {
    QStringList all;
    for (const Shown& shown : texts) all << shown.text;
    return all.join(u" | "_s);
  }
  // The main window's X window (Qt's own helper windows carry the title too; it is the large one).
  quint32 mainWindow() const {
    QList<quint32> windows = display.findWindows(u"迩晴远程控制"_s);
    windows << display.findWindows(u"Tarvel Remote Control"_s);
    for (const quint32 window : windows) {
      if (display.grabWindow(window).width() >= 200) return window;
    }
    return 0;
  }
  // A click as a user's mouse makes it, at a point of the main window.
  bool click(QPoint point) const {
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment);
    xdotool.start(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, QString::number(mainWindow()),
                                 QString::number(point.x()), QString::number(point.y()), u"click"_s, u"1"_s});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
  }
  QString log() const {
    QString text;
    const QDir folder(filePath(u"data/Pexa/Tarvel/log"_s));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
      QFile file(folder.filePath(name));
      if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
  }
};

const QStringList kSignIn{u"登录/注册"_s, u"Login/Register"_s};
const QStringList kHome{u"远程协助"_s, u"Remote Assistance"_s};
// What only the home page shows: this device's ID's label.
const QStringList kHomePage{u"本机识别码"_s, u"Device ID"_s};

}  // namespace

// The rail's sign-in entry clicked while the start is still on its way opens the sign-in page:
// the request it publishes is heard, not dropped for want of a subscription made later.
TEST_F(HeldStartScreenTest, ASignInClickedBeforeTheStartStepsEndOpensTheSignInPage) {
  app.setProcessEnvironment(environment);
  app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app.start(QString::fromUtf8(VN_APP_PATH), {});
  ASSERT_TRUE(app.waitForStarted(5000));

  // Signed out on the home page (a first start may open on the sign-in destination: the rail's
  // home entry brings the home page).
  QList<Shown> texts;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        if (find(texts, kHomePage) && find(texts, kSignIn)) return true;
        if (const std::optional<Shown> home = find(texts, kHome); home && mainWindow() != 0) click(home->area.center());
        return false;
      },
      60000))
      << joined(texts).toStdString();
  const QString held = log();
  ASSERT_TRUE(held.contains(u"[app_wrapper] [initData] held for"_s)) << held.toStdString();
  ASSERT_FALSE(held.contains(u"[app_wrapper] [initData] initUserAgent"_s)) << "the start steps were not held";

  ASSERT_TRUE(click(find(texts, kSignIn)->area.center()));
  // The sign-in page replaces the home page (and its search bar).
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return !texts.isEmpty() && !find(texts, kHomePage) && find(texts, kSignIn);
      },
      20000))
      << "the click opened nothing; shown: " << joined(texts).toStdString();
  EXPECT_FALSE(log().contains(u"[app_wrapper] [initData] initUserAgent"_s)) << "the start steps went on meanwhile";
}
