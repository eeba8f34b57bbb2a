// The popup select menu, its box and items, and the select input built on them, through real
// taps, focus moves and the 10 ms opening delay on the time seam.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "input/input_editors_p.h"
#include "input/pexa_input.h"
#include "kit_test_support.h"
#include "popup_menu/min_max_size.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_box.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "select/pexa_select_input.h"
#include "select/select_arrow_p.h"

using namespace Qt::Literals::StringLiterals;
using vn::kit::test::KitTest;

namespace {

// Closing a menu and making a select's first choice both finish through posted events. Several
// rounds let work posted in one round run in the next, and deferred deletes are sent explicitly
// because processEvents alone leaves them waiting here.
void settleMenus() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// All menus of a test write into the one list `heard`, prefixed with their names, so the order of
// events between two menus can be checked as well as the events themselves.
class PopupMenuTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(600, 500);
    showRoot();
  }
  void TearDown() override {
    // The list of open menus is static and outlives a test. Closing them here also means that
    // their onHide still finds the fixture alive.
    PexaPopupMenu::dismissAllOverlays();
    KitTest::TearDown();
  }

  // A menu on a plain target at `at`, with one item that reports its taps and a label beside it.
  PexaPopupMenu* menu(const QString& name, QPoint at) {
    // The fixed 80 by 30 gives the expected positions: a target at y 20 ends at 50, and the offset
    // of 6 puts the panel at 56.
    auto* target = new QLabel(name);
    target->setFixedSize(80, 30);
    auto* made = new PexaPopupMenu(
        {.child = target,
         .menuBuilder =
             [this, name] {
               // The builder makes new widgets on each call, so pointers into one opened menu must
               // not be kept for the next. The item's tap is only noted; nothing here closes the
               // menu.
               auto* item = new PexaPopupMenuItem({.child = new QLabel(u"item"_s), .onTap = [this, name] {
                                                     heard << name + u" item"_s;
                                                   }});
               // The note stays the last child of the box, since a test finds it as the last label
               // in the panel.
               auto* note = new QLabel(u"note"_s);
               note->setFixedHeight(30);
               return new PexaPopupMenuBox({.children = {item, note}, .width = 160});
             },
         .offset = QPointF(0, 6),
         .onShow = [this, name] { heard << name + u" shown"_s; },
         .onHide = [this, name] { heard << name + u" hidden"_s; }},
        root());
    made->move(at);
    made->show();
    return made;
  }
  // Null while the menu has no panel, so callers open the menu first.
  static PexaPopupMenuItem* itemOf(PexaPopupMenu* menu) {
    return menu->menuPanel() != nullptr ? menu->menuPanel()->findChild<PexaPopupMenuItem*>() : nullptr;
  }

  QStringList heard;
};

}  // namespace

TEST_F(PopupMenuTest, ATapOnTheTargetOpensBelowItWithTheFocusAndASecondTapCloses) {
  PexaPopupMenu* first = menu(u"a"_s, {20, 20});
  click(first);
  ASSERT_TRUE(first->isShown());
  EXPECT_TRUE(first->isFocused());
  EXPECT_EQ(PexaPopupMenu::activeOverlays(), QList<PexaPopupMenu*>{first});
  EXPECT_EQ(heard, QStringList{u"a shown"_s});
  // Its top left hangs 6 below the target's bottom left.
  const QRect panel(first->menuPanel()->mapTo(root(), QPoint()), first->menuPanel()->size());
  EXPECT_EQ(panel.topLeft(), QPoint(20, 56));
  EXPECT_EQ(panel.width(), 160);
  // It follows the target.
  first->move(40, 30);
  // The panel keeps its distance without being opened again: 30 + 30 + 6 = 66.
  EXPECT_EQ(first->menuPanel()->mapTo(root(), QPoint()), QPoint(40, 66));
  // This tap falls outside the panel but on the target. It has to count as one closing, not as a
  // closing followed by a new opening.
  click(first);
  EXPECT_FALSE(first->isShown());
  EXPECT_TRUE(PexaPopupMenu::activeOverlays().isEmpty());
  EXPECT_EQ(heard.last(), u"a hidden"_s);
}

TEST_F(PopupMenuTest, ASecondMenuTakesTheFocusAndTheFirstCloses) {
  PexaPopupMenu* first = menu(u"a"_s, {20, 20});
  PexaPopupMenu* second = menu(u"b"_s, {300, 20});
  // Both are opened by call and not by tap, so no mouse press is involved and the first can close
  // only through the loss of focus.
  first->showOverlay();
  second->showOverlay();
  EXPECT_FALSE(first->isShown());
  EXPECT_TRUE(second->isShown());
  EXPECT_EQ(PexaPopupMenu::activeOverlays(), QList<PexaPopupMenu*>{second});
  // The second hears the focus arrive before the first hears it leave.
  EXPECT_EQ(heard, (QStringList{u"a shown"_s, u"b shown"_s, u"a hidden"_s}));
  // Asking again while open only asks for the focus again.
  second->showOverlay();
  // The repeated call must not enter the menu in the list a second time.
  EXPECT_EQ(PexaPopupMenu::activeOverlays(), QList<PexaPopupMenu*>{second});
}

TEST_F(PopupMenuTest, FocusMovedElsewhereClosesTheMenu) {
  auto* button = new QPushButton(u"other"_s, root());
  button->move(400, 400);
  button->show();
  PexaPopupMenu* open = menu(u"a"_s, {20, 20});
  open->showOverlay();
  // A focus change as the Tab key makes it, with no press that could have closed the menu as a
  // press outside.
  button->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(open->isShown());
  EXPECT_EQ(heard.last(), u"a hidden"_s);
}

TEST_F(PopupMenuTest, DismissAllClosesEveryShownMenuAndIsHarmlessWithNone) {
  // With nothing open no onHide may run, so the list stays empty.
  PexaPopupMenu::dismissAllOverlays();
  EXPECT_TRUE(heard.isEmpty());
  PexaPopupMenu* first = menu(u"a"_s, {20, 20});
  // A menu of a window in the background opens without taking the focus from the first.
  QWidget other;
  other.resize(300, 200);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  // Showing the other window may have made it active. Activation goes back to the root, so that
  // the first menu can hold the focus while the second opens in the background.
  QApplication::setActiveWindow(root());
  // This menu belongs to the local window and is destroyed with it at the end of the test. It has
  // no callbacks, so it adds nothing to `heard`.
  auto* second = new PexaPopupMenu({.child = new QLabel(u"b"_s), .menuBuilder = [] { return new QLabel(u"m"_s); }},
                                   &other);
  second->show();
  first->showOverlay();
  second->showOverlay();
  ASSERT_TRUE(first->isShown());
  ASSERT_TRUE(second->isShown());
  // The list keeps the order of opening.
  EXPECT_EQ(PexaPopupMenu::activeOverlays(), (QList<PexaPopupMenu*>{first, second}));
  PexaPopupMenu::dismissAllOverlays();
  EXPECT_FALSE(first->isShown());
  EXPECT_FALSE(second->isShown());
  EXPECT_TRUE(PexaPopupMenu::activeOverlays().isEmpty());
  // Closed panels are released by deferred delete, so counting before this would still find them.
  settleMenus();
  EXPECT_EQ(root()->findChildren<PexaPopupMenuBox*>().size(), 0) << "closed menus leave no widgets";
}

TEST_F(PopupMenuTest, PressesInsideKeepItItemTapsReportAndPressesOutsideClose) {
  PexaPopupMenu* open = menu(u"a"_s, {20, 20});
  open->showOverlay();
  // The panel holds the item's label and the note, in that order, so the last one is the note.
  QLabel* note = open->menuPanel()->findChildren<QLabel*>().last();
  click(note);
  EXPECT_TRUE(open->isShown()) << "a non-interactive spot of the menu";
  click(itemOf(open));
  // A tap on an item reports and leaves the menu open; closing after a choice is up to the owner,
  // as the select input does it.
  EXPECT_TRUE(open->isShown());
  EXPECT_EQ(heard.last(), u"a item"_s);
  // The menu spans x 20 to 180, so this page lies clear of it and the click is a press outside.
  auto* page = new QWidget(root());
  page->setGeometry(300, 300, 100, 100);
  page->show();
  click(page);
  EXPECT_FALSE(open->isShown());
  EXPECT_EQ(heard.last(), u"a hidden"_s);
}

TEST_F(PopupMenuTest, AMenuDestroyedWhileOpenLeavesTheListAndTheOverlay) {
  PexaPopupMenu* open = menu(u"a"_s, {20, 20});
  open->showOverlay();
  delete open;
  settleMenus();
  EXPECT_TRUE(PexaPopupMenu::activeOverlays().isEmpty());
  EXPECT_EQ(root()->findChildren<PexaPopupMenuBox*>().size(), 0);
  // A menu that had stayed in the list would be reached here through a dangling pointer.
  PexaPopupMenu::dismissAllOverlays();
}

// A menu can be given a finished widget in place of a builder. That widget has to outlive the
// panel it is shown in, so after closing it is back under the menu, hidden. The second round
// proves that the first did not destroy it.
TEST_F(PopupMenuTest, AnOwnersMenuWidgetSurvivesEachClosing) {
  auto* content = new QLabel(u"kept"_s);
  auto* open = new PexaPopupMenu({.child = new QLabel(u"t"_s), .menuWidget = content}, root());
  open->show();
  for (int round = 0; round < 2; ++round) {
    open->showOverlay();
    ASSERT_EQ(open->menuContent(), content);
    EXPECT_TRUE(content->isVisible());
    open->hideOverlay();
    // The deferred deletes must have run before the check; otherwise a widget about to be
    // destroyed with its panel would still look alive.
    settleMenus();
    EXPECT_EQ(content->parentWidget(), open);
    EXPECT_FALSE(content->isVisible());
  }
}

TEST_F(PopupMenuTest, ABoxWithoutWidthStretchesItsItemsToTheWidest) {
  auto* narrow = new PexaPopupMenuItem({.child = new QLabel(u"a"_s), .width = 80});
  auto* wide = new PexaPopupMenuItem({.child = new QLabel(u"b"_s), .width = 120});
  auto* box = new PexaPopupMenuBox({.children = {narrow, wide}}, root());
  box->resize(box->sizeHint());
  box->show();
  EXPECT_EQ(narrow->width(), 120);
  EXPECT_EQ(wide->width(), 120);
  // The widest item sets the inner width, and the padding and border are added on both sides of
  // it.
  EXPECT_EQ(box->width(), 120 + 2 * (PexaPopupMenuBox::kPadding + PexaPopupMenuBox::kBorder));
  // Limits hold the frame: a minimum lifts it, a maximum caps it, a width is taken as it is.
  struct Case {
    PexaPopupMenuBox::Options options;
    int width;
  };
  // Empty boxes show the limits alone: a minimum of 95 lifts an unset width and one of 50 to 95, a
  // maximum of 400 cuts 500 down, and 230 passes unchanged.
  for (const Case& c : {Case{{.minWidth = 95, .maxWidth = 400}, 95}, Case{{.width = 500, .maxWidth = 400}, 400},
                        Case{{.width = 230, .maxWidth = 400}, 230}, Case{{.width = 50, .minWidth = 95}, 95}}) {
    PexaPopupMenuBox frame(c.options);
    EXPECT_EQ(frame.sizeHint().width(), c.width);
  }
}

// The arguments are maximum, minimum and width, in that order, and the maximum wins. A minimum of
// 300 over a maximum of 230 becomes 230. Without a minimum the width serves as one, so 120 gives a
// minimum of 120. A width outside the limits is brought to the nearer one: 500 becomes 300, and
// 95.5 becomes 150.
TEST_F(PopupMenuTest, MinMaxSizeResolution) {
  struct Case {
    MinMaxSize size;
    // Empty means that no minimum was given or derived; minWidth() then answers 0.
    std::optional<double> min;
    double max;
    std::optional<double> width;
    double minWidth;
    QString text;
  };
  const Case cases[] = {
      {MinMaxSize(230, 300), 230, 230, std::nullopt, 230,
       u"MinMaxSize(min: 230.0, max: 230.0, width: null, minWidth: 230.0, maxWidth: 230.0)"_s},
      {MinMaxSize(400, std::nullopt, 120), 120, 400, 120, 120,
       u"MinMaxSize(min: 120.0, max: 400.0, width: 120.0, minWidth: 120.0, maxWidth: 400.0)"_s},
      {MinMaxSize(400), std::nullopt, 400, std::nullopt, 0,
       u"MinMaxSize(min: null, max: 400.0, width: null, minWidth: 0.0, maxWidth: 400.0)"_s},
      {MinMaxSize(300, 100, 500), 100, 300, 300, 100,
       u"MinMaxSize(min: 100.0, max: 300.0, width: 300.0, minWidth: 100.0, maxWidth: 300.0)"_s},
      {MinMaxSize(300, 150, 95.5), 150, 300, 150, 150,
       u"MinMaxSize(min: 150.0, max: 300.0, width: 150.0, minWidth: 150.0, maxWidth: 300.0)"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(c.size.min, c.min);
    EXPECT_EQ(c.size.max, c.max);
    EXPECT_EQ(c.size.width, c.width);
    EXPECT_EQ(c.size.minWidth(), c.minWidth);
    EXPECT_EQ(c.size.toString(), c.text);
  }
}

TEST_F(PopupMenuTest, HoveredAndSelectedItemsShareOneTint) {
  const QRgb tinted = vn::kit::test::over(QColor::fromRgba(PexaPopupMenuItem::kTint));
  auto* plain = new PexaPopupMenuItem({.child = new QLabel(u"a"_s)}, root());
  auto* selected = new PexaPopupMenuItem({.child = new QLabel(u"b"_s), .selected = true}, root());
  auto* divided = new PexaPopupMenuItem({.child = new QLabel(u"c"_s), .showDivider = true}, root());
  for (PexaPopupMenuItem* item : {plain, selected, divided}) {
    // No box lays these items out, so the test gives them their size: a fixed width and the height
    // they ask for themselves.
    item->resize(120, item->sizeHint().height());
    item->show();
  }
  // A point near the right end of the 120 wide item, away from the short label, so that the
  // background is read and not the text.
  const QPoint inside(110, 20);
  EXPECT_RGB(pixel(plain, inside), 0xFFFFFFFF);
  EXPECT_RGB(pixel(selected, inside), tinted);
  hover(plain);
  EXPECT_RGB(pixel(plain, inside), tinted);
  EXPECT_EQ(plain->cursor().shape(), Qt::PointingHandCursor);
  // 40 high plus 2 above and below; the divider adds its own space with a border1 line.
  EXPECT_EQ(plain->height(), 44);
  // The divider adds 16 to the plain 44. The line is read at 60 - 9 = 51, inside that added space.
  EXPECT_EQ(divided->height(), 60);
  EXPECT_RGB(pixel(divided, QPoint(60, divided->height() - 9)), 0xFFF2F3F5);
}

TEST_F(PopupMenuTest, AutoHeightFollowsTheContent) {
  auto* twoLines = new QLabel(u"first line\nsecond line"_s);
  auto* sized = new PexaPopupMenuItem({.child = new QLabel(u"x"_s), .autoHeight = true, .padding = QMargins()});
  auto* tall = new PexaPopupMenuItem({.child = twoLines, .autoHeight = true});
  // Following the content also means going below the usual 44, here for a single line without
  // padding.
  EXPECT_LT(sized->sizeHint().height(), 44);
  EXPECT_EQ(tall->sizeHint().height(), twoLines->sizeHint().height() + 4);
  // Neither item was given a parent, so the test has to delete them itself.
  delete sized;
  delete tall;
}

namespace {

// The menus opened by a select are closed by the inherited TearDown, and its reports go into the
// same `heard` list.
class SelectTest : public PopupMenuTest {
 protected:
  PexaSelectInput* select(PexaSelectInput::Options options, int width = 300) {
    // Callbacks that a test sets itself are kept; only empty ones are filled with those that write
    // to `heard`.
    if (!options.onChanged) options.onChanged = [this](const QString& value) { heard << u"onChanged "_s + value; };
    if (!options.onSelectDisableOption) {
      options.onSelectDisableOption = [this](const PexaSelectInputTypeModel& option) {
        heard << u"disabled "_s + option.value;
      };
    }
    auto* made = new PexaSelectInput(std::move(options), root());
    // The corner at (20, 20) and the given width are what the position checks for the menu count
    // from.
    made->setGeometry(20, 20, width, made->sizeHint().height());
    made->show();
    return made;
  }
  // Every call builds a separate list, equal in content but not the same one. The tests on
  // replacing options depend on that difference. The third option is disabled.
  static QList<PexaSelectInputTypeModel> resolutions() {
    return {{.value = u"720"_s, .label = u"1280 x 720"_s},
            {.value = u"1080"_s, .label = u"1920 x 1080"_s},
            {.value = u"4k"_s, .label = u"3840 x 2160"_s, .disabled = true}};
  }
  void tapAndWait(QWidget* widget) {
    click(widget);
    // The tap only starts the 10 ms opening delay; the menu is there once the time seam has moved
    // past it.
    advance(10);
  }
  // Empty while the menu has no panel. The rows belong to the open menu, so tests ask again after
  // every opening.
  static QList<PexaPopupMenuItem*> rows(PexaSelectInput* s) {
    return s->menu()->menuPanel() ? s->menu()->menuPanel()->findChildren<PexaPopupMenuItem*>()
                                  : QList<PexaPopupMenuItem*>{};
  }
};

}  // namespace

TEST_F(SelectTest, TheFirstChoiceShowsItsLabelAndReportsOnce) {
  struct Case {
    const char* name;
    QList<PexaSelectInputTypeModel> options;
    bool trigger;
    QString label;
    QStringList heard;
  };
  QList<PexaSelectInputTypeModel> marked = resolutions();
  marked[1].isDefault = true;
  QList<PexaSelectInputTypeModel> disabledDefault = resolutions();
  // A disabled default is not replaced by the first usable option: the field stays empty and the
  // option is reported as disabled.
  disabledDefault[2].isDefault = true;
  const Case cases[] = {
      {"no default: the first", resolutions(), true, u"1280 x 720"_s, {u"onChanged 720"_s}},
      {"the marked default", marked, true, u"1920 x 1080"_s, {u"onChanged 1080"_s}},
      {"without the callbacks", marked, false, u"1920 x 1080"_s, {}},
      {"a disabled default selects nothing", disabledDefault, true, u""_s, {u"disabled 4k"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    PexaSelectInput* s = select({.options = c.options, .isTriggerOnChangedFirst = c.trigger});
    // The first choice is made from the event loop, so neither the label nor the report can be
    // expected straight after construction.
    settleMenus();
    EXPECT_EQ(s->field()->text(), c.label);
    EXPECT_EQ(heard, c.heard);
    delete s;
  }
}

TEST_F(SelectTest, TheMenuIsAsWideAsTheFieldButNeverOver400) {
  // One width on each side of the 400 limit. At 520, popupWidth() still answers 520 while the
  // panel itself is held to 400.
  for (int width : {300, 520}) {
    SCOPED_TRACE(width);
    PexaSelectInput* s = select({.options = resolutions()}, width);
    settleMenus();
    tapAndWait(s->field());
    ASSERT_TRUE(s->menu()->isShown());
    EXPECT_TRUE(s->menuOpen());
    EXPECT_EQ(s->popupWidth(), width);
    const QWidget* panel = s->menu()->menuPanel();
    EXPECT_EQ(panel->width(), std::min(width, 400));
    // Centred under the field, 6 below it.
    const QRect at(panel->mapTo(root(), QPoint()), panel->size());
    // At 520 the field's centre is 20 + 260 = 280, so the 400 wide panel starts at 80; at 300 both
    // start at 20.
    EXPECT_EQ(at.left() + at.width() / 2, 20 + width / 2);
    EXPECT_EQ(at.top(), 20 + s->height() + 6);
    ASSERT_EQ(rows(s).size(), 3);
    // The first choice made on construction already marks its row.
    EXPECT_TRUE(rows(s)[0]->options().selected);
    EXPECT_GE(rows(s)[0]->height(), 44);
    s->hideOverlay();
    delete s;
  }
}

TEST_F(SelectTest, PickingSelectsReportsEvenTheSameOptionAndClosesTheMenu) {
  PexaSelectInput* s = select({.options = resolutions()});
  settleMenus();
  // Drops the report of the first choice, so that only the picks below are compared.
  heard.clear();
  tapAndWait(s->arrow());
  click(rows(s)[1]);
  EXPECT_FALSE(s->menu()->isShown());
  EXPECT_EQ(s->field()->text(), u"1920 x 1080"_s);
  EXPECT_EQ(s->selectedValue(), u"1080"_s);
  tapAndWait(s->arrow());
  EXPECT_TRUE(rows(s)[1]->options().selected);
  // Picking the option that is already selected is still a pick: it reports once more.
  click(rows(s)[1]);
  EXPECT_EQ(heard, (QStringList{u"onChanged 1080"_s, u"onChanged 1080"_s}));
  // A disabled option is reported and selects nothing.
  tapAndWait(s->arrow());
  click(rows(s)[2]);
  EXPECT_EQ(heard.last(), u"disabled 4k"_s);
  EXPECT_EQ(s->selectedValue(), u"1080"_s);
  EXPECT_EQ(s->field()->text(), u"1920 x 1080"_s);
}

TEST_F(SelectTest, ASecondArrowTapClosesTheMenuAndTheArrowTurnsBack) {
  PexaSelectInput* s = select({.options = resolutions()});
  settleMenus();
  auto* arrow = static_cast<SelectArrow*>(s->arrow());
  tapAndWait(arrow);
  ASSERT_TRUE(s->menuOpen());
  advance(150);
  // Opening turns the arrow from 0 to 0.5, so half the time gives about 0.25. The tolerance leaves
  // room for the opening delay and the frame steps.
  EXPECT_NEAR(arrow->turns(), 0.25, 0.02) << "half way through its 300 ms";
  // Together with the 150 before, this runs past the 300 ms, so the arrow must rest exactly at its
  // end.
  advance(200);
  EXPECT_NEAR(arrow->turns(), 0.5, 1e-9);
  tapAndWait(arrow);
  EXPECT_FALSE(s->menu()->isShown());
  EXPECT_FALSE(s->menuOpen());
  advance(300);
  EXPECT_NEAR(arrow->turns(), 0, 1e-9);
}

TEST_F(SelectTest, TheDisabledLookOpensNoMenu) {
  // Setting enabledStyle to true gives the disabled look, whatever the name suggests.
  PexaSelectInput* s = select({.options = resolutions(), .enabledStyle = true});
  settleMenus();
  // The cast gives both entries one type, which the braced list needs. Field and arrow are tried
  // in turn because either would normally open the menu.
  for (QWidget* target : {static_cast<QWidget*>(s->field()), s->arrow()}) {
    tapAndWait(target);
    EXPECT_FALSE(s->menu()->isShown());
  }
  EXPECT_TRUE(s->field()->showsDisabledLook());
  EXPECT_RGB(pixel(s->field(), QPoint(8, s->field()->height() / 2)), 0xFFF2F3F5);
}

TEST_F(SelectTest, NoOptionsNoArrowTheDefaultHintAndTapsCloseTheMenu) {
  PexaSelectInput* s = select({.options = resolutions()});
  settleMenus();
  tapAndWait(s->arrow());
  ASSERT_TRUE(s->menu()->isShown());
  PexaSelectInput::Options none = s->options();
  none.options.clear();
  // The options are taken away while the menu is open. The arrow goes at once, so a tap on the
  // field has to be able to close the menu.
  s->setOptions(std::move(none));
  EXPECT_EQ(s->arrow(), nullptr);
  EXPECT_EQ(static_cast<vn::kit::InputLineEdit*>(s->field()->lineEdit())->hint().text, u"please Selector"_s);
  click(s->field());
  EXPECT_FALSE(s->menu()->isShown());
  // A new list brings a new first choice; the same list again does not.
  heard.clear();
  PexaSelectInput::Options back = s->options();
  back.options = resolutions();
  s->setOptions(back);
  settleMenus();
  EXPECT_EQ(heard, QStringList{u"onChanged 720"_s});
  // The same list object is handed in again, so no choice is made and the single report stands.
  s->setOptions(back);
  settleMenus();
  EXPECT_EQ(heard.size(), 1);
  EXPECT_NE(s->arrow(), nullptr);
}

TEST_F(SelectTest, EveryNewListRunsTheFirstChoiceAgainEvenWithEqualOptions) {
  PexaSelectInput* s = select({.options = resolutions()});
  settleMenus();
  tapAndWait(s->arrow());
  ASSERT_EQ(rows(s).size(), 3);
  // Moving off the first option makes a repeated first choice visible: the label would jump back
  // to 1280 x 720.
  click(rows(s).at(1));
  settleMenus();
  EXPECT_EQ(s->field()->text(), u"1920 x 1080"_s);
  heard.clear();

  // Other parameters change, the list handed back is the one the select holds: no new choice.
  PexaSelectInput::Options hint = s->options();
  // The copied options still hold the select's own list, so changing the hint alone must keep the
  // user's pick.
  hint.placeholder = u"Resolution"_s;
  s->setOptions(hint);
  settleMenus();
  EXPECT_TRUE(heard.isEmpty());
  EXPECT_EQ(s->field()->text(), u"1920 x 1080"_s);

  // The owner builds the list again with the same options: the first choice runs again.
  PexaSelectInput::Options rebuilt = s->options();
  // Equal values in a newly built list count as a new list. The pick of 1080 is dropped and 720 is
  // chosen and reported again, so an owner who wants to keep the pick has to hand back the list
  // the select holds.
  rebuilt.options = resolutions();
  s->setOptions(rebuilt);
  settleMenus();
  EXPECT_EQ(heard, QStringList{u"onChanged 720"_s});
  EXPECT_EQ(s->field()->text(), u"1280 x 720"_s);
}

TEST_F(SelectTest, RowsShowIconAndBadgeAndTheBadgeTakesItsTaps) {
  QList<PexaSelectInputTypeModel> options = resolutions();
  // Icon and badge are given as functions that make a new widget on each call, not as finished
  // widgets.
  options[0].icon = [] {
    auto* icon = new QLabel(u"i"_s);
    icon->setFixedSize(16, 16);
    return icon;
  };
  options[0].badge = [] {
    auto* badge = new QLabel(u"new"_s);
    // The name tells the badge apart from the other labels in the row.
    badge->setObjectName(u"badge"_s);
    badge->setFixedSize(30, 16);
    return badge;
  };
  PexaSelectInput* s = select({.options = options});
  settleMenus();
  heard.clear();
  tapAndWait(s->arrow());
  auto* badge = s->menu()->menuPanel()->findChild<QLabel*>(u"badge"_s);
  ASSERT_NE(badge, nullptr);
  EXPECT_GT(badge->mapTo(rows(s)[0], QPoint()).x(), rows(s)[0]->width() / 2) << "at the row's end";
  // The badge lies inside a row that would otherwise be picked. The tap must stop at the badge:
  // nothing is reported and the menu stays open.
  click(badge);
  EXPECT_TRUE(s->menu()->isShown());
  EXPECT_TRUE(heard.isEmpty());
}
