#include <QtCore/QCborMap>
#include <QtGui/QFontMetrics>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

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

QRect drawnOf(const QCborMap& entry) {
  const QCborMap drawn = entry.value(u"drawn"_s).toMap();
  return QRect(int(drawn.value(u"x"_s).toInteger()), int(drawn.value(u"y"_s).toInteger()),
               int(drawn.value(u"w"_s).toInteger()), int(drawn.value(u"h"_s).toInteger()));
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

// A tip over a left-aligned title's first words hides the title, though the wide label's middle is
// open; a panel over a short title's label but not its words hides nothing. A label the pointer
// passes through is not covered by the tile's picture under it, nor is one under another pop-up.
TEST(WindowVisibleTextsTest, AWideLabelIsCoveredWhereItsTextIsDrawnNotByItsMiddle) {
  QWidget window;
  window.resize(500, 400);
  auto* page = new QWidget(&window);
  page->setGeometry(0, 0, 500, 400);
  auto* title = new QLabel(u"All Devices"_s, page);
  title->setGeometry(10, 60, 420, 32);
  auto* open = new QLabel(u"Shown"_s, page);
  open->setGeometry(10, 200, 420, 32);
  // A tile: its picture below, its title over it letting taps through to the tile.
  auto* tile = new QWidget(page);
  tile->setGeometry(10, 300, 200, 60);
  auto* picture = new QWidget(tile);
  picture->setGeometry(0, 0, 200, 60);
  picture->setAutoFillBackground(true);
  auto* tileTitle = new QLabel(u"Desktop"_s, tile);
  tileTitle->setGeometry(0, 0, 200, 60);
  tileTitle->setAlignment(Qt::AlignCenter);
  tileTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
  tileTitle->raise();
  // Overlays of the window raised over the page: a tip at the left, a panel over the middle only.
  auto* tip = new QWidget(&window);
  tip->setGeometry(0, 40, 120, 80);
  auto* panel = new QWidget(&window);
  panel->setGeometry(200, 180, 150, 80);
  window.show();
  QApplication::processEvents();

  QCborArray texts = windowVisibleTexts(&window);
  const QCborMap hidden = visibleEntryOf(texts, u"All Devices"_s);
  EXPECT_TRUE(hidden.value(u"covered"_s).toBool()) << "a tip over a title's first words leaves it readable";
  const QCborMap shown = visibleEntryOf(texts, u"Shown"_s);
  EXPECT_FALSE(shown.value(u"covered"_s).toBool()) << "a panel beside a short title hides it";
  const QRect words = drawnOf(shown);
  EXPECT_EQ(words.left(), 10);
  EXPECT_EQ(words.width(), QFontMetrics(open->font()).boundingRect(u"Shown"_s).width());
  EXPECT_LT(words.right(), 200) << "the text is reported where the panel lies";
  EXPECT_EQ(int(shown.value(u"w"_s).toInteger()), 420) << "the label's own place is its whole rectangle";
  EXPECT_FALSE(visibleEntryOf(texts, u"Desktop"_s).value(u"covered"_s).toBool())
      << "a tile's picture under its title covers it";

  // A tip window of the app over the open title's words.
  QWidget popup(nullptr, Qt::ToolTip);
  popup.setGeometry(QRect(window.mapToGlobal(QPoint(0, 190)), QSize(30, 60)));
  popup.show();
  QApplication::processEvents();
  texts = windowVisibleTexts(&window);
  EXPECT_TRUE(visibleEntryOf(texts, u"Shown"_s).value(u"covered"_s).toBool());
  popup.hide();
}

// Where a label's text is drawn follows its alignment, margin, indent and contents margins.
TEST(WindowVisibleTextsTest, ALabelsTextIsPlacedByItsAlignmentMarginsAndIndent) {
  struct Case {
    Qt::Alignment alignment;
    int margin;
    int indent;
    QMargins contents;
    bool wrap;
  };
  const QList<Case> cases{
      {Qt::AlignLeft | Qt::AlignVCenter, 0, 0, {}, false},
      {Qt::AlignLeft | Qt::AlignVCenter, 4, 12, {}, false},
      {Qt::AlignRight | Qt::AlignVCenter, 2, 8, {0, 0, 10, 0}, false},
      {Qt::AlignCenter, 0, 0, {20, 0, 0, 0}, false},
      {Qt::AlignLeft | Qt::AlignTop, 3, 0, {0, 5, 0, 0}, true},
      {Qt::AlignHCenter | Qt::AlignBottom, 0, 0, {}, true},
  };
  const QString words = u"Two Words"_s;
  for (const Case& one : cases) {
    QWidget window;
    window.resize(400, 200);
    auto* label = new QLabel(words, &window);
    label->setGeometry(20, 30, 300, 60);
    label->setAlignment(one.alignment);
    label->setMargin(one.margin);
    label->setIndent(one.indent);
    label->setContentsMargins(one.contents);
    label->setWordWrap(one.wrap);
    window.show();
    QApplication::processEvents();

    QRect room = QRect(0, 0, 300, 60) - one.contents;
    room.adjust(one.margin, one.margin, -one.margin, -one.margin);
    if (one.alignment & Qt::AlignLeft) room.setLeft(room.left() + one.indent);
    if (one.alignment & Qt::AlignRight) room.setRight(room.right() - one.indent);
    const QSize size = QFontMetrics(label->font()).boundingRect(words).size();
    const QRect expected = QStyle::alignedRect(Qt::LeftToRight, one.alignment, size, room).translated(20, 30);
    const QRect drawn = drawnOf(visibleEntryOf(windowVisibleTexts(&window), words));
    const std::string name = "alignment " + std::to_string(int(one.alignment)) + " margin " +
                             std::to_string(one.margin) + " indent " + std::to_string(one.indent);
    EXPECT_NEAR(drawn.left(), expected.left(), 1) << name;
    EXPECT_NEAR(drawn.right(), expected.right(), 1) << name;
    EXPECT_NEAR(drawn.top(), expected.top(), 1) << name;
    EXPECT_NEAR(drawn.bottom(), expected.bottom(), 1) << name;
  }
}

}  // namespace
