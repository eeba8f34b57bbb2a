// The sensitive-process section through its real widgets over the in-memory service file: the
// master box and what it shows, the accept-code box and its rule menu, the list rows and the
// wheel at the list's ends; and its photographs in light and dark (the screen test runs those
// under a virtual display).

#include <gtest/gtest.h>

#include <string>

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <set>

#include "app_localizations.h"
#include "await_task.h"
#include "checkbox/pexa_checkbox.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_mode.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "router_dialog.h"
#include "router_kit_bridge.h"
#include "sensitive_process_fixture.h"
#include "sensitive_process_view_model.h"
#include "sensitive_process_widget.h"
#include "setup_cells.h"
#include "setup_input.h"
#include "theme_config.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SensitiveProcessWidgetTest : public SensitiveSettingsTest {
 protected:
  void SetUp() override {
    SensitiveSettingsTest::SetUp();
    PexaIconFonts::ensureLoaded();
    window = std::make_unique<QWidget>();
    window->resize(760, 600);
    layout = new QVBoxLayout(window.get());
    layout->setAlignment(Qt::AlignTop);
  }
  void TearDown() override {
    PexaPopupMenu::dismissAllOverlays();
    window.reset();
    SensitiveSettingsTest::TearDown();
  }
  SensitiveProcessWidget* show() {
    auto* section = new SensitiveProcessWidget(*model);
    layout->addWidget(section);
    window->show();
    settle();
    return section;
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  template <class T = QWidget>
  T* find(const QString& name) const {
    // The latest build of the section: deleted ones are gone after settle().
    return window->findChild<T*>(name);
  }
  void tick(const QString& boxName) {
    auto* row = find<SetpCheckboxItemWidget>(boxName);
    ASSERT_NE(row, nullptr) << boxName.toStdString();
    QTest::mouseClick(row->findChild<PexaCheckbox*>(), Qt::LeftButton);
    settle();
  }
  bool ticked(const QString& boxName) const {
    auto* row = find<SetpCheckboxItemWidget>(boxName);
    return row != nullptr && row->options().value;
  }
  QString selectorText() const {
    auto* input = find<SetupInput>(u"sensitiveProcessRuleSelector"_s);
    return input != nullptr ? input->text() : QString();
  }
  QStringList rows() const {
    QStringList names;
    for (auto* row : window->findChildren<SetupListItemWidget*>(u"sensitiveProcessRow"_s)) names << row->accessibleName();
    return names;
  }

  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
};

TEST_F(SensitiveProcessWidgetTest, WithAnEmptyListOnlyTheMasterBoxShowsAndTickingItShowsTheHint) {
  store(u"sensitive_process"_s, u"1"_s);
  show();
  EXPECT_FALSE(ticked(u"sensitiveProcessEnableBox"_s));
  EXPECT_EQ(find(u"sensitiveProcessDetails"_s), nullptr);
  tick(u"sensitiveProcessEnableBox"_s);
  EXPECT_TRUE(ticked(u"sensitiveProcessEnableBox"_s));
  auto* hint = find<QLabel>(u"sensitiveProcessHint"_s);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), u"Add Sensitive Process"_s);
  EXPECT_EQ(stored(u"sensitive_process"_s), u"1"_s);
  auto* panel = find(u"sensitiveProcessListPanel"_s);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->size(), QSize(360, 136));
  EXPECT_TRUE(ticked(u"sensitiveProcessWhenCodeAcceptBox"_s));
  EXPECT_FALSE(ticked(u"sensitiveProcessClientRunningBox"_s));
}

TEST_F(SensitiveProcessWidgetTest, TheAcceptCodeBoxHidesTheRuleAndShowsTheSameRuleAgain) {
  store(u"sensitive_process_list"_s, u"a.exe;"_s);
  store(u"show_sensitive_process"_s, u"3"_s);
  // Running detection keeps the section open while the accept-code box is off.
  store(u"process_run"_s, u"1"_s);
  show();
  EXPECT_EQ(selectorText(), u"Automatically disconnect remote session when sensitive process runs"_s);
  tick(u"sensitiveProcessWhenCodeAcceptBox"_s);
  ASSERT_TRUE(ticked(u"sensitiveProcessEnableBox"_s));
  EXPECT_EQ(find(u"sensitiveProcessRuleSelector"_s), nullptr);
  EXPECT_EQ(stored(u"sensitive_process"_s), u"0"_s);
  EXPECT_EQ(stored(u"show_sensitive_process"_s), u"3"_s);
  tick(u"sensitiveProcessWhenCodeAcceptBox"_s);
  EXPECT_EQ(selectorText(), u"Automatically disconnect remote session when sensitive process runs"_s);
}

TEST_F(SensitiveProcessWidgetTest, ARuleOtherThanThreeShowsRemindAndTheMenuStoresTheChoice) {
  store(u"sensitive_process_list"_s, u"a.exe;"_s);
  store(u"show_sensitive_process"_s, u"7"_s);
  auto* section = show();
  EXPECT_EQ(selectorText(), u"Alert with popup when sensitive process runs on this device"_s);
  // A tap on the selector's text opens the menu under it.
  auto* input = find<SetupInput>(u"sensitiveProcessRuleSelector"_s);
  QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(40, input->height() / 2));
  settle();
  PexaPopupMenu* menu = section->ruleMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isShown());
  QWidget* panel = menu->menuPanel();
  ASSERT_NE(panel, nullptr);
  const QPoint below = input->mapTo(window.get(), QPoint(0, input->height()));
  EXPECT_EQ(panel->mapTo(window.get(), QPoint(0, 0)).y(), below.y() + SensitiveProcessWidget::kMenuGap);
  EXPECT_EQ(panel->width(), SensitiveProcessWidget::kSelectorWidth);
  auto* remind = panel->findChild<PexaPopupMenuItem*>(u"sensitiveProcessRule_0"_s);
  auto* disconnect = panel->findChild<PexaPopupMenuItem*>(u"sensitiveProcessRule_1"_s);
  ASSERT_NE(remind, nullptr);
  ASSERT_NE(disconnect, nullptr);
  EXPECT_TRUE(remind->options().selected);
  EXPECT_FALSE(disconnect->options().selected);
  EXPECT_EQ(disconnect->options().height, SensitiveProcessWidget::kMenuItemHeight);
  EXPECT_EQ(disconnect->findChild<QLabel*>()->toolTip(), u"Automatically disconnect remote session when sensitive process runs"_s);
  QTest::mouseClick(disconnect, Qt::LeftButton);
  settle();
  EXPECT_EQ(stored(u"show_sensitive_process"_s), u"3"_s);
  EXPECT_EQ(selectorText(), u"Automatically disconnect remote session when sensitive process runs"_s);
  EXPECT_TRUE(PexaPopupMenu::activeOverlays().isEmpty());
}

TEST_F(SensitiveProcessWidgetTest, RowsDeleteTheirNameAndClearEmptiesTheList) {
  store(u"sensitive_process_list"_s, u"a.exe;b.exe;c.exe;"_s);
  show();
  EXPECT_EQ(rows(), (QStringList{u"a.exe"_s, u"b.exe"_s, u"c.exe"_s}));
  auto* second = window->findChildren<SetupListItemWidget*>(u"sensitiveProcessRow"_s).at(1);
  auto* remove = second->findChild<SetupDeleteIcon*>();
  ASSERT_NE(remove, nullptr);
  QTest::mouseMove(second);
  settle();
  QTest::mouseClick(remove, Qt::LeftButton);
  settle();
  EXPECT_EQ(rows(), (QStringList{u"a.exe"_s, u"c.exe"_s}));
  EXPECT_EQ(stored(u"sensitive_process_list"_s), u"a.exe;c.exe;"_s);
  auto* clear = find(u"sensitiveProcessClear"_s);
  ASSERT_NE(clear, nullptr);
  QTest::mouseClick(clear, Qt::LeftButton, {}, QPoint(4, clear->height() / 2));
  settle();
  EXPECT_EQ(stored(u"sensitive_process_list"_s), QString());
  // The list is empty after the clear; the master box shows what the model holds (still on).
  EXPECT_NE(find(u"sensitiveProcessHint"_s), nullptr);
}

TEST_F(SensitiveProcessWidgetTest, TheWheelAtAnEndInTheBlockedDirectionLeavesTheListForThePage) {
  store(u"sensitive_process_list"_s, u"a;b;c;d;e;f;g;h;"_s);
  show();
  auto* body = find<SensitiveProcessListBodyWidget>(u"sensitiveProcessListBody"_s);
  ASSERT_NE(body, nullptr);
  QScrollBar* bar = body->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_TRUE(bar->isVisible());
  auto wheel = [&](int dy) {
    const QPointF at(20, 20);
    QWheelEvent event(at, body->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(body->viewport(), &event);
    return event.isAccepted();
  };
  EXPECT_FALSE(wheel(120));  // at the top, upwards
  EXPECT_EQ(bar->value(), 0);
  EXPECT_TRUE(wheel(-60));
  EXPECT_EQ(bar->value(), std::min(60, bar->maximum()));
  EXPECT_TRUE(wheel(-1000));
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_FALSE(wheel(-120));  // at the bottom, downwards
}

TEST_F(SensitiveProcessWidgetTest, TheRunningBoxAsksForSignInThenForTheBindBeforeItTicks) {
  store(u"sensitive_process_list"_s, u"a.exe;"_s);
  signedIn = false;
  setBound(false);
  show();
  tick(u"sensitiveProcessClientRunningBox"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !dialogs.isEmpty(); }));
  EXPECT_EQ(dialogs, QStringList{u"login|Log in to use sensitive process alerts while the client is running"_s});
  EXPECT_EQ(calls, QStringList{u"login page"_s});
  settle();
  EXPECT_FALSE(ticked(u"sensitiveProcessClientRunningBox"_s));
  signedIn = true;
  dialogs.clear();
  calls.clear();
  tick(u"sensitiveProcessClientRunningBox"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return ticked(u"sensitiveProcessClientRunningBox"_s); }));
  EXPECT_EQ(dialogs, QStringList{u"bind|Add to device list to get sensitive process alarm info from the device"_s});
  EXPECT_EQ(calls, QStringList{u"bind"_s});
  EXPECT_EQ(stored(u"process_run"_s), u"1"_s);
}

TEST_F(SensitiveProcessWidgetTest, TheAddLinkPicksAProgramIntoTheList) {
  store(u"sensitive_process_list"_s, u"a.exe;"_s);
  show();
  picks << dirPath() + u"/Calc.exe"_s;
  auto* add = find(u"sensitiveProcessAdd"_s);
  ASSERT_NE(add, nullptr);
  QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(4, add->height() / 2));
  ASSERT_TRUE(vn::test::waitUntil([this] { return rows().size() == 2; }));
  EXPECT_EQ(rows(), (QStringList{u"a.exe"_s, u"Calc.exe"_s}));
  EXPECT_EQ(stored(u"sensitive_process_list"_s), u"a.exe;Calc.exe;"_s);
}

// The section photographed in the states, light and dark.
class SensitiveProcessPhotoTest : public SensitiveProcessWidgetTest, public ::testing::WithParamInterface<PexaThemeMode> {
 protected:
  QString mode() const { return GetParam() == PexaThemeMode::dark ? u"Dark"_s : u"Light"_s; }
  void SetUp() override {
    SensitiveProcessWidgetTest::SetUp();
    PexaThemeConfig::setCurrentThemeMode(GetParam());
    const PexaThemeExtension palette = GetParam() == PexaThemeMode::dark ? PexaThemeExtension::dark() : PexaThemeExtension::light();
    QPalette colours = window->palette();
    colours.setColor(QPalette::Window, palette.bg2);
    colours.setColor(QPalette::WindowText, palette.text1);
    window->setPalette(colours);
    window->setAutoFillBackground(true);
    layout->setContentsMargins(20, 20, 20, 20);
  }
  void TearDown() override {
    SensitiveProcessWidgetTest::TearDown();
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  }
  QImage photograph(const QString& name, QWidget* target, int minHeight) {
    target->resize(target->width(), std::max(minHeight, target->sizeHint().height()));
    QTest::qWait(50);
    settle();
    const QImage image = target->grab().toImage();
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"SensitiveProcessScreenTest."_s : u"SensitiveProcessPageTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + mode() + u".png"_s);
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2) {
      for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
    }
    EXPECT_GT(seen.size(), 4u) << name.toStdString() << " looks blank";
    return image;
  }
  // Whether a row band of `image` holds pixels that differ from the background.
  static bool inked(const QImage& image, int top, int bottom, int left = 0, int right = -1) {
    const QRgb background = image.pixel(2, 2);
    if (right < 0) right = image.width();
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
      for (int x = std::max(0, left); x < std::min(right, image.width()); ++x) {
        if (image.pixel(x, y) != background) return true;
      }
    }
    return false;
  }
};

TEST_P(SensitiveProcessPhotoTest, TheSectionInEachState) {
  store(u"sensitive_process"_s, u"1"_s);
  auto* section = show();
  QImage off = photograph(u"masterOff"_s, window.get(), 120);
  EXPECT_FALSE(inked(off, 70, off.height())) << "nothing is drawn below the master box";

  tick(u"sensitiveProcessEnableBox"_s);
  QImage hint = photograph(u"onWithHint"_s, window.get(), 300);
  EXPECT_GT(hint.height(), 250) << "cut";
  const QRect panel(find(u"sensitiveProcessListPanel"_s)->mapTo(window.get(), QPoint(0, 0)), QSize(360, 136));
  EXPECT_TRUE(inked(hint, panel.top() + 6, panel.top() + 30, panel.left() + 6, panel.left() + 200)) << "hint text";

  for (const char* name : {"calc.exe", "notepad.exe", "wechat.exe", "regedit.exe", "cmd.exe", "powershell.exe",
                           "taskmgr.exe", "mmc.exe"}) {
    section->viewModel().addSensitiveProcess(QString::fromLatin1(name));
  }
  settle();
  ASSERT_EQ(rows().size(), 8);
  auto* body = find<SensitiveProcessListBodyWidget>(u"sensitiveProcessListBody"_s);
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->verticalScrollBar()->isVisible());
  QImage eight = photograph(u"eightNames"_s, window.get(), 300);
  const QPoint bar = body->verticalScrollBar()->mapTo(window.get(), QPoint(0, 0));
  EXPECT_TRUE(inked(eight, bar.y(), bar.y() + 100, bar.x(), bar.x() + body->verticalScrollBar()->width())) << "scroll bar";

  auto* input = find<SetupInput>(u"sensitiveProcessRuleSelector"_s);
  ASSERT_NE(input, nullptr);
  section->ruleMenu()->showOverlay();
  settle();
  ASSERT_TRUE(section->ruleMenu()->isShown());
  QWidget* menu = section->ruleMenu()->menuPanel();
  ASSERT_NE(menu, nullptr);
  const QPoint menuAt = menu->mapTo(window.get(), QPoint(0, 0));
  QImage open = photograph(u"ruleMenuOpen"_s, window.get(), menuAt.y() + menu->height() + 20);
  EXPECT_GE(open.height(), menuAt.y() + menu->height()) << "menu cut";
  EXPECT_TRUE(inked(open, menuAt.y() + 10, menuAt.y() + 40, menuAt.x() + 10, menuAt.x() + 300)) << "menu text";
  section->ruleMenu()->hideOverlay();
  settle();

  // The sign-in notice as the standard alert card draws it.
  RouterKitBridge::install();
  const AppLocalizations& texts = getLocalizations(window.get());
  PexaAlertDialogValues values;
  values.title = texts.processAlarm();
  values.content = texts.sensitiveProcessMemberLoginRequired();
  values.showCloseButton = false;
  values.sureText = texts.login();
  values.cancelText = texts.cancel();
  auto holder = std::make_unique<QWidget>();
  holder->setPalette(window->palette());
  holder->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(holder.get());
  column->setContentsMargins(20, 20, 20, 20);
  QWidget* card = RouterDialog::buildAlertDialog(values, holder.get());
  ASSERT_NE(card, nullptr);
  column->addWidget(card);
  holder->resize(480, std::max(200, holder->sizeHint().height()));
  holder->show();
  const QImage notice = photograph(u"loginNotice"_s, holder.get(), 200);
  const QPoint middle = card->mapTo(holder.get(), QPoint(0, card->height() / 2));
  EXPECT_TRUE(inked(notice, middle.y() - 20, middle.y() + 20, middle.x() + 10, middle.x() + 300)) << "notice text";
}

INSTANTIATE_TEST_SUITE_P(Themes, SensitiveProcessPhotoTest, ::testing::Values(PexaThemeMode::light, PexaThemeMode::dark),
                         [](const auto& info) { return std::string(info.param == PexaThemeMode::light ? "light" : "dark"); });

}  // namespace
