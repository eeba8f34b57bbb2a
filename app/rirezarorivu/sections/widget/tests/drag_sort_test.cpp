// Drag-to-reorder through real drags: the test presses a row, moves past the drag distance, and
// from inside the drag moves the pointer over the other rows and lets go, as a user does.

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

#include "drag_sort/drag_sort_manager.h"
#include "kit_test_support.h"

using namespace Qt::Literals::StringLiterals;
using vn::widget::DragSortTarget;
using Line = DragSortTarget::Line;

namespace {

class DragSortTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(300, 300);
    layout = new QVBoxLayout(root());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    manager.controller->feedbackBuilder = [](const QString& item) -> QString { return u"Group "_s + item; };
    manager.controller->onChanged = [this] {
      dragging << manager.controller->draggingItem.value_or(u"-"_s);
      if (manager.controller->draggingItem) runInDrag();
    };
    build(&list);
    layout->addStretch(1);
    showRoot();
  }
  void build(QList<QString>* items) {
    for (const QString& item : *items) {
      auto* label = new QLabel(item);
      label->setFixedHeight(40);
      QWidget* row = manager.createDragSortItem(label, root(), item, QColor(0xFFF2F3F5), items,
                                                [this](QList<QString> reordered) {
                                                  reports << reordered.join(u',');
                                                  handed = reordered;
                                                });
      rows[item] = row;
      layout->addWidget(row);
    }
  }
  static DragSortTarget* targetOf(QWidget* row) { return row->findChild<DragSortTarget*>(); }

  // Drags row `from` onto `over`: a press and a move past the drag distance start the drag for
  // real. The platform's drag then delivers enter, move and drop to the widget under the pointer;
  // the offscreen platform has no drag of its own, so the test delivers them, with the drag's own
  // data, from inside the drag. `whileOver` runs while the item hovers there.
  void drag(QWidget* from, QWidget* over, const std::function<void()>& whileOver = {}) {
    inDrag = [=] {
      const QDrag* running = from->findChild<QDrag*>();
      ASSERT_NE(running, nullptr);
      const QMimeData* mime = running->mimeData();
      DragSortTarget* target = targetOf(over);
      const QPoint at = target->rect().center();
      QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, {});
      QApplication::sendEvent(target, &enter);
      QDragMoveEvent move(at + QPoint(0, 1), Qt::MoveAction, mime, Qt::LeftButton, {});
      QApplication::sendEvent(target, &move);
      if (whileOver) whileOver();
      if (move.isAccepted()) {
        QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
      } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
      }
    };
    QWindow* window = root()->windowHandle();
    const QPoint start = from->mapTo(root(), QPoint(10, 10));
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(0, QApplication::startDragDistance() + 5));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start);
    QCoreApplication::processEvents();
  }

  // The pointer's moves once the drag has started: from the drag's own event loop.
  void runInDrag() {
    if (inDrag) std::exchange(inDrag, {})();
  }

  std::function<void()> inDrag;
  QVBoxLayout* layout = nullptr;
  DragSortManager<QString> manager;
  QList<QString> list{u"A"_s, u"B"_s, u"C"_s, u"D"_s};
  std::map<QString, QWidget*> rows;
  QStringList reports;
  QStringList dragging;
  QList<QString> handed;
};

TEST_F(DragSortTest, DroppingMovesTheRowWhereTheLineWasDrawn) {
  Line lineOverC = Line::none;
  QImage overC;
  drag(rows[u"A"_s], rows[u"C"_s], [&] {
    lineOverC = targetOf(rows[u"C"_s])->line();
    overC = picture(targetOf(rows[u"C"_s]));
  });
  EXPECT_EQ(lineOverC, Line::bottom) << "A is dragged down: the line at C's bottom edge";
  ASSERT_EQ(overC.height(), 40);
  for (const int x : {0, 150, overC.width() - 1}) EXPECT_EQ(overC.pixel(x, 39), 0xFF3773F5u) << x;
  EXPECT_NE(overC.pixel(150, 38), 0xFF3773F5u) << "one pixel high";
  EXPECT_NE(overC.pixel(150, 0), 0xFF3773F5u);
  EXPECT_EQ(reports, QStringList{u"B,C,A,D"_s});
  EXPECT_EQ(list, (QList<QString>{u"B"_s, u"C"_s, u"A"_s, u"D"_s}));
  EXPECT_EQ(dragging.first(), u"A"_s) << "the list saw A dragged";
  EXPECT_FALSE(manager.controller->draggingItem);
  EXPECT_EQ(targetOf(rows[u"C"_s])->line(), Line::none);
}

TEST_F(DragSortTest, DraggingUpLandsBeforeTheTarget) {
  Line lineOverB = Line::none;
  drag(rows[u"D"_s], rows[u"B"_s], [&] { lineOverB = targetOf(rows[u"B"_s])->line(); });
  EXPECT_EQ(lineOverB, Line::top);
  EXPECT_EQ(reports, QStringList{u"A,D,B,C"_s});
  // The order handed over is a copy: changing it leaves the list alone.
  handed.append(u"X"_s);
  EXPECT_EQ(list.size(), 4);
}

TEST_F(DragSortTest, ADropOnItselfIsRefusedAndTheDragStillClears) {
  Line lineOverA = Line::top;
  drag(rows[u"A"_s], rows[u"A"_s], [&] { lineOverA = targetOf(rows[u"A"_s])->line(); });
  EXPECT_EQ(lineOverA, Line::none);
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_EQ(list, (QList<QString>{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
  EXPECT_EQ(dragging, (QStringList{u"A"_s, u"-"_s}));
  EXPECT_FALSE(manager.controller->draggingItem);
}

TEST_F(DragSortTest, AnItemOfAnotherListChangesNothing) {
  // A second list of its own manager, whose row "E" is dragged onto this list's C.
  DragSortManager<QString> other;
  QList<QString> otherList{u"E"_s};
  QStringList otherDragging;
  other.controller->onChanged = [&] {
    otherDragging << other.controller->draggingItem.value_or(u"-"_s);
    if (other.controller->draggingItem) runInDrag();
  };
  auto* label = new QLabel(u"E"_s);
  label->setFixedHeight(40);
  QWidget* row = other.createDragSortItem(label, root(), u"E"_s, Qt::white, &otherList,
                                          [&](QList<QString>) { reports << u"other"_s; });
  layout->insertWidget(0, row);
  QCoreApplication::processEvents();
  Line lineOverC = Line::none;
  drag(row, rows[u"C"_s], [&] { lineOverC = targetOf(rows[u"C"_s])->line(); });
  EXPECT_EQ(lineOverC, Line::top) << "taken, as an item that is not before C";
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_EQ(list, (QList<QString>{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
  EXPECT_EQ(otherDragging, (QStringList{u"E"_s, u"-"_s})) << "the drag ended and cleared its controller";
}

TEST_F(DragSortTest, EachRowKeepsItsFixedHeightInTheList) {
  // Rows as the group column builds them: a fixed 36 high around a layout whose hint is its text's.
  QWidget column;
  auto* rowsLayout = new QVBoxLayout(&column);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->setSpacing(2);
  QList<QString> groups{u"Office"_s, u"Home"_s, u"Stores"_s};
  QList<QWidget*> placed;
  for (const QString& group : groups) {
    auto* row = new QWidget;
    row->setFixedHeight(36);
    auto* inside = new QHBoxLayout(row);
    inside->setContentsMargins(12, 0, 12, 0);
    inside->addWidget(new QLabel(group, row));
    ASSERT_LT(row->sizeHint().height(), 36) << "the row's layout asks for less than its height";
    placed << manager.createDragSortItem(row, &column, group, Qt::white, &groups, [](QList<QString>) {});
    rowsLayout->addWidget(placed.last());
  }
  rowsLayout->addStretch(1);
  column.resize(200, 300);
  column.show();
  QCoreApplication::processEvents();
  int previousBottom = -1;
  for (const QWidget* row : placed) {
    EXPECT_EQ(row->height(), 36);
    EXPECT_GT(row->y(), previousBottom) << "a row overlaps the one above";
    previousBottom = row->geometry().bottom();
  }
}

TEST_F(DragSortTest, OneDragAtATimeAndTheDragImageIs200Wide) {
  auto* source = qobject_cast<vn::widget::DragSortSource*>(rows[u"B"_s]);
  ASSERT_NE(source, nullptr);
  const QPixmap image = source->dragImage();
  EXPECT_EQ(image.deviceIndependentSize().width(), 200);
  EXPECT_EQ(image.toImage().pixel(100, 2), 0xFFF2F3F5u) << "the drag image's background";
  bool secondStarted = false;
  drag(rows[u"A"_s], rows[u"C"_s], [&] {
    // A drag asked for while one runs does not start.
    qobject_cast<vn::widget::DragSortSource*>(rows[u"D"_s])->startDrag();
    secondStarted = dragging.contains(u"D"_s);
  });
  EXPECT_FALSE(secondStarted);
  EXPECT_EQ(reports.size(), 1);
}

}  // namespace
