#pragma once

// The authorisation request, sensitive-process and cloud-disk notices in a sub-window engine of
// this process: an in-memory window host records what they ask of their window and send the main
// window, a clock the test drives, and scripted answers of the other subsystems.

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "localization_scope.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "ubw_notice_services.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "window_test_fixture.h"

namespace vn::test {

using namespace Qt::Literals::StringLiterals;

class FakeNoticeServices final : public UbwNoticeServices {
 public:
  struct Post {
    QString clientId;
    int creditType;
    QString authId;
    QMap<QString, QString> keys;
    qint64 remoteId;
  };
  std::optional<bool> localMouse = true;
  bool mouseFails = false;
  std::optional<bool> controlled = false;
  QString clientId = u"own-client"_s;
  CreditAuthActionApiInfo answer;
  QList<Post> posts;
  QList<QStringList> events;
  QStringList toasts;
  int dismissed = 0;
  QStringList browsed;
  QStringList shellOpened;
  QString sessions;

  QCoro::Task<std::optional<bool>> isLocalMouse() override {
    if (mouseFails) throw std::runtime_error("the mouse helper is gone");
    const std::optional<bool> value = localMouse;
    co_return value;
  }
  void sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value) override {
    events << QStringList{page, action, value};
  }
  void showToast(QWidget*, const QString& text, double) override { toasts << text; }
  void dismissToast() override { ++dismissed; }
  QCoro::Task<std::optional<bool>> isDesktopControlled() override {
    const std::optional<bool> value = controlled;
    co_return value;
  }
  QCoro::Task<QString> getClientId() override {
    const QString value = clientId;
    co_return value;
  }
  QCoro::Task<CreditAuthActionApiInfo> creditAuthAction(QString client, int type, QString authId,
                                                        QMap<QString, QString> keys, qint64 remoteId) override {
    posts << Post{client, type, authId, keys, remoteId};
    const CreditAuthActionApiInfo value = answer;
    co_return value;
  }
  bool openBrowser(const QString& url) override {
    browsed << url;
    return true;
  }
  QCoro::Task<bool> shellOpenUrl(QString url) override {
    shellOpened << url;
    co_return true;
  }
  QString connectedSessions() override { return sessions; }
  bool canHandleUrl(const QString& url) override { return url.startsWith(u"vornic://"_s); }
  QCoro::Task<> handleRouteJump(QString url) override {
    jumped << url;
    co_return;
  }
  QStringList jumped;
};

class NoticeWindowsTest : public WindowMessagingTest {
 protected:
  static constexpr qint64 kWindow = 12;

  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeSubWindow(QString::number(kWindow));
    UbwNoticeServices::install(services);
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    UbwNoticeServices::install(nullptr);
    WindowMessagingTest::TearDown();
  }
  // The last size asked of the window by `operation` ("setAlignmentPosition", "setSize", "setFrame").
  QSizeF lastSize(const QString& operation) const {
    QSizeF size;
    for (const auto& op : host.operations) {
      if (op.windowId == kWindow && op.operation == operation) {
        size = QSizeF(op.arguments.value(u"w"_s).toDouble(), op.arguments.value(u"h"_s).toDouble());
      }
    }
    return size;
  }
  QList<QCborMap> sentToMain(const QString& method) const {
    QList<QCborMap> found;
    for (const auto& call : host.calls) {
      if (call.method == method) found << call.arguments.toMap();
    }
    return found;
  }
  bool closed() const {
    QCoreApplication::processEvents();
    return host.operationNames(kWindow).contains(u"close"_s);
  }
  void tick(int seconds = 1) {
    for (int i = 0; i < seconds; ++i) clock->advance(1000);
    QCoreApplication::processEvents();
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockScope{clock};
  std::shared_ptr<FakeNoticeServices> services = std::make_shared<FakeNoticeServices>();
  RecordingLogger log;
};

}  // namespace vn::test
