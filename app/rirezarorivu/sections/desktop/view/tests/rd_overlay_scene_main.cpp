// rd-overlay-scene: the session's overlays in a 1000 x 640 window over a stand-in picture, as the
// screen test photographs them. VN_RD_OVERLAY_SCENE_STATE: "guide" (the mouse over the split
// card), "restrict" (the restriction dialog of three entries), "kvm" (the no-signal explanation),
// "waiting" (the waiting view after "Power On Now"), "whiteboard" (the panel with the shape row),
// "whiteboardEraser" (the panel without option rows) or "macButtons". Prints the named parts'
// window rectangles as one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

#include "localization_scope.h"
#include "subview/rd_kvm_wake_up_widget.h"
#include "subview/rd_mac_os_desktop_switch_buttons.h"
#include "subview/rd_plugin_wakeup_loading_widget.h"
#include "subview/rd_restrict_tip_tool.h"
#include "subview/rd_split_screen_guide_widget.h"
#include "subview/white_board_btn_ctl.h"
#include "subview/white_board_dc_widget.h"
#include "subview/white_board_dlg.h"
#include "subview/white_board_session.h"
#include "test_router.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The remote picture under the overlays: a two-colour stripe, so a cut or missing layer shows.
class Picture final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x30, 0x60, 0x30));
    p.fillRect(QRect(0, 0, width() / 2, height()), QColor(0x60, 0x30, 0x30));
  }
};

class QuietSession final : public WhiteBoardSession {
 public:
  int channelId() const override { return 0; }
  void sendWhiteBoardEnable(int, int) override {}
  void sendWhiteBoardType(int, int, int, int, int, int) override {}
  void setWhiteBoardVisiable(bool) override {}
  void saveWhiteBoardPicture(int) override {}
  void recordWhiteBoardEvent(const QString&) override {}
  bool isBubbleMenuOpen() const override { return false; }
  bool isShowTextEdit() const override { return _text; }
  void setIsShowTextEdit(bool on) override { _text = on; }
  void sendKeyboardString(const QString&) override {}
  bool sendKeyEvent(const QKeyEvent&) override { return true; }
  void checkHotKeyPress() override {}
  void updateHookKeyboard(bool) override {}

 private:
  bool _text = false;
};

QJsonObject partOf(const QWidget* window, const QString& name) {
  const QWidget* part = window->findChild<QWidget*>(name);
  if (part == nullptr || !part->isVisibleTo(window)) return {{u"shown"_s, false}};
  const QRect area(part->mapTo(window, QPoint(0, 0)), part->size());
  return {{u"shown"_s, true}, {u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  const QString state = qEnvironmentVariable("VN_RD_OVERLAY_SCENE_STATE", u"guide"_s);
  // The app's pictures from the source tree.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  QuietSession session;

  vn::kit::test::TestRouter window;
  window.setWindowTitle(u"vn-rd-overlay-scene"_s);
  window.resize(1000, 640);
  QWidget* area = window.bottomPage();
  auto* picture = new Picture(area);
  picture->setObjectName(u"picture"_s);
  QWidget* overlay = nullptr;
  QStringList parts;
  if (state == u"guide"_s) {
    auto* guide = new RdSplitScreenGuideWidget([](bool) {}, area);
    overlay = guide;
    parts = {u"splitScreenGuide"_s, u"splitScreenGuideTitle"_s, u"splitScreenGuideSingle"_s, u"splitScreenGuideSplit"_s};
    QTimer::singleShot(100, guide, [guide] {
      QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
      QApplication::sendEvent(guide->card(1), &enter);
    });
  } else if (state == u"kvm"_s) {
    overlay = new KvmWakeUpWidget({u"No Display"_s, nullptr, {}, {}}, area);
    parts = {u"kvmWakeUpWidget"_s, u"kvmWakeUpTitle"_s, u"kvmWakeUpReasons"_s, u"kvmWakeupNow"_s,
             u"kvmWakeupStartPower"_s};
  } else if (state == u"waiting"_s) {
    overlay = new PluginWakeupLoadingWidget({}, PluginWakeUpType::kvmWakeUpByMacAddress, area);
    overlay->setAutoFillBackground(true);
    parts = {u"pluginWakeupLoading"_s, u"wakeupSpinner"_s, u"wakeupTip1"_s, u"wakeupTip2"_s, u"powerOnGuide"_s};
  } else if (state.startsWith(u"whiteboard"_s)) {
    auto* layer = new WhiteBoardDcWidget(session, area);
    overlay = layer;
    if (state == u"whiteboardEraser"_s) layer->panel()->btnClick(WhiteBoardBtnType::eraser);
    parts = {u"whiteBoardDlg"_s, u"whiteBoardBtn_brush"_s, u"whiteBoardBtn_close"_s, u"whiteBoardBtn_circleRed"_s};
  } else if (state == u"macButtons"_s) {
    overlay = new MacOsDesktopSwitchButtons({[] { return true; }, {}}, area);
    parts = {u"macDesktopSwitchLeft"_s, u"macDesktopSwitchRight"_s};
  } else if (state == u"restrict"_s) {
    parts = {u"restrictTipDialog"_s, u"restrictTipLine"_s, u"restrictTipText0"_s, u"restrictTipText1"_s,
             u"restrictTipText2"_s};
  }
  const auto place = [area, picture, overlay] {
    picture->setGeometry(area->rect());
    if (overlay) overlay->setGeometry(area->rect());
  };
  window.show();
  place();
  auto tip = std::make_shared<RestrictTipTool::State>();
  if (state == u"restrict"_s) {
    RestrictTipTool::showRestrictTipIfNeed(
        area, tip, u"123 456 789"_s,
        {{0xE6BC, u"Keyboard and mouse"_s}, {0xE6BD, u"File transfer"_s}, {0xE6BE, u"Clipboard"_s}});
  }
  QTimer::singleShot(800, &window, [&window, parts, place] {
    place();
    QJsonObject report;
    for (const QString& name : parts) report.insert(name, partOf(&window, name));
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
