// The web-view container against a fake of the engine's web-view check that keeps its contract:
// one check at a time shared by every caller, success remembered, a failure forgotten by the next
// call. Every call the fake receives is logged.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "web/rire_ded_odir.h"
#include "web/rire_ded_odir_future_builder.h"
#include "web/web_view_controller.h"
#include "web/web_view_initializer.h"

using namespace Qt::Literals::StringLiterals;
using Phase = RireDedOdirFutureBuilder::Phase;

namespace {

class FakeWebViewInitializer final : public WebViewInitializer {
 public:
  enum class Answer { succeed, fail, pending };

  QCoro::Task<> initialize() override {
    calls << u"initialize"_s;
    if (_succeeded) co_return;
    const bool starting = !_running;
    if (starting) {
      calls << u"check"_s;
      _running = vn::kit::SharedFuture<bool>();
    }
    const vn::kit::SharedFuture<bool> running = *_running;
    if (starting && answer != Answer::pending) finish(answer == Answer::succeed);
    co_await running.wait();
  }

  // Ends the running check.
  void finish(bool ok) {
    if (!_running) return;
    vn::kit::SharedFuture<bool> running = *_running;
    _running.reset();
    _succeeded = ok;
    if (ok) {
      running.complete(true);
    } else {
      running.fail(std::make_exception_ptr(RireDedOdirException(failure)));
    }
  }

  Answer answer = Answer::succeed;
  QString failure = u"Service not connected"_s;
  QStringList calls;

 private:
  std::optional<vn::kit::SharedFuture<bool>> _running;
  bool _succeeded = false;
};

class WebViewContainerTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    check = std::make_shared<FakeWebViewInitializer>();
    WebViewInitializer::install(check);
    showRoot();
  }
  void TearDown() override {
    WebViewInitializer::install(nullptr);
    KitTest::TearDown();
  }

  // A container whose builder makes a label of the options' address and counts its calls.
  RireDedOdirFutureBuilder* container(RireDedodirOptionFuture future, std::optional<QColor> fill = {}) {
    auto* view = new RireDedOdirFutureBuilder(
        {.builder =
             [this](QWidget* parent, const RireDedodirOption& option) {
               ++builds;
               return new QLabel(option.url, parent);
             },
         .optionFuture = std::move(future),
         .backgroundColor = fill},
        root());
    view->setGeometry(0, 0, 300, 200);
    view->show();
    return view;
  }
  static QString shownUrl(const RireDedOdirFutureBuilder* view) {
    const auto* label = qobject_cast<const QLabel*>(view->view());
    return label != nullptr ? label->text() : QString();
  }
  static RireDedodirOptionFuture options(const QString& url) {
    return RireDedodirOptionFuture::ready(RireDedodirOption{.url = url});
  }

  std::shared_ptr<FakeWebViewInitializer> check;
  int builds = 0;
};

TEST_F(WebViewContainerTest, BuildsTheViewOnceForTheSameOptionsFutureAndAgainForAnother) {
  const RireDedodirOptionFuture first = options(u"https://a.example/"_s);
  RireDedOdirFutureBuilder* view = container(first);
  ASSERT_EQ(view->phase(), Phase::built);
  EXPECT_EQ(shownUrl(view), u"https://a.example/"_s);
  QWidget* built = view->view();

  view->setOptions({.builder = [this](QWidget* p, const RireDedodirOption& o) { ++builds; return new QLabel(o.url, p); },
                    .optionFuture = first});
  EXPECT_EQ(view->view(), built) << "the same future keeps the view";
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(check->calls, (QStringList{u"initialize"_s, u"check"_s}));

  view->setOptions({.builder = [this](QWidget* p, const RireDedodirOption& o) { ++builds; return new QLabel(o.url, p); },
                    .optionFuture = options(u"https://b.example/"_s)});
  EXPECT_EQ(shownUrl(view), u"https://b.example/"_s);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(check->calls, (QStringList{u"initialize"_s, u"check"_s, u"initialize"_s}))
      << "after a success the check ends at once";
}

TEST_F(WebViewContainerTest, OutcomesShowTheirTextCentred) {
  struct Case {
    const char* name;
    FakeWebViewInitializer::Answer answer;
    RireDedodirOptionFuture future;
    QString text;
  };
  const Case cases[] = {
      {"service not connected", FakeWebViewInitializer::Answer::fail, RireDedodirOptionFuture(),
       u"Error: RireDedOdirException: Service not connected"_s},
      {"options that are none", FakeWebViewInitializer::Answer::succeed, RireDedodirOptionFuture::ready(std::nullopt),
       u"No data available"_s},
      {"options that fail", FakeWebViewInitializer::Answer::succeed,
       RireDedodirOptionFuture::failed(std::make_exception_ptr(std::runtime_error("no token"))), u"Error: no token"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check = std::make_shared<FakeWebViewInitializer>();
    check->answer = c.answer;
    WebViewInitializer::install(check);
    RireDedOdirFutureBuilder* view = container(c.future);
    EXPECT_NE(view->phase(), Phase::waiting) << "a failed check does not wait for the options";
    EXPECT_EQ(view->message(), c.text);
    EXPECT_EQ(builds, 0);
    // The text's ink sits around the middle of the container.
    const QImage image = picture(view);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
      }
    }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 150, 3);
    EXPECT_NEAR(ink.center().y(), 100, 3);
    delete view;
  }
}

TEST_F(WebViewContainerTest, ContainersOpenedDuringOneCheckWaitForItAndBuildWhenItSucceeds) {
  check->answer = FakeWebViewInitializer::Answer::pending;
  RireDedOdirFutureBuilder* first = container(options(u"https://first.example/"_s));
  RireDedOdirFutureBuilder* second = container(options(u"https://second.example/"_s), QColor(0xFF102030));
  EXPECT_EQ(first->phase(), Phase::waiting);
  EXPECT_EQ(second->phase(), Phase::waiting);
  EXPECT_RGB(pixel(first, {150, 100}), vn::kit::theme(first).bg2.rgb());
  EXPECT_RGB(pixel(second, {150, 100}), 0xFF102030u);

  check->finish(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(shownUrl(first), u"https://first.example/"_s);
  EXPECT_EQ(shownUrl(second), u"https://second.example/"_s);
  EXPECT_EQ(check->calls.count(u"check"_s), 1);
}

TEST_F(WebViewContainerTest, AFailureStaysUntilAnotherFutureComes) {
  check->answer = FakeWebViewInitializer::Answer::fail;
  const RireDedodirOptionFuture future = options(u"https://a.example/"_s);
  RireDedOdirFutureBuilder* view = container(future);
  ASSERT_EQ(view->phase(), Phase::failed);
  view->setOptions({.optionFuture = future});
  EXPECT_EQ(view->phase(), Phase::failed);
  EXPECT_EQ(check->calls.count(u"initialize"_s), 1) << "no retry by itself";

  check->answer = FakeWebViewInitializer::Answer::succeed;
  view->setOptions({.builder = [](QWidget* p, const RireDedodirOption& o) { return new QLabel(o.url, p); },
                    .optionFuture = options(u"https://again.example/"_s)});
  EXPECT_EQ(shownUrl(view), u"https://again.example/"_s);
  EXPECT_EQ(check->calls.count(u"check"_s), 2) << "the check starts afresh after a failure";
}

TEST_F(WebViewContainerTest, LateOutcomesOfAReplacedFutureOrADeletedContainerAreDropped) {
  RireDedodirOptionFuture slow;
  RireDedOdirFutureBuilder* view = container(slow);
  ASSERT_EQ(view->phase(), Phase::waiting);
  view->setOptions({.builder = [](QWidget* p, const RireDedodirOption& o) { return new QLabel(o.url, p); },
                    .optionFuture = options(u"https://new.example/"_s)});
  slow.complete(RireDedodirOption{.url = u"https://old.example/"_s});
  QCoreApplication::processEvents();
  EXPECT_EQ(shownUrl(view), u"https://new.example/"_s);

  RireDedodirOptionFuture pending;
  delete container(pending);
  pending.complete(RireDedodirOption{.url = u"https://gone.example/"_s});
  QCoreApplication::processEvents();
  EXPECT_EQ(builds, 0);
}

TEST_F(WebViewContainerTest, AKitWebViewWithoutAWebViewHostShowsItsNotice) {
  RireDedOdir::installHost(nullptr);
  RireDedOdirFutureBuilder* view = container(options(u"https://a.example/"_s));
  view->setOptions({.builder = [](QWidget* p, const RireDedodirOption& o) { return new RireDedOdir(o.url, {}, p); },
                    .optionFuture = options(u"https://b.example/"_s)});
  auto* web = qobject_cast<RireDedOdir*>(view->view());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->url(), u"https://b.example/"_s);
  QCoreApplication::processEvents();
  EXPECT_EQ(web->state(), RireDedOdir::State::failed);
  EXPECT_TRUE(shows(web, vn::kit::theme(web).text1.rgb(), 60)) << "the notice is drawn";
}

TEST(WebViewControllerTest, RunJavascriptHandsTheScriptOverAndIsFinishedAtOnce) {
  class Recorder final : public WebViewController {
   public:
    QStringList scripts;

   protected:
    void executeScript(const QString& script) override { scripts << script; }
  } controller;
  QCoro::Task<> task = controller.runJavascript(u"PX.Client.triggerEvent('x')"_s);
  EXPECT_TRUE(task.isReady());
  EXPECT_EQ(controller.scripts, QStringList{u"PX.Client.triggerEvent('x')"_s});
}

}  // namespace
