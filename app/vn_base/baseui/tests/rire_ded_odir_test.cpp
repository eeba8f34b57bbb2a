// The kit's token web view against a host of the test's own: the token is asked for only where
// the host lets the address carry one, the address is composed from it, the host's view takes the
// component's place, and every way a page cannot be had (no host, no view, a failed token, a
// failed load) ends in the notice.
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "kit/kit_future.h"
#include "qstring_print.h"
#include "web/rire_ded_odir.h"

using namespace Qt::Literals::StringLiterals;
using State = RireDedOdir::State;

namespace {

// The installed host is shared by the whole program and its two functions capture this fixture.
// Each test therefore installs its own host before it starts and takes it out afterwards, so that
// none is left calling into a fixture that is gone.
class RireDedOdirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto host = std::make_shared<RireDedOdir::Host>();
    host->mayCarryToken = [this](const QString& url) { return url.startsWith(u"https://own.example/"_s); };
    // The address is noted before the refusal is looked at, so a host that makes no view still
    // leaves a trace in `made`. The label belongs to the component and carries the address as its
    // text, which a test can read back.
    host->createView = [this](RireDedOdir* owner, const QString& address) -> QWidget* {
      made << address;
      if (!makesViews) return nullptr;
      return new QLabel(address, owner);
    };
    RireDedOdir::installHost(host);
  }
  void TearDown() override { RireDedOdir::installHost(nullptr); }

  // The component starts from the event loop and releases a failed view later.
  static void settle() {
    // One pass is not enough, since a step run by the loop may post the next. Outside a running
    // event loop processEvents leaves deferred deletes waiting, so they are sent explicitly.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  QStringList made;
  bool makesViews = true;
};

TEST_F(RireDedOdirTest, TheTokenGoesOnlyToTheHostsOwnPagesAndTheAddressIsComposedFromIt) {
  struct Row {
    const char* what;
    QString url;
    bool hasToken;
    bool hasParse;
    bool asked;
    QString address;
  } rows[] = {
      {"own page, token and composition", u"https://own.example/r?a=1"_s, true, true, true,
       u"https://own.example/r?a=1&token=t-1"_s},
      {"own page without a composition", u"https://own.example/r"_s, true, false, true, u"https://own.example/r"_s},
      {"another host composes with no token", u"https://other.example/r?a=1"_s, true, true, false,
       u"https://other.example/r?a=1&token="_s},
      {"no token source", u"https://own.example/r?a=1"_s, false, true, false, u"https://own.example/r?a=1&token="_s},
  };
  for (const Row& row : rows) {
    made.clear();
    int asks = 0;
    RireDedOdir::Options options;
    if (row.hasToken) {
      // The counter is captured by reference and declared before the view, so it outlives the
      // component that holds this function.
      options.callTokenFunc = [&asks]() -> QCoro::Task<QString> {
        ++asks;
        co_return u"t-1"_s;
      };
    }
    // The suffix is added whatever the token is, so a bare "&token=" at the end shows that the
    // composition ran with an empty token.
    if (row.hasParse) options.parseUrl = [](const QString& url, const QString& token) -> QString { return url + u"&token="_s + token; };
    RireDedOdir view(row.url, std::move(options));
    // Nothing has run from the event loop yet: construction alone leaves the component waiting.
    EXPECT_EQ(view.state(), State::waiting) << row.what;
    settle();
    EXPECT_EQ(asks, row.asked ? 1 : 0) << row.what;
    // Comparing with a list of one also proves that the host was asked for a single view.
    EXPECT_EQ(made, QStringList{row.address}) << row.what;
    EXPECT_EQ(view.address(), row.address) << row.what;
    ASSERT_EQ(view.state(), State::shown) << row.what;
    EXPECT_EQ(qobject_cast<QLabel*>(view.view())->text(), row.address) << row.what;
  }
}

TEST_F(RireDedOdirTest, EveryWayAPageCannotBeHadEndsInTheNotice) {
  const auto noticeShown = [](const RireDedOdir& view) {
    return view.state() == State::failed && view.view() == nullptr;
  };
  {
    SCOPED_TRACE("a page that fails to load replaces its view");
    RireDedOdir view(u"https://own.example/"_s);
    settle();
    ASSERT_EQ(view.state(), State::shown);
    // The pointer turns null when the widget is destroyed, which is how the release is seen below.
    const QPointer<QWidget> shown = view.view();
    view.showLoadFailure();
    settle();
    EXPECT_TRUE(noticeShown(view));
    EXPECT_TRUE(shown.isNull()) << "the failed page's view is released";
    // A second report finds no view left to replace and must leave the state as it is.
    view.showLoadFailure();
    EXPECT_TRUE(noticeShown(view));
  }
  {
    SCOPED_TRACE("the host makes no view");
    makesViews = false;
    RireDedOdir view(u"https://own.example/"_s);
    settle();
    EXPECT_TRUE(noticeShown(view));
    makesViews = true;
  }
  {
    SCOPED_TRACE("the token cannot be had");
    made.clear();
    RireDedOdir::Options options;
    options.callTokenFunc = []() -> QCoro::Task<QString> {
      // The unreachable co_return is what makes this lambda a coroutine, so the exception is kept
      // in the task and surfaces where the task is awaited, not at the call.
      throw std::runtime_error("signed out");
      co_return QString();
    };
    RireDedOdir view(u"https://own.example/"_s, std::move(options));
    settle();
    EXPECT_TRUE(noticeShown(view));
    EXPECT_TRUE(made.isEmpty()) << "no page is loaded without its token";
  }
  {
    SCOPED_TRACE("no host in this engine");
    RireDedOdir::installHost(nullptr);
    RireDedOdir view(u"https://own.example/"_s);
    settle();
    EXPECT_TRUE(noticeShown(view));
  }
  EXPECT_EQ(RireDedOdir::unavailableText(), u"您的系统无法加载网页！"_s);
}

TEST_F(RireDedOdirTest, AViewGoneWhileItsTokenIsPendingMakesNothing) {
  vn::kit::SharedFuture<QString> token;
  RireDedOdir::Options options;
  // After the await the body touches its own local only. The closure may be destroyed with the
  // view while the coroutine is suspended, so no capture may be read from there on.
  options.callTokenFunc = [token]() -> QCoro::Task<QString> {
    QString value = co_await token.wait();
    co_return value;
  };
  auto* view = new RireDedOdir(u"https://own.example/"_s, std::move(options));
  // This lets the component start and wait on the token; without it the view would be deleted
  // before it had asked for one.
  settle();
  delete view;
  token.complete(u"late"_s);
  settle();
  EXPECT_TRUE(made.isEmpty());
}

}  // namespace
