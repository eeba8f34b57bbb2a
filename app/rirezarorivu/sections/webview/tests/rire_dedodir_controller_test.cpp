// The web-view controller's script results as the assistant page's callers read them.
#include <gtest/gtest.h>

#include <QtWebEngineCore/QWebEnginePage>

#include "await_task.h"
#include "rire_dedodir_webview.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Before the test program's application object exists.
const bool kPrepared = [] {
  RireDedodir::prepareProcess();
  return true;
}();

TEST(RireDedodirControllerTest, ScriptResultsComeBackAsTextAndNothingAsTheEmptyText) {
  ASSERT_TRUE(kPrepared);
  WebViewOption option;
  RireDedodirWebView view(std::move(option));
  bool loaded = false;
  QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
  view.page()->setHtml(u"<html><body><p id='t'>hello</p></body></html>"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return loaded; }, 30000));
  const std::shared_ptr<RireDedOdir2Controller> controller = view.controller();
  struct Case {
    QString script;
    QString text;
  };
  for (const Case& c : {Case{u"document.getElementById('t').textContent"_s, u"hello"_s},
                        Case{u"1 + 1"_s, u"2"_s},
                        Case{u"2.5"_s, u"2.5"_s},
                        Case{u"true"_s, u"true"_s},
                        Case{u"({a: 1, b: 'x'})"_s, uR"({"a":1,"b":"x"})"_s},
                        Case{u"[1, 'x', null]"_s, uR"([1,"x",null])"_s},
                        Case{u"null"_s, QString()},
                        Case{u"undefined"_s, QString()},
                        Case{u"''"_s, QString()}}) {
    EXPECT_EQ(awaitTask(controller->runJavaScriptReturningResult(c.script)), c.text) << c.script.toStdString();
  }
  // A script that throws answers nothing, as one without a value.
  EXPECT_EQ(awaitTask(controller->runJavaScriptReturningResult(u"throw new Error('no')"_s)), QString());
}

TEST(RireDedodirControllerTest, AGoneViewAnswersTheEmptyText) {
  std::shared_ptr<RireDedOdir2Controller> controller;
  {
    RireDedodirWebView view{WebViewOption{}};
    controller = view.controller();
  }
  EXPECT_EQ(awaitTask(controller->runJavaScriptReturningResult(u"1"_s)), QString());
}

}  // namespace
