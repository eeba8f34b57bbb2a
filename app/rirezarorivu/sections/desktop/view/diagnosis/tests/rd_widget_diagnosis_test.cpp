// The diagnosis panel over a session on the stand-in core, driven through its widgets: the header
// and its level texts, the details and their cells, collapsing, the chart's range, copying,
// uploading the logs, the editions without upload, and closing from the backdrop (a real pointer
// under a display); photographs of each state.

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "i_main_window_messenger.h"
#include "l10n.h"
#include "main_window_link.h"
#include "rd_diagnosis_chart.h"
#include "rd_switch_fixture.h"
#include "rd_widget_diagnosis.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// The main window as a session window's messages reach it.
class MainWindowRecorder final : public IMainWindowMessenger {
 public:
  bool isSubWindow() const override { return true; }
  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap request) override {
    messages.append({method, request});
    co_return QCborValue(QCborMap{{u"code"_s, 0}});
  }
  QList<std::pair<QString, QCborMap>> messages;
};

class DiagnosisPanelTest : public SwitchTest {
 protected:
  void SetUp() override {
    SwitchTest::SetUp();
    body = std::make_unique<QWidget>();
    body->setObjectName(u"sessionBody"_s);
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(u"QWidget#sessionBody { background: #3a5f7d; }"_s);
    body->setWindowTitle(u"vn-rd-diagnosis"_s);
    body->resize(760, 560);
    body->move(0, 0);
  }
  void TearDown() override {
    panel.reset();
    body.reset();
    SwitchTest::TearDown();
  }

  // A session whose record holds the figures of a relayed Windows host.
  std::shared_ptr<RemoteDesktopVM> session(const QString& id) {
    auto vm = hostVm(id);
    RDDiagnosisData d;
    d.networkStateLevel = 3;
    d.connectType = u"UDP"_s;
    d.connectTypeName = u"UDPForward"_s;
    d.bandwidth = u"820"_s;
    d.bandwidthList = {820, 760, 790, 700, 640, 660, 720, 680, 600, 580, 610, 650};
    d.bandwidthChartList = d.bandwidthList;
    d.maxBandwidth = 820;
    d.realtimeNetworkLatency = 999;
    d.controlLsp = u"Telecom"_s;
    d.remoteLsp.clear();
    d.fps = u"60"_s;
    d.netP2pServer = u"Relay East"_s;
    d.controlCpuUsage = u"12%"_s;
    d.remoteCpuUsage = u"37%"_s;
    d.controlGpuUsage = u"8%"_s;
    d.remoteGpuUsage = u"Unknown"_s;
    d.remotePlatform = u"windows"_s;
    vm->refreshRdDiagnosisData(d);
    vm->propertyData.enableDesktopDiagnosis = true;
    return vm;
  }
  RdWidgetDiagnosis& open(const std::shared_ptr<RemoteDesktopVM>& vm) {
    panel = std::make_unique<RdWidgetDiagnosis>(vm, body.get());
    panel->setGeometry(body->rect());
    body->show();
    panel->show();
    EXPECT_TRUE(StandinHarness::waitFor([&] { return panel->logUploadApi().has_value(); }));
    QCoreApplication::processEvents();
    return *panel;
  }
  template <typename T = QLabel>
  T* find(const QString& name) const {
    return panel->findChild<T*>(name);
  }
  QString text(const QString& name) const {
    QLabel* label = find(name);
    if (!label) return QString();
    const QVariant full = label->property("fullText");
    if (full.isValid()) return full.toString();
    // The cells are rich text; the elided ones paint their own.
    QString shown = label->text();
    shown.remove(QRegularExpression(u"<[^>]*>"_s));
    return shown;
  }
  bool visible(const QString& name) const {
    QWidget* widget = find<QWidget>(name);
    return widget && widget->isVisibleTo(panel.get());
  }
  // The picture of the session area with the panel, kept as a screen; fails when it is blank or
  // the card is not drawn at the top left.
  void photograph(const QString& name) {
    clock->advance(400);
    QCoreApplication::processEvents();
    const QImage image = body->grab().toImage();
    const QString suite =
        QGuiApplication::platformName() == u"xcb"_s ? u"DiagnosisPanelScreenTest."_s : u"DiagnosisPanelTest."_s;
    QDir().mkpath(QString::fromUtf8(VN_SCREENS_DIR));
    image.save(QString::fromUtf8(VN_SCREENS_DIR) + u"/"_s + suite + name + u".png"_s);
    const QRect card(panel->card()->mapTo(body.get(), QPoint(0, 0)), panel->card()->size());
    EXPECT_EQ(card.topLeft(), QPoint(RdWidgetDiagnosis::kMargin, RdWidgetDiagnosis::kMargin)) << name.toStdString();
    EXPECT_EQ(card.width(), RdWidgetDiagnosis::kCardWidth);
    EXPECT_TRUE(body->rect().contains(card)) << "the card is cut";
    // The card is dark, the session body shows beside it.
    const QColor inside = image.pixelColor(card.left() + 6, card.top() + 4);
    EXPECT_LT(inside.lightness(), 60) << name.toStdString();
    EXPECT_EQ(image.pixelColor(card.right() + 20, 40), QColor(0x3a, 0x5f, 0x7d));
    QSet<QRgb> colours;
    for (int y = card.top(); y < card.bottom(); y += 2) {
      for (int x = card.left(); x < card.right(); x += 2) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 12) << name.toStdString() << " looks blank";
  }

  std::unique_ptr<QWidget> body;
  std::unique_ptr<RdWidgetDiagnosis> panel;
};

TEST_F(DiagnosisPanelTest, TheHeaderAndTheDetailsShowTheRecord) {
  auto vm = session(u"PANEL1"_s);
  open(vm);
  EXPECT_EQ(panel->shownLevel(), 3);
  EXPECT_EQ(text(u"rdDiagnosisStatus"_s), u"Image smooth (UDPForward)"_s);
  EXPECT_EQ(text(u"rdDiagnosisToggleText"_s), l10n().retract());
  EXPECT_TRUE(visible(u"rdDiagnosisDetails"_s));
  EXPECT_TRUE(text(u"rdDiagnosisSpeed"_s).startsWith(u"Speed\uFF1A820"_s)) << text(u"rdDiagnosisSpeed"_s).toStdString();
  EXPECT_EQ(text(u"rdDiagnosisDelay"_s), u"Delay\uFF1A999ms"_s);
  EXPECT_EQ(find<QWidget>(u"rdDiagnosisDelay"_s)->width(), 86);
  EXPECT_EQ(find<QWidget>(u"rdDiagnosisFps"_s)->width(), 86);
  EXPECT_EQ(static_cast<QLabel*>(find(u"rdDiagnosisCarrier"_s))->toolTip(), u"Local/Remote ISP\uFF1ATelecom/Unknown"_s);
  EXPECT_EQ(text(u"rdDiagnosisFps"_s), l10n().fps() + u"\uFF1A60fps"_s);
  EXPECT_TRUE(visible(u"rdDiagnosisRelay"_s));
  EXPECT_EQ(static_cast<QLabel*>(find(u"rdDiagnosisRelay"_s))->toolTip(), u"Relay Provider\uFF1ARelay East"_s);
  EXPECT_TRUE(text(u"rdDiagnosisCpu"_s).endsWith(u"12%/37%"_s)) << text(u"rdDiagnosisCpu"_s).toStdString();
  ASSERT_NE(find<PexaButton>(u"rdDiagnosisCopy"_s), nullptr);
  EXPECT_EQ(find<PexaButton>(u"rdDiagnosisCopy"_s)->size(), QSize(120, 32));
  ASSERT_NE(find<PexaButton>(u"rdDiagnosisUpload"_s), nullptr);
  EXPECT_EQ(find<PexaButton>(u"rdDiagnosisUpload"_s)->options().text, u"Upload Log"_s);
  photograph(u"open"_s);

  // The next sample: a level of 2, a latency of 1000, a P2P connection.
  RDDiagnosisData next = vm->rdDiagnosisData;
  next.networkStateLevel = 2;
  next.realtimeNetworkLatency = 1000;
  next.netP2pServer.clear();
  next.connectTypeName.clear();
  vm->refreshRdDiagnosisData(next);
  EXPECT_EQ(text(u"rdDiagnosisStatus"_s), u"Image unstable"_s);
  EXPECT_EQ(text(u"rdDiagnosisDelay"_s), u"Delay\uFF1A999+ms"_s);
  EXPECT_FALSE(visible(u"rdDiagnosisRelay"_s));
  // The first record has no level: the tab's is shown.
  tabs->updateSelectedNetworkState(3);
  vm->refreshRdDiagnosisData(RDDiagnosisData());
  EXPECT_EQ(panel->shownLevel(), tabs->getSelectedNetworkStateValue().value_or(0));
}

TEST_F(DiagnosisPanelTest, TheChartsRangeFollowsTheMaximum) {
  EXPECT_EQ(RdDiagnosisChart::chartTop(14), 20.0);
  EXPECT_EQ(RdDiagnosisChart::chartTop(15), 30.0);
  RdDiagnosisChart chart;
  QList<int> thirty;
  for (int i = 0; i < 30; ++i) thirty << i;
  chart.setSeries(thirty, 29);
  ASSERT_EQ(chart.points().size(), 30);
  EXPECT_EQ(chart.points().first(), QPointF(30, 20));
  EXPECT_EQ(chart.points().last(), QPointF(1, 49));
  EXPECT_EQ(chart.top(), 44.0);
  // Touching shows the touched sample's own value.
  chart.resize(301, 46);
  QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(300, 20));
  EXPECT_EQ(chart.touchedIndex(), 0);
  EXPECT_EQ(chart.touchedText(), u"0.00"_s);
  QTest::mouseMove(&chart, QPoint(200, 20));
  QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(200, 20));
  EXPECT_EQ(chart.touchedText(), u"10.00"_s);
}

TEST_F(DiagnosisPanelTest, CollapsingKeepsTheHeaderAloneAlsoWhenOpenedAgain) {
  auto vm = session(u"PANEL2"_s);
  open(vm);
  QWidget* toggle = find<QWidget>(u"rdDiagnosisToggle"_s);
  ASSERT_NE(toggle, nullptr);
  QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
  EXPECT_FALSE(vm->diagnosisShowMore());
  EXPECT_FALSE(visible(u"rdDiagnosisDetails"_s));
  EXPECT_EQ(text(u"rdDiagnosisToggleText"_s), u"Expand"_s);
  // The press did not reach the backdrop.
  EXPECT_TRUE(vm->propertyData.enableDesktopDiagnosis);
  photograph(u"collapsed"_s);
  EXPECT_LT(panel->card()->height(), 80);
  panel.reset();
  open(vm);
  EXPECT_FALSE(visible(u"rdDiagnosisDetails"_s));
  QTest::mouseClick(find<QWidget>(u"rdDiagnosisToggle"_s), Qt::LeftButton);
  EXPECT_TRUE(visible(u"rdDiagnosisDetails"_s));
}

TEST_F(DiagnosisPanelTest, AKvmHostHasNoDelayCell) {
  auto vm = session(u"PANEL3"_s);
  RDDiagnosisData d = vm->rdDiagnosisData;
  d.remoteSystemType = SystemType::kvm;
  vm->refreshRdDiagnosisData(d);
  open(vm);
  EXPECT_FALSE(visible(u"rdDiagnosisDelay"_s));
  EXPECT_TRUE(visible(u"rdDiagnosisCarrier"_s));
  // The carrier cell moves to the start of the row.
  EXPECT_LT(find<QWidget>(u"rdDiagnosisCarrier"_s)->x(), 20);
  photograph(u"kvm"_s);
}

TEST_F(DiagnosisPanelTest, CopyPutsTheShownRecordOnTheClipboardAndUploadTurnsToUploaded) {
  auto vm = session(u"PANEL4"_s);
  open(vm);
  PexaButton* copy = find<PexaButton>(u"rdDiagnosisCopy"_s);
  QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->toasts.contains(l10n().copySuccess()); }));
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.contains(u"a***t "_s)) << copied.toStdString();
  EXPECT_TRUE(copied.contains(u"820KB/s"_s));
  EXPECT_TRUE(vmServices->events.contains(u"远程电脑桌面_桌面/高级设置_远控诊断/复制信息"_s));

  // From a session window the upload is the main window's: the real utility asks it.
  MainWindowRecorder mainWindow;
  MainWindowLink::setMessenger(&mainWindow);
  vmServices->realUploads = true;
  PexaButton* upload = find<PexaButton>(u"rdDiagnosisUpload"_s);
  ASSERT_NE(upload, nullptr);
  QTest::mouseClick(upload, Qt::LeftButton, {}, upload->rect().center());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !mainWindow.messages.isEmpty(); }));
  MainWindowLink::setMessenger(nullptr);
  EXPECT_EQ(mainWindow.messages.first().first, u"upload_log_zip"_s);
  EXPECT_EQ(mainWindow.messages.first().second,
            (QCborMap{{u"days"_s, 3}, {u"uploadParams"_s, QCborMap{{u"track_position"_s, u"remoteDiagnosis"_s}}}}));
  EXPECT_TRUE(panel->isUploaded());
  EXPECT_EQ(upload->options().text, u"Uploaded"_s);
  EXPECT_TRUE(upload->options().disabled);
  ASSERT_EQ(vmServices->logUploads.size(), 1);
  EXPECT_EQ(vmServices->logUploads.first().first, 3);
  EXPECT_EQ(vmServices->logUploads.first().second, (QCborMap{{u"track_position"_s, u"remoteDiagnosis"_s}}));
  EXPECT_TRUE(vmServices->events.contains(u"远程电脑桌面_桌面/高级设置_远控诊断/上传日志"_s));
  // A second press does nothing.
  QTest::mouseClick(upload, Qt::LeftButton, {}, upload->rect().center());
  EXPECT_EQ(vmServices->logUploads.size(), 1);
  photograph(u"uploaded"_s);
}

TEST_F(DiagnosisPanelTest, NoUploadWithoutAnAddressOrInTheInternationalEdition) {
  auto vm = session(u"PANEL5"_s);
  vmServices->logUploadAddress.clear();
  open(vm);
  EXPECT_EQ(find<PexaButton>(u"rdDiagnosisUpload"_s), nullptr);
  panel.reset();
  vmServices->logUploadAddress = u"https://logs.example.invalid/upload"_s;
  vmServices->international = true;
  open(vm);
  EXPECT_EQ(find<PexaButton>(u"rdDiagnosisUpload"_s), nullptr);
  EXPECT_NE(find<PexaButton>(u"rdDiagnosisCopy"_s), nullptr);
  photograph(u"international"_s);
}

TEST_F(DiagnosisPanelTest, APressOnTheBackdropClosesTheDiagnosis) {
  auto vm = session(u"PANEL6"_s);
  vm->startDiagnosisTimer();
  open(vm);
  QTest::mouseClick(panel.get(), Qt::LeftButton, {}, QPoint(600, 400));
  EXPECT_FALSE(vm->propertyData.enableDesktopDiagnosis);
  EXPECT_EQ(vm->diagnosisTimer, nullptr);
}

// Only under a display: a real pointer presses the backdrop beside the card.
TEST_F(DiagnosisPanelTest, ARealPressBesideTheCardClosesItUnderADisplay) {
  if (QGuiApplication::platformName() != u"xcb"_s) GTEST_SKIP() << "needs a display (the screen test runs it)";
  auto vm = session(u"PANEL7"_s);
  open(vm);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(body.get()));
  const QPoint beside = panel->mapToGlobal(QPoint(600, 400));
  QProcess pointer;
  pointer.start(u"/bin/sh"_s, {u"-c"_s, u"xdotool mousemove %1 %2 click 1"_s.arg(beside.x()).arg(beside.y())});
  ASSERT_TRUE(pointer.waitForStarted(5000));
  EXPECT_TRUE(StandinHarness::waitFor([&] { return !vm->propertyData.enableDesktopDiagnosis; }, 20000));
  pointer.waitForFinished(5000);
}

}  // namespace
