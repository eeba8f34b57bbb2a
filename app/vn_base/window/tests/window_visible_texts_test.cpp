#include <QtCore/QCborMap>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "window_visible_texts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborMap visibleEntryOf(const QCborArray& texts, const QString& text) {
  for (const QCborValue& value : texts) {
    if (value.toMap().value(u"text"_s).toString() == text) return value.toMap();
  }
  return {};
}

// What a user reads of a window: what an overlay hides is marked covered, a disabled control's text
// disabled, and a pop-up menu's entries each where the menu shows them.
TEST(WindowVisibleTextsTest, MarksCoveredAndDisabledTextsAndReadsMenuEntries) {
  QWidget window;
  window.resize(400, 300);
  auto* under = new QLabel(u"Under the overlay"_s, &window);
  under->setGeometry(10, 10, 150, 20);
  auto* free = new QLabel(u"In the open"_s, &window);
  free->setGeometry(10, 200, 150, 20);
  auto* off = new QPushButton(u"Greyed out"_s, &window);
  off->setGeometry(200, 200, 150, 30);
  off->setEnabled(false);
  // An overlay of the window over the first label, as a pop-over is.
  auto* overlay = new QWidget(&window);
  overlay->setGeometry(0, 0, 300, 100);
  overlay->setAutoFillBackground(true);
  window.show();

  auto* menu = new QMenu(&window);
  menu->addAction(u"Shut &Down"_s);
  QAction* later = menu->addAction(u"Restart"_s);
  later->setEnabled(false);
  menu->addSeparator();
  menu->popup(window.mapToGlobal(QPoint(20, 120)));
  QApplication::processEvents();

  const QCborArray texts = windowVisibleTexts(&window);
  EXPECT_TRUE(visibleEntryOf(texts, u"Under the overlay"_s).value(u"covered"_s).toBool());
  EXPECT_FALSE(visibleEntryOf(texts, u"In the open"_s).value(u"covered"_s).toBool());
  EXPECT_FALSE(visibleEntryOf(texts, u"In the open"_s).value(u"disabled"_s).toBool());
  EXPECT_TRUE(visibleEntryOf(texts, u"Greyed out"_s).value(u"disabled"_s).toBool());

  const QCborMap shutDown = visibleEntryOf(texts, u"Shut Down"_s);
  ASSERT_FALSE(shutDown.isEmpty()) << "the menu's entries are not read";
  EXPECT_TRUE(shutDown.value(u"popup"_s).toBool());
  const QRect place = menu->actionGeometry(menu->actions().first());
  EXPECT_EQ(QPoint(int(shutDown.value(u"x"_s).toInteger()), int(shutDown.value(u"y"_s).toInteger())),
            window.mapFromGlobal(menu->mapToGlobal(place.topLeft())));
  EXPECT_EQ(shutDown.value(u"w"_s).toInteger(), place.width());
  EXPECT_TRUE(visibleEntryOf(texts, u"Restart"_s).value(u"disabled"_s).toBool());
  menu->close();
}

}  // namespace
