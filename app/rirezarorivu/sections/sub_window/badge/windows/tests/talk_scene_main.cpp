// talk-scene: the chat, voice, permission and hand-over windows as the screen test photographs
// them, in English. VN_TALK_SCENE_STATE is a state and a theme joined by "-": "chat" (both sides
// of a conversation and a three-line input), "voice0" to "voice4" (the voice alerts by window
// type), "ownvoice" (the own voice window waiting), "permission" (a clipboard request),
// "ownreject" (the own permission window refused), "invite" (a hand-over invitation) or
// "waiting" (the inviter's wait), then "light" or "dark". Prints the texts shown and the parts'
// window-relative rectangles as one JSON line.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

#include <cstdio>
#include <functional>

#include "button/pexa_button.h"
#include "custom_title_bar.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "ubw_badge_change_control.h"
#include "ubw_badge_chat_widget.h"
#include "ubw_badge_km_permission_widget.h"
#include "ubw_badge_self_voice_widget.h"
#include "ubw_badge_voice_alert_widget.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_talk_services.h"
#include "ubw_title_bar_badge_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The scene has no service: the voice alert's peer comes from here.
class SceneTalkServices final : public UbwTalkServices {
 public:
  // Gives the same name for whatever index is asked, so the reminder texts can be compared word
  // for word.
  QString peerNameOf(qint64) override { return u"Ann"_s; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
};

// Gives the rectangle relative to the scene's window, which must be an ancestor of the widget. A
// missing or hidden widget gives an empty object, which the screen test then finds as an empty
// rectangle.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisibleTo(window)) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// Start data for the user's own voice and permission windows. The status picks the state shown and
// right picks the permission asked for; for example own(1, 0) is a refused keyboard and mouse
// request.
QCborMap own(int status, int right = 0) {
  return {{u"keyCode"_s, u"badgeSelf_R1"_s}, {u"peerName"_s, u"Ann"_s}, {u"permissionWindowType"_s, right},
          {u"remoteDesktopInfo"_s, QCborMap{{u"remoteId"_s, u"R1"_s}, {u"pluginType"_s, 0}, {u"status"_s, status}}}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_TALK_SCENE_STATE");
  // The part before the first dash is the kind and the ending picks the theme: "voice3-dark" gives
  // the kind "voice3" in dark. Without the "-dark" ending the scene is light.
  const bool dark = state.endsWith(u"-dark"_s);
  const QString kind = state.section(u'-', 0, 0);
  // The language scope and the clock scope below are locals of main, declared before the window.
  // They therefore last through exec() and are still in force when the window and its children are
  // destroyed.
  LocalizationScope english(vn::l10n::Locale(u"en"));
  UbwTalkServices::install(std::make_shared<SceneTalkServices>());
  // Countdowns hold still, so that a slow machine photographs the first second.
  vn::toolkit::ScopedTimeSource stillClock(std::make_shared<vn::toolkit::ManualTimeSource>());
  QWidget window;
  window.setWindowTitle(u"vn-talk-scene"_s);
  auto* theme = new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  Q_UNUSED(theme)
  QWidget* shown = nullptr;
  // The size of a plain notice. The chat replaces it with 600 x 400, and a voice alert corrects
  // its height later, once it has been measured.
  QSize size(400, 170);
  // Filled by the branch that builds the window and called only after the layout has settled, so
  // the rectangles are those of the drawn picture. The pointers it holds belong to children of the
  // window, which lives until main returns.
  std::function<QJsonObject()> report;

  if (kind == u"chat"_s) {
    // The three bubbles come in by three ways: this one through the start data, the own one
    // appended to the model and the last one received by the view model. They become bubble0,
    // bubble1 and bubble2 in the report.
    const UbwBadgeChatItemModel first = UbwBadgeChatItemModel::make(SubChatMessageType::other, u"hello"_s);
    auto* chat = new UbwBadgeChatWidget(
        QCborMap{{u"keyCode"_s, u"badgeChat_3"_s}, {u"windowType"_s, 0}, {u"title"_s, u"Ann"_s}, {u"index"_s, 3},
                 {u"chatItemModel"_s, first.toJsonFullMap()}},
        0, &window);
    // The tags are in the text so that the test can see them shown as typed and not taken as
    // markup.
    chat->viewModel().messages()->append(UbwBadgeChatItemModel::make(SubChatMessageType::self, u"Hi Ann, <b>ready</b>?"_s));
    chat->viewModel().receiveMessage(u"Yes. Please open the report on the desktop and check the second table."_s);
    // Three lines make the input grow, and the screen test checks the grown height.
    chat->input()->setPlainText(u"first line\nsecond line\nthird line"_s);
    shown = chat;
    size = QSize(600, 400);
    report = [chat, &window] {
      QJsonObject result{{u"title"_s, chat->titleBar()->titleLabel()->text()},
                         {u"input"_s, rectOf(chat->input(), &window)},
                         {u"send"_s, rectOf(chat->sendButton(), &window)},
                         {u"titleBar"_s, rectOf(chat->titleBar(), &window)}};
      int i = 0;
      for (UbwChatBubble* bubble : chat->bubbles()) {
        result.insert(u"bubble"_s + QString::number(i), rectOf(bubble, &window));
        result.insert(u"text"_s + QString::number(i), bubble->text());
        ++i;
      }
      return result;
    };
  } else if (kind.startsWith(u"voice"_s)) {
    // The window type is what follows the five letters of "voice", so "voice4" gives 4. A rest
    // that is not a number gives 0. The kind "ownvoice" does not begin with "voice" and so has its
    // own branch.
    auto* alert = new UbwBadgeVoiceAlertCommonWidget(
        QCborMap{{u"keyCode"_s, u"badgeVoice_3"_s}, {u"index"_s, 3}, {u"voiceWindowType"_s, kind.mid(5).toInt()}}, 0,
        &window);
    shown = alert;
    report = [alert, &window] {
      return QJsonObject{{u"reminder"_s, alert->reminderText()},
                         {u"left"_s, alert->buttons()->leftLabel()},
                         {u"right"_s, alert->buttons()->rightLabel()},
                         {u"buttons"_s, rectOf(alert->buttons(), &window)},
                         {u"height"_s, window.height()}};
    };
    // An alert's height depends on its text and is known only after a layout, so the window is
    // resized once the event loop has run for a while. Without a measurement the height is 170 + 2
    // = 172. This must come before the report at 700 ms, which includes the height.
    QTimer::singleShot(200, &window, [&window, alert] {
      const int height = int(alert->measuredHeight().value_or(170)) + 2;
      alert->setGeometry(0, 0, 400, height);
      window.setFixedSize(400, height);
    });
  } else if (kind == u"ownvoice"_s) {
    auto* voice = new UbwBadgeSelfKChatVoicenWidget(own(0), 0, &window);
    shown = voice;
    report = [voice, &window] {
      return QJsonObject{{u"reminder"_s, voice->reminderText()}, {u"title"_s, voice->titleBar()->titleText()},
                         {u"left"_s, voice->buttons()->leftLabel()}, {u"buttons"_s, rectOf(voice->buttons(), &window)}};
    };
  } else if (kind == u"permission"_s) {
    auto* permission = new UbwBadgeKMPermissionWidget(
        QCborMap{{u"keyCode"_s, u"badgeKMPermissionClipboard_3"_s}, {u"index"_s, 3}, {u"peerName"_s, u"Ann"_s},
                 {u"permissionWindowType"_s, 1}},
        0, &window);
    shown = permission;
    report = [permission, &window] {
      return QJsonObject{{u"reminder"_s, permission->reminderText()}, {u"left"_s, permission->buttons()->leftLabel()},
                         {u"right"_s, permission->buttons()->rightLabel()},
                         {u"buttons"_s, rectOf(permission->buttons(), &window)}};
    };
  } else if (kind == u"ownreject"_s) {
    // Status 1 is the refused state and right 0 is keyboard and mouse.
    auto* permission = new UbwBadgeSelfKMPermissionWidget(own(1, 0), 0, &window);
    shown = permission;
    report = [permission, &window] {
      return QJsonObject{{u"reminder"_s, permission->reminderText()}, {u"right"_s, permission->buttons()->rightLabel()},
                         {u"buttons"_s, rectOf(permission->buttons(), &window)}};
    };
  } else {
    // This branch takes each kind not matched above. Anything but "invite" shows the waiting
    // window, so a misspelled state appears as the wrong window and not as an error.
    const bool invite = kind == u"invite"_s;
    QCborMap start{{u"keyCode"_s, invite ? u"badgeChangeControlRequest_3"_s : u"badgeChangeControlWaiting_R1"_s},
                   {u"index"_s, 3}, {u"peerName"_s, u"Ann"_s}};
    // The two branches make different classes, and the conditional operator needs one common
    // pointer type, hence the cast to the base on one side.
    UbwBadgeChangeControlWidget* handOver = invite
                                                ? static_cast<UbwBadgeChangeControlWidget*>(
                                                      new UbwBadgeChangeControlRequestWidget(start, 0, &window))
                                                : new UbwBadgeChangeControlWaitingWidget(start, 0, &window);
    shown = handOver;
    report = [handOver, &window] {
      return QJsonObject{{u"message"_s, handOver->messageText()}, {u"title"_s, handOver->titleBar()->titleText()},
                         {u"left"_s, handOver->buttons()->leftLabel()}, {u"right"_s, handOver->buttons()->rightLabel()},
                         {u"buttons"_s, rectOf(handOver->buttons(), &window)}};
    };
  }
  // Window and content get the same size before the first show, so that there is no later resize
  // to be caught in the picture.
  shown->setGeometry(QRect(QPoint(0, 0), size));
  window.setFixedSize(size);
  window.show();
  // The first delay leaves time for the voice alert's resize at 200 ms. The second lets the
  // repaint asked for here happen, so the report is printed about 900 ms after the start.
  QTimer::singleShot(700, &window, [&window, report] {
    window.update();
    QTimer::singleShot(200, &window, [report] {
      // The compact form holds the report on one line. The flush is needed because output into a
      // pipe is buffered and this process goes on running after the report.
      std::fprintf(stdout, "%s\n", QJsonDocument(report()).toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    });
  });
  return application.exec();
}
