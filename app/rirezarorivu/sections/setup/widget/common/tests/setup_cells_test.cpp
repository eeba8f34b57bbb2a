// The settings cells driven through their widgets: what the check box hands back, when a path
// carries its tooltip, and which hidden delete icons react.

#include <gtest/gtest.h>

#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <optional>

#include "checkbox/pexa_checkbox.h"
#include "setup_cells.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Sends the enter event straight to the widget, so the result does not depend on where the real
// pointer is.
void hover(QWidget* widget) {
  const QPointF inside(2, 2);
  QEnterEvent enter(inside, inside, widget->mapToGlobal(inside));
  QCoreApplication::sendEvent(widget, &enter);
}

TEST(SetupCellsTest, TheCheckBoxHandsBackItsCurrentValueUnlessDisabled) {
  struct Case {
    bool value;
    bool disabled;
    // What onChanged should receive; nullopt means it must not be called at all.
    std::optional<bool> handed;
  };
  // The box hands back the value it was built with, not the toggled one: true gives true and false
  // gives false. Flipping it is left to the callback's owner.
  for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, std::nullopt}}) {
    std::optional<bool> handed;
    SetpCheckboxItemWidget cell({.value = c.value,
                                 .onChanged = [&handed](bool current) { handed = current; },
                                 .title = u"Auto start"_s,
                                 .description = u" (recommended)"_s,
                                 .disabled = c.disabled});
    cell.resize(300, 40);
    cell.show();
    QTest::mouseClick(cell.checkbox(), Qt::LeftButton, {}, cell.checkbox()->boxRect().center().toPoint());
    EXPECT_EQ(handed, c.handed) << c.value << c.disabled;
  }
}

TEST(SetupCellsTest, APathCarriesItsTooltipOnlyWhenShortened) {
  struct Case {
    QString path;
    int width;
    bool shortened;
  };
  // The same widget is tried with a short path in 400 pixels and a long one in 160, so one fits
  // and the other has to be cut.
  const Case cases[] = {
      {u"/home/a.txt"_s, 400, false},
      {u"/home/user/documents/projects/vornic/reports/2026/summary.txt"_s, 160, true},
  };
  for (const Case& c : cases) {
    PathOverflowText text(c.path);
    text.resize(c.width, 20);
    // Qt holds back the resize event of a hidden widget until it is shown, so the text is read
    // only after this.
    text.show();
    EXPECT_EQ(text.isShortened(), c.shortened) << c.path.toStdString();
    EXPECT_EQ(text.toolTip(), c.shortened ? c.path : QString());
    if (c.shortened) {
      EXPECT_TRUE(text.text().contains(u"......"_s));
    }
    // The part after the last slash has to survive in both cases: "a.txt" whole, and "summary.txt"
    // behind the dots.
    EXPECT_TRUE(text.text().endsWith(c.path.section(u'/', -1)));
  }
}

TEST(SetupCellsTest, AHiddenDeleteIconDeletesOnlyInAPathList) {
  int itemDeletes = 0;
  SetupListItemWidget item(u"192.168.0.1"_s, 32, [&itemDeletes] { ++itemDeletes; });
  int pathDeletes = 0;
  int pathTaps = 0;
  SetupListPathWidget path(u"/srv/share"_s, [&pathDeletes] { ++pathDeletes; }, [&pathTaps] { ++pathTaps; });
  // The casts give the list one element type; the two rows are different classes.
  for (QWidget* row : {static_cast<QWidget*>(&item), static_cast<QWidget*>(&path)}) {
    row->resize(300, 34);
    row->show();
  }
  // Both icons must start hidden, or the clicks below would prove nothing about hidden ones.
  ASSERT_FALSE(item.deleteIcon()->isShown());
  ASSERT_FALSE(path.deleteIcon()->isShown());
  QTest::mouseClick(item.deleteIcon(), Qt::LeftButton);
  QTest::mouseClick(path.deleteIcon(), Qt::LeftButton);
  EXPECT_EQ(itemDeletes, 0);
  // The same click on a hidden icon is ignored by the list item but deletes in the path row.
  EXPECT_EQ(pathDeletes, 1);

  // Hovering the row, not the icon, is what brings the item's icon up, and the click that was
  // ignored before now counts.
  hover(&item);
  EXPECT_TRUE(item.deleteIcon()->isShown());
  QTest::mouseClick(item.deleteIcon(), Qt::LeftButton);
  EXPECT_EQ(itemDeletes, 1);

  QTest::mouseClick(path.pathText(), Qt::LeftButton);
  EXPECT_EQ(pathTaps, 1);
  // Still 1 from the earlier click: a tap on the path text goes to the tap callback alone.
  EXPECT_EQ(pathDeletes, 1);
}

TEST(SetupCellsTest, AListEntryTooLongForItsRowShowsItsFullTextAsTooltip) {
  // Both rows get the same 200 pixels and no delete callback, so the length of the text is what
  // decides the tooltip.
  SetupListItemWidget fits(u"10.0.0.1"_s, 32, {});
  SetupListItemWidget cut(u"a-very-long-host-name-that-never-fits.example.internal.network"_s, 32, {});
  for (SetupListItemWidget* row : {&fits, &cut}) {
    row->resize(200, 32);
    row->show();
  }
  EXPECT_EQ(fits.textLabel()->toolTip(), QString());
  EXPECT_EQ(cut.textLabel()->toolTip(), u"a-very-long-host-name-that-never-fits.example.internal.network"_s);
}

}  // namespace
