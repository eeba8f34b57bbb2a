// An ad clicked in a real sub-window engine, sent through the hub to the main window's table: the
// main window comes to the front with the focus, and the open-and-count step reports that its
// owner is not built.
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "main_engine_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The main window the start-up made: the one top-level widget the hub does not own for a
// sub-window (none of those live in this process).
QWidget* mainWidget() {
  const QWidgetList widgets = QApplication::topLevelWidgets();
  for (QWidget* widget : widgets) {
    if (widget->parentWidget() == nullptr && !widget->inherits("QMenu")) return widget;
  }
  return nullptr;
}

}  // namespace

TEST_F(MainEngineE2eTest, AnAdClickedInASubWindowBringsTheMainWindowForwardWithTheFocus) {
  QWidget* main = mainWidget();
  ASSERT_NE(main, nullptr);
  main->hide();
  const QString sub = QString::number(openSubWindow(u"advertising"_s));
  const QString click =
      uR"({"mediaId":1,"positionId":2,"bannerId":3,"advertisementId":4,"userid":"42","landingUrl":"https://ad.test/x","target":"browser","trackUrl":"","adType":"banner","mainWindowShow":false})"_s;
  // Asked to leave the main window where it is.
  const CtlResult stay = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"handleClickAdv"_s, click});
  ASSERT_EQ(stay.exitCode, 0) << stay.err.toStdString();
  ASSERT_TRUE(waitUntil([&] {
    return logLines().join(u'\n').contains(u"[pending] [reached] SubWindowStoreServices.handleClickAdv"_s);
  })) << logLines().join(u'\n').toStdString();
  EXPECT_FALSE(main->isVisible());

  QString shown = click;
  shown.replace(u"\"mainWindowShow\":false"_s, u"\"mainWindowShow\":true"_s);
  const CtlResult raise = ctl({u"invoke"_s, u"--from"_s, sub, u"0"_s, u"handleClickAdv"_s, shown});
  ASSERT_EQ(raise.exitCode, 0) << raise.err.toStdString();
  EXPECT_TRUE(waitUntil([&] { return main->isVisible() && QApplication::activeWindow() == main; }))
      << "visible " << main->isVisible() << ", active " << (QApplication::activeWindow() == main);
}
