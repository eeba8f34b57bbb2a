// The power switch on the real root router and alert card: the dialogs with and without a bound
// host, the switch request with its two-second ripple on the manual clock, failures, the busy
// guard; and the sweep, ring and hole geometry.

#include <QtCore/QCborMap>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <stdexcept>

#include "destination_handler_type.h"
#include "group_view_model.h"
#include "hardware_checks.h"
#include "host_manager_vm.h"
#include "navigator_notifier.h"
#include "pexa_base_page.h"
#include "pexa_normal_page.h"
#include "provider_scope.h"
#include "vn_host_mgr.h"
#include "p_http_error.h"
#include "root_dialog_fixture.h"
#include "time_source.h"
#include "vn_host.h"
#include "wakeup_device_item.h"
#include "wakeup_switch_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets how the scripted device answers and records what the switch asked for. Change it before the
// dialog is confirmed, since the request copies the delay and the result when it starts.
struct WakeupScript {
  QStringList calls;
  qint64 delayMs = 300;
  // 0 accepted, below 0 a broken connection, else the device's result code.
  qint64 result = 0;
  QList<std::pair<std::shared_ptr<VNHost>, bool>> hostOpens;
};

// Waits on the toolkit's clock, which the tests advance by hand, and then succeeds or throws. Zero
// returns normally, and a negative result throws a plain runtime_error like a lost connection. A
// positive one travels in the body of a 200 response through the real result check, so the switch
// meets the same error as for a refusal by the device.
QCoro::Task<void> wakeupAnswer(WakeupScript* script, qint64 delayMs, qint64 result) {
  co_await vn::toolkit::sleepFor(delayMs);
  if (result == 0) co_return;
  if (result < 0) throw std::runtime_error("connection reset");
  PHttpResponse response;
  response.statusCode = 200;
  QCborMap body{{u"result"_s, result}};
  response.data = body;
  Q_UNUSED(script);
  _detailThrowIfPlugResultFailed(body, response);
}

// The closures keep the raw script pointer, so the script must outlive the switch. A call is
// logged when the request starts, before its delay, which lets a test check it without moving the
// clock.
WakeupSwitchWidget::Services wakeupScripted(WakeupScript* script) {
  return {.setPlugStatus =
              [script](QString sn, qint64 index, qint64 status) {
                script->calls << u"set_plug_status %1 %2 %3"_s.arg(sn).arg(index).arg(status);
                return wakeupAnswer(script, script->delayMs, script->result);
              },
          .openBoundHost = [script](QWidget*, std::shared_ptr<VNHost> host,
                                    bool isPortrait) { script->hostOpens.append({std::move(host), isPortrait}); }};
}

std::shared_ptr<WakeupDeviceItem> socket(qint64 outlets = 1) {
  auto device = std::make_shared<WakeupDeviceItem>();
  device->deviceId = 7101;
  device->sn = u"H3PRO0007101"_s;
  device->name = u"书房插座 Study socket"_s;
  device->outletCount = outlets;
  device->isEnable = true;
  device->type = 5;
  return device;
}

std::shared_ptr<VNHost> studyPc() {
  return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"rid-1"_s}, {u"info"_s, QCborMap{{u"name"_s, u"Study PC"_s}}}});
}

class WakeupSwitchTest : public RootDialogFixture {
 protected:
  // Makes a switch for a single-outlet socket at a fixed place. A finished change is noted in
  // changes, so an empty list means that onChanged was not called.
  WakeupSwitchWidget* make(bool isOn, std::shared_ptr<VNHost> host = nullptr, bool enabled = true) {
    WakeupSwitchWidget::Options options;
    options.hardware = socket();
    options.isOn = isOn;
    options.bindedHost = std::move(host);
    options.enabled = enabled;
    options.onChanged = [this](bool value) { changes << value; };
    auto* power = new WakeupSwitchWidget(options, delegate->context(), wakeupScripted(&script));
    power->move(40, 40);
    power->show();
    return power;
  }
  // Clicks the button, lets the dialog open and then moves the clock past the router's lock, so
  // the dialog takes the next press.
  void tap(WakeupSwitchWidget* power) {
    click(power, power->buttonRect().center());
    router_test::settle();
    passLock();
  }
  // The confirm button without moving the clock past the router's open lock: the time of the
  // switch request is measured from here.
  void pressSureNow() {
    auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
    ASSERT_NE(footer, nullptr);
    click(footer->sureButton());
    router_test::settle();
  }
  // Gives an empty list when no dialog is open, so a missing dialog fails the text check instead
  // of crashing.
  QStringList alertTexts() const {
    QStringList texts;
    if (PexaAlertDialog* dialog = alert()) {
      for (auto* text : dialog->findChildren<vn::kit::KitText*>()) texts << text->options().text;
    }
    return texts;
  }
  QStringList buttonTexts() const {
    QStringList texts;
    if (PexaAlertDialog* dialog = alert()) {
      for (auto* button : dialog->findChildren<PexaButton*>()) texts << button->options().text;
    }
    return texts;
  }

  WakeupScript script;
  QList<bool> changes;
};

TEST(WakeupSwitchGeometry, SweepDurationFollowsThePixelRatio) {
  const struct {
    double side;
    double ratio;
    // 442 is the lowest value in these cases. A side of 64 rises above it at ratio 3 (578) and
    // ratio 4 (782), while a side of 36 is still at 442 at ratio 3. A ratio of zero or below falls
    // back to 442 as well.
    qint64 ms;
  } cases[] = {{64, 1, 442}, {64, 2, 442}, {64, 3, 578}, {64, 4, 782}, {36, 1, 442},
               {36, 2, 442}, {36, 3, 442}, {64, 0, 442}, {64, -2, 442}};
  for (const auto& c : cases) {
    EXPECT_EQ(WakeupSwitchWidget::_sweepMsForDpr(c.side, c.ratio), c.ms) << "s " << c.side << " ratio " << c.ratio;
  }
}

TEST(WakeupSwitchGeometry, RingsTrailAndFadeOutsideTheHole) {
  const RippleEffectWidget::Options options{.largestRadius = 64.0 * 11 / 12,
                                            .smallestRadius = 64.0 * 4 / 9,
                                            .startRadius = 36,
                                            .periodMs = 442,
                                            .color = QColor(0xFF3773F5),
                                            .ringWidth = 2,
                                            .phaseOffsetMs = 272};
  EXPECT_TRUE(RippleEffectWidget::ringsAt(options, 0).isEmpty()) << "nothing at rest";
  // The distance a ring travels: 64 * 11 / 12 = 58.67, less the start radius of 36, leaves 22.67.
  const double span = 64.0 * 11 / 12 - 36;
  // At v = 0.5 the second ring is (221 - 272) mod 442 = 391 ms into its sweep.
  const QList<RippleEffectWidget::Ring> rings = RippleEffectWidget::ringsAt(options, 0.5);
  ASSERT_EQ(rings.size(), 2);
  // Halfway the first ring is at 36 + 11.33 = 47.33. Its opacity is (1 - 47.33 / 58.67) * 0.85,
  // about 0.16.
  EXPECT_NEAR(rings[0].radius, 36 + 0.5 * span, 1e-9);
  EXPECT_NEAR(rings[0].opacity, (1 - rings[0].radius / options.largestRadius) * 0.85, 1e-9);
  // 391 / 442 is 0.885 of the way, so the trailing ring is further out than the leading one, at
  // about 56.05. It belongs to the sweep before.
  EXPECT_NEAR(rings[1].radius, 36 + 391.0 / 442 * span, 1e-9);
  // Near the largest radius a ring is too faint to draw.
  EXPECT_EQ(RippleEffectWidget::ringsAt(options, 0.999).size(), 1);
  // The result is wrapped into the range from 0 up to the period. Plain fmod would keep the minus
  // sign and give -51, a ring inside the start radius.
  EXPECT_DOUBLE_EQ(RippleEffectWidget::_waveMod(-51, 442), 391);
  EXPECT_DOUBLE_EQ(RippleEffectWidget::_waveMod(500, 442), 58);

  // The clip is the square less a circle of radius 36 around its centre at 58.5. A point 35 to the
  // right lies in the hole, one 40 to the right lies outside it, and the corners stay drawable.
  const QPainterPath clip = RippleEffectWidget::holeClip(QRectF(0, 0, 117, 117), 36);
  EXPECT_FALSE(clip.contains(QPointF(58.5, 58.5))) << "the button is never covered";
  EXPECT_FALSE(clip.contains(QPointF(58.5 + 35, 58.5)));
  EXPECT_TRUE(clip.contains(QPointF(58.5 + 40, 58.5)));
  EXPECT_TRUE(clip.contains(QPointF(2, 2)));
}

TEST(WakeupSwitchGeometry, ProgressRingIsAQuarterFromTheTopClockwise) {
  // Wide bands let smoothed edge pixels count as arc. The white ground and the grey track both
  // fail on green, which must be below 170.
  const auto orange = [](QRgb p) { return qRed(p) > 180 && qGreen(p) > 60 && qGreen(p) < 170 && qBlue(p) < 90; };
  auto ink = [&](double progress, const QRect& quadrant) {
    QImage image(70, 70, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    WakeupSwitchWidget::paintCircularProgress(painter, QRectF(0, 0, 70, 70), progress, QColor(0xFFC9CDD4));
    // Painting must be finished before the pixels are read.
    painter.end();
    int count = 0;
    for (int y = quadrant.top(); y <= quadrant.bottom(); ++y) {
      for (int x = quadrant.left(); x <= quadrant.right(); ++x) count += orange(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
  };
  // The areas leave out the two middle rows and columns, 34 and 35, so ink on the axes themselves
  // counts for no quadrant.
  const QRect topRight(36, 0, 34, 34);
  const QRect bottomRight(36, 36, 34, 34);
  const QRect left(0, 0, 34, 70);
  // Ink at the top right with none at the bottom right or on the left fixes both the start at the
  // top and the clockwise direction.
  EXPECT_GT(ink(0.25, topRight), 20);
  EXPECT_EQ(ink(0.25, bottomRight), 0);
  EXPECT_EQ(ink(0.25, left), 0);
  EXPECT_EQ(ink(0, topRight), 0) << "no arc at 0";
  EXPECT_GT(ink(1, left), 20);
}

// The outlet index counts from 0 and the label from 1, so index 7 reads "S8". A single-outlet
// device gets no suffix, and a null device gives an empty title.
TEST(WakeupSwitchGeometry, DialogTitleNamesTheOutletOfAStrip) {
  auto device = socket(1);
  EXPECT_EQ(WakeupSwitchWidget::deviceTitle(device.get(), 0), u"书房插座 Study socket"_s);
  device->outletCount = 8;
  EXPECT_EQ(WakeupSwitchWidget::deviceTitle(device.get(), 7), u"书房插座 Study socket S8"_s);
  EXPECT_EQ(WakeupSwitchWidget::deviceTitle(device.get(), 2), u"书房插座 Study socket S3"_s);
  EXPECT_EQ(WakeupSwitchWidget::deviceTitle(nullptr, 2), QString());
}

TEST_F(WakeupSwitchTest, AQuickAnswerStillRipplesForTwoSecondsBeforeOnChanged) {
  WakeupSwitchWidget* power = make(true);
  tap(power);
  ASSERT_NE(alert(), nullptr);
  EXPECT_TRUE(alertTexts().contains(u"Off 书房插座 Study socket"_s)) << alertTexts().join(u'|').toStdString();
  EXPECT_TRUE(alertTexts().contains(
      u"After powering off, the electrical equipment will lose power. Are you sure you want to turn it off?"_s));
  EXPECT_TRUE(buttonTexts().contains(u"Cancel"_s));
  EXPECT_TRUE(power->busy());
  pressSureNow();
  // The logged numbers are the outlet index and the wanted status: outlet 0, status 0 for off.
  EXPECT_EQ(script.calls, QStringList{u"set_plug_status H3PRO0007101 0 0"_s});
  EXPECT_TRUE(power->rippleRunning());
  // The answer arrives at 300 ms and ends the busy state, but the ripple and onChanged still wait
  // for the two-second mark.
  advance(300);
  EXPECT_TRUE(power->rippleRunning());
  EXPECT_FALSE(power->busy());
  EXPECT_TRUE(changes.isEmpty());
  // 300 + 1680 = 1980 ms, just short of two seconds. The 40 ms after it lead to 2020, past the
  // mark.
  advance(1700 - 20);
  EXPECT_TRUE(changes.isEmpty()) << "before two seconds";
  advance(40);
  EXPECT_EQ(changes, QList<bool>{false});
  EXPECT_FALSE(power->rippleRunning());
  EXPECT_FALSE(power->ripple()->phase().has_value()) << "nothing drawn at rest";
}

// The two seconds are a minimum and not an addition: with an answer at 3000 ms nothing has
// happened at 2999, and onChanged runs at 3000.
TEST_F(WakeupSwitchTest, ASlowAnswerCallsOnChangedRightAfterIt) {
  script.delayMs = 3000;
  WakeupSwitchWidget* power = make(false);
  tap(power);
  EXPECT_TRUE(alertTexts().contains(u"On 书房插座 Study socket"_s));
  pressSureNow();
  EXPECT_EQ(script.calls, QStringList{u"set_plug_status H3PRO0007101 0 1"_s});
  advance(1000);
  EXPECT_NE(power->ripple()->phase(), std::nullopt) << "the rings sweep meanwhile";
  advance(1999);
  EXPECT_TRUE(changes.isEmpty());
  advance(1);
  EXPECT_EQ(changes, QList<bool>{true});
  EXPECT_FALSE(power->rippleRunning());
}

// A failure ends the ripple at once, without the two-second minimum, and leaves onChanged
// uncalled, so the owner keeps the state it had.
TEST_F(WakeupSwitchTest, FailuresToastTheDeviceTextOrTheOwnTextAndKeepTheState) {
  const struct {
    bool isOn;
    qint64 result;
    QString toast;
  } cases[] = {{true, -1, u"Close Failed"_s}, {false, -1, u"Failed to turn on"_s}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast.toStdString());
    script.result = c.result;
    WakeupSwitchWidget* power = make(c.isOn);
    tap(power);
    pressSure();
    advance(300);
    EXPECT_EQ(toastText(), c.toast);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(power->busy()) << "tappable again at once";
    EXPECT_FALSE(power->rippleRunning());
    // Each switch stands at the same place, so the old one is removed before the next is clicked.
    // The clock then moves on far enough that this case's toast is not taken for the next one's.
    delete power;
    advance(5000);
  }
  // A device result has its own words.
  script.result = 3;
  WakeupSwitchWidget* power = make(true);
  tap(power);
  pressSure();
  advance(300);
  EXPECT_FALSE(toastText().isEmpty());
  // Compared with the generic sentence only, so the test holds whatever words the device's code
  // maps to.
  EXPECT_NE(toastText(), u"Close Failed"_s) << "the device's own text";
  EXPECT_TRUE(changes.isEmpty());
}

// The switch is busy from the tap until the dialog is dismissed or the request ends. A way out
// that forgot to clear the flag would leave the button dead.
TEST_F(WakeupSwitchTest, ATapWhileBusyDoesNothingAndEveryWayOutFreesIt) {
  WakeupSwitchWidget* power = make(true);
  tap(power);
  const int dialogs = int(openDialogs().size());
  // Called directly, as the open dialog lies over the button and a click would not reach it.
  power->_switchStatus();
  router_test::settle();
  EXPECT_EQ(int(openDialogs().size()), dialogs) << "no second dialog";
  pressCancel();
  EXPECT_FALSE(power->busy());
  EXPECT_TRUE(script.calls.isEmpty());

  tap(power);
  pressClose();
  EXPECT_FALSE(power->busy()) << "the close glyph";
  EXPECT_EQ(alert(), nullptr);

  script.delayMs = 3000;
  tap(power);
  pressSure();
  EXPECT_TRUE(power->busy());
  power->_switchStatus();
  router_test::settle();
  EXPECT_EQ(alert(), nullptr) << "no dialog while the request runs";
  // The request takes 3000 ms, longer than the minimum ripple, so the answer and onChanged both
  // fall within this step.
  advance(3000);
  EXPECT_EQ(script.calls.size(), 1);
  EXPECT_EQ(changes, QList<bool>{false});
}

// In this dialog the two buttons change their meaning: confirm opens the bound host and switches
// nothing, while cancel is the one that cuts the power. Only the close glyph could leave without
// an effect, so do not treat cancel as harmless here.
TEST_F(WakeupSwitchTest, WithABoundHostOffersTheHostFirstAndForcesOnCancel) {
  const std::shared_ptr<VNHost> host = studyPc();
  ASSERT_EQ(host->name(), u"Study PC"_s);
  WakeupSwitchWidget* power = make(true, host);
  tap(power);
  EXPECT_TRUE(alertTexts().contains(
      u"You have bound Study PC, it is recommended to go to the device function page for remote shutdown"_s))
      << alertTexts().join(u'|').toStdString();
  EXPECT_TRUE(buttonTexts().contains(u"Forced Power-off"_s));
  EXPECT_TRUE(buttonTexts().contains(u"Shut Down and Cut Power"_s)) << buttonTexts().join(u'|').toStdString();
  pressSure();
  EXPECT_TRUE(script.calls.isEmpty()) << "shutting the host down first sends nothing";
  // Confirming frees the switch at once, since the work now lies with the host's page.
  ASSERT_EQ(script.hostOpens.size(), 1);
  EXPECT_EQ(script.hostOpens[0].first, host);
  EXPECT_FALSE(power->busy());

  tap(power);
  pressCancel();
  EXPECT_EQ(script.calls, QStringList{u"set_plug_status H3PRO0007101 0 0"_s}) << "Forced Power-off cuts at once";
  advance(2000);
  EXPECT_EQ(changes, QList<bool>{false});
}

// Switching on has the usual roles again: cancel is a plain cancel and confirm sends status 1.
TEST_F(WakeupSwitchTest, WithABoundHostSwitchingOnWarnsAndConfirms) {
  WakeupSwitchWidget* power = make(false, studyPc());
  tap(power);
  EXPECT_TRUE(alertTexts().contains(u"You have bound Study PC. Switching the power on will turn that device on"_s))
      << alertTexts().join(u'|').toStdString();
  EXPECT_TRUE(buttonTexts().contains(u"Cancel"_s));
  pressSure();
  EXPECT_EQ(script.calls, QStringList{u"set_plug_status H3PRO0007101 0 1"_s});
  advance(2000);
  EXPECT_EQ(changes, QList<bool>{true});
}

// A disabled switch shows the neutral colour even though it is on, and takes neither hover nor
// tap. The second, enabled switch gives the comparison.
TEST_F(WakeupSwitchTest, ADisabledSwitchIsNeutralAndDeaf) {
  WakeupSwitchWidget* power = make(true, nullptr, false);
  const QColor neutral = power->buttonColor();
  EXPECT_EQ(neutral, QColor(0xFFE5E6EB));
  hover(power, power->buttonRect().center());
  EXPECT_FALSE(power->isHovered());
  tap(power);
  EXPECT_EQ(alert(), nullptr);
  EXPECT_FALSE(power->busy());

  WakeupSwitchWidget* on = make(true);
  EXPECT_EQ(on->buttonColor(), QColor(0xFF3773F5));
  // 64 * 11 / 6 = 117.33, rounded to 117, so the widget is wider than its button and leaves room
  // for the rings.
  EXPECT_EQ(on->width(), int(std::lround(64.0 * 11 / 6)));
  EXPECT_EQ(on->sweepMs(), WakeupSwitchWidget::_sweepMsForDpr(64, on->devicePixelRatioF()));
}

// The program's own road to the bound host, on the host list's view model and the navigation.
class WakeupSwitchHostRoadTest : public WakeupSwitchTest {
 protected:
  void SetUp() override {
    WakeupSwitchTest::SetUp();
    NavigatorNotifier::resetServices();
    // The host view model runs on the fixture's own manager and groups instead of the shared
    // instance. Those members are declared before the scope, so they outlive it.
    scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{
        ProviderEntry::of<NavigatorNotifier>(u"NavigatorNotifier"_s, true),
        ProviderEntry::of<HostManagerVm>(u"HostManagerVm"_s, false, [this] {
          return std::make_unique<HostManagerVm>(mgr, groups, [](const QString&, const QString&) {});
        })});
    QList<PexaPagePtr> pages;
    for (const char* route : {"/home", "/device", "/hardware"}) {
      pages << std::make_shared<PexaNormalPage>([](QWidget* parent) { return new QWidget(parent); },
                                                QString::fromLatin1(route));
    }
    child = std::make_unique<PexaRouterDelegate>(pages, u"childDelegate"_s);
    // A raw pointer is handed over, so TearDown() takes it back before the delegate is destroyed.
    NavigatorNotifier::setChildDelegate(child.get());
  }
  void TearDown() override {
    NavigatorNotifier::setChildDelegate(nullptr);
    scope.reset();
    WakeupSwitchTest::TearDown();
  }
  WakeupSwitchWidget* makeReal(bool portrait, const std::shared_ptr<VNHost>& host) {
    WakeupSwitchWidget::Options options;
    options.hardware = socket();
    options.isOn = true;
    options.bindedHost = host;
    options.isPortrait = portrait;
    // Just the plug request is scripted, so openBoundHost stays the program's own and the test
    // follows the real navigation.
    auto services = WakeupSwitchWidget::defaultServices();
    services.setPlugStatus = wakeupScripted(&script).setPlugStatus;
    auto* power = new WakeupSwitchWidget(options, delegate->context(), services);
    power->move(40, 40);
    power->show();
    return power;
  }
  HostManagerVm& hosts() { return ProviderScope::read<HostManagerVm>(); }

  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<PexaRouterDelegate> child;
};

// Takes both roads to the host: in portrait a feature page is pushed on the root router, and in
// the side panel the program changes to the device tab. Neither sends a switch request.
TEST_F(WakeupSwitchHostRoadTest, ShuttingDownFirstSelectsTheHostAndOpensItsFeaturePage) {
  const std::shared_ptr<VNHost> host = studyPc();
  WakeupSwitchWidget* power = makeReal(true, host);
  tap(power);
  pressSure();
  EXPECT_TRUE(script.calls.isEmpty()) << "nothing is switched";
  EXPECT_EQ(hosts().selectedHost(), host);
  EXPECT_TRUE(hosts().showHostDetailPopup());
  ASSERT_FALSE(delegate->getPages().isEmpty());
  EXPECT_EQ(delegate->getPages().last()->name(), u"/pluginsWidget"_s);

  // In the side panel with the host list's groups loaded, the device page takes it there.
  GroupItemModel recent;
  recent.groupItemType = GroupItemType::history;
  GroupItemModel all;
  all.groupItemType = GroupItemType::all;
  // The groups have to be loaded before the tap, because the side panel's road goes through the
  // host list.
  hosts().setGroupList({recent, all});
  auto& navigation = ProviderScope::read<NavigatorNotifier>();
  // Starts from the hardware tab, so finding the device tab afterwards proves that the tap changed
  // it.
  navigation._changeTab(DestinationHandlerType::hardware);
  WakeupSwitchWidget* panel = makeReal(false, host);
  tap(panel);
  pressSure();
  EXPECT_EQ(navigation.handlerType(), DestinationHandlerType::device);
  EXPECT_TRUE(script.calls.isEmpty());
}

}  // namespace
