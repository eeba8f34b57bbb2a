// The beta-program invitation on the demo stack as an invited user meets it: an account the
// stand-in back end marks as invited (added for this test, so the seeded demo accounts stay as
// the other tests know them) signs in under a virtual display, the invitation comes up over the
// main window, "Join Now" does nothing until its box is ticked, and joining switches the beta
// offer on in the service's configuration, asks the publish service afresh and says so.

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QPoint>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t kInvitee[] = u"betatester";
constexpr char16_t kInviteePassword[] = u"Beta-Invitee-2026";

class DemoBetaE2eTest : public vn::test::DemoAppTest {
 protected:
  QJsonObject backendCommand(const QJsonObject& command) const {
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
              {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
               QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    if (!ctl.waitForFinished(20000) || ctl.exitCode() != 0) return {};
    return QJsonDocument::fromJson(ctl.readAllStandardOutput()).object();
  }
  // What the stand-in service's configuration holds under `section`/`key`.
  QString serviceConfig(const QString& section, const QString& key) const {
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                     {QString::fromUtf8(QJsonDocument(QJsonObject{{u"cmd"_s, u"config"_s},
                                                                  {u"section"_s, section},
                                                                  {u"key"_s, key}})
                                            .toJson(QJsonDocument::Compact))});
    if (!serviceCtl.waitForFinished(20000) || serviceCtl.exitCode() != 0) return u"<no answer>"_s;
    return QJsonDocument::fromJson(serviceCtl.readAllStandardOutput()).object().value(u"value"_s).toString();
  }
  // The app's questions to the publish service about its own version so far.
  qsizetype versionChecks() const {
    qsizetype count = 0;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return count;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      if (QJsonDocument::fromJson(line).object().value(u"path"_s).toString() == u"/softwares/VORNIC_X_WINDOWS/publish"_s) {
        ++count;
      }
    }
    return count;
  }
  // The stack started, the invited account added and signed in through the sign-in page.
  void signInTheInvitee() {
    ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
    ASSERT_FALSE(startStack().isEmpty());
    const QJsonObject added = backendCommand({{u"cmd"_s, u"account.addUser"_s},
                                              {u"name"_s, QString::fromUtf16(kInvitee)},
                                              {u"password"_s, QString::fromUtf16(kInviteePassword)},
                                              {u"userid"_s, u"300077"_s},
                                              {u"nick"_s, u"Beta"_s},
                                              {u"beta_invited"_s, true}});
    ASSERT_TRUE(added.value(u"ok"_s).toBool()) << QJsonDocument(added).toJson().toStdString();
    ASSERT_NE(serviceConfig(u"base"_s, u"beta_push_enabled"_s), u"1"_s);
    openApp();
    ASSERT_NO_FATAL_FAILURE(signIn(QString::fromUtf16(kInviteePassword), QString::fromUtf16(kInvitee)));
  }
  // The back end's answers of the account's details so far.
  qsizetype detailAnswers() const {
    qsizetype count = 0;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return count;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      if (QJsonDocument::fromJson(line).object().value(u"path"_s).toString() == u"/console/me-extend"_s) ++count;
    }
    return count;
  }
  std::optional<ShownText> shownExactly(const QStringList& names) const {
    for (const ShownText& shown : shownTexts()) {
      if (names.contains(shown.text)) return shown;
    }
    return std::nullopt;
  }
  // A shown text holding one of `parts` (the box's label is rich text).
  std::optional<ShownText> shownHolding(const QStringList& parts) const {
    for (const ShownText& shown : shownTexts()) {
      for (const QString& part : parts) {
        if (shown.text.contains(part)) return shown;
      }
    }
    return std::nullopt;
  }
};

// The card's painted title is not among the shown texts; its subtitle is.
const QStringList kTitle{u"成为内测用户"_s, u"Become a Beta tester"_s};

TEST_F(DemoBetaE2eTest, AnInvitedAccountIsOfferedTheBetaProgramOnceAndJoinsOnlyWithTheBoxTicked) {
  ASSERT_NO_FATAL_FAILURE(signInTheInvitee());
  const QStringList& title = kTitle;
  const QStringList joinNow{u"立即加入"_s, u"Join Now"_s};
  const QStringList agree{u"同意接收内测版本推送"_s, u"Agree to receive Beta updates"_s};
  ASSERT_TRUE(vn::test::waitUntil([&] { return shownHolding(title).has_value(); }, 60000))
      << "no invitation after the sign-in; " << joined(shownTexts()).toStdString() << consoleTail().toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoBeta_invitation"_s);
  std::optional<ShownText> join = shownExactly(joinNow);
  ASSERT_TRUE(join.has_value()) << joined(shownTexts()).toStdString();
  // Not ticked: "Join Now" leaves everything as it was.
  click(join->area.center());
  EXPECT_FALSE(vn::test::waitUntil([&] { return serviceConfig(u"base"_s, u"beta_push_enabled"_s) == u"1"_s; }, 2000));
  EXPECT_TRUE(shownHolding(title).has_value()) << "the unticked join closed the invitation";

  const std::optional<ShownText> box = shownHolding(agree);
  ASSERT_TRUE(box.has_value()) << joined(shownTexts()).toStdString();
  const qsizetype checksBefore = versionChecks();
  // The box itself, left of its label (only the box takes the tap).
  click(QPoint(box->area.left() - 9, box->area.center().y()));
  vn::test::waitUntil([] { return false; }, 500);
  vn::test::saveScreen(mainWindow().second, u"DemoBeta_invitation_ticked"_s);
  join = shownExactly(joinNow);
  ASSERT_TRUE(join.has_value()) << joined(shownTexts()).toStdString();
  click(join->area.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return serviceConfig(u"base"_s, u"beta_push_enabled"_s) == u"1"_s; }, 30000))
      << "the beta offer was not switched on; " << consoleTail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return shownExactly({u"已成功加入内测计划"_s, u"Successfully joined Beta Program"_s}).has_value(); },
                                  10000))
      << joined(shownTexts()).toStdString();
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return versionChecks() > checksBefore; }, 30000))
      << "joining asked no fresh version check; " << consoleTail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return !shownHolding(title).has_value(); }, 10000))
      << "the invitation stayed after joining";
}

TEST_F(DemoBetaE2eTest, NotNowLeavesTheOfferOffAndTheRestartedAppDoesNotAskAgain) {
  ASSERT_NO_FATAL_FAILURE(signInTheInvitee());
  ASSERT_TRUE(vn::test::waitUntil([&] { return shownHolding(kTitle).has_value(); }, 60000))
      << "no invitation after the sign-in; " << consoleTail().toStdString();
  const std::optional<ShownText> notNow = shownExactly({u"暂不加入"_s, u"Not Now"_s});
  ASSERT_TRUE(notNow.has_value()) << joined(shownTexts()).toStdString();
  click(notNow->area.center());
  EXPECT_TRUE(vn::test::waitUntil([&] { return !shownHolding(kTitle).has_value(); }, 10000))
      << "Not Now left the invitation up";
  EXPECT_NE(serviceConfig(u"base"_s, u"beta_push_enabled"_s), u"1"_s);

  // Once per installation: the app started again, signed in by itself, asks nothing.
  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  const qsizetype detailsBefore = detailAnswers();
  openApp();
  ASSERT_TRUE(vn::test::waitUntil([&] { return detailAnswers() > detailsBefore; }, 90000))
      << "the restarted app did not sign in again; " << consoleTail().toStdString();
  EXPECT_FALSE(vn::test::waitUntil([&] { return shownHolding(kTitle).has_value(); }, 8000))
      << "the invitation came again after a restart";
  EXPECT_NE(serviceConfig(u"base"_s, u"beta_push_enabled"_s), u"1"_s);
}

}  // namespace
