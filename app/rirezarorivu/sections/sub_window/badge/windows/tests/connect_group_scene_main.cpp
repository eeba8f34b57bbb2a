// connect-group-scene: the connection-group window (and the cancel-confirm window) as the screen
// test photographs them, in English. VN_CONNECT_GROUP_SCENE_STATE is a state and a theme joined
// by "-": "folded", "voice" (folded with a voice call), "desktop" (one open Windows desktop row
// with its check boxes), "risk" (signed out, rule "0", control not allowed), "activity" (a
// browsing line, a transfer at 25 % and records, the newest hovered) or "cancel" (the
// cancel-confirm window), then "light" or "dark". The window takes the size its view model
// computes. Prints the parts' window-relative rectangles and the texts shown as one JSON line.

#include <QtCore/QCborArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <cstdio>
#include <memory>

#include "localization_scope.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "icon/glyph_icon.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_badge_cancel_confirm.h"
#include "ubw_badge_connect_group_vm.h"
#include "ubw_badge_connect_group_widget.h"
#include "ubw_badge_lines.h"
#include "ubw_connect_group_rows.h"
#include "ubw_connect_group_views.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers the widget's questions with constants, apart from signedIn. The coroutines reach
// co_return without suspending, so a result is ready as soon as it is asked for, and the picture
// does not depend on an account or on the real screen and mouse.
class SceneServices final : public UbwBadgeConnectGroupServices {
 public:
  // main sets it through its own shared pointer after install() but before the group widget is
  // built, so the widget's first question already gets the answer of the chosen state.
  bool signedIn = true;
  QCoro::Task<bool> accountIsLogined() override { co_return signedIn; }
  QCoro::Task<std::optional<bool>> isLocalMouse() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
  qint64 rightsMask(qint64) override { return 7; }
  QCoro::Task<> openFastcodeDesktopConnect(QString) override { co_return; }
  void showToast(QWidget*, const QString&) override {}
  QCoro::Task<bool> openUrl(QString) override { co_return true; }
  double deviceWidth() override { return 1920; }
  double deviceHeight() override { return 1080; }
};

// Gives {} for a null or hidden widget, which the screen test reads as an empty rectangle, so
// callers may pass a part that is absent. isVisibleTo() looks at the hidden flags below the
// window, and mapTo() needs the window to be an ancestor of the widget.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisibleTo(window)) return {};
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

// One entry of connectGroupList. The same number fills index and newsCppIndex; the voice and file
// messages in main address the row by newsCppIndex 3, so they must agree with the number given
// here.
QCborMap controller(qint64 index, const QString& plugin, bool allowed = true) {
  return {{u"index"_s, index},        {u"newsCppIndex"_s, index},  {u"plugin"_s, plugin},
          {u"os"_s, u"Windows"_s},    {u"peername"_s, u"Ann"_s},   {u"session"_s, u"s1"_s},
          {u"mBAllowControl"_s, allowed}, {u"peerFastcode"_s, u"123 456 789"_s},
          {u"is_support_change_control"_s, true}};
}

// The sign-in state stands here as well as behind accountIsLogined(), so the caller has to give
// both the same value. The rule travels as text, "0" or "1", not as a number.
QCborMap startData(const QCborArray& list, bool isLogin, const QString& rule) {
  return {{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"badgeConnectGroup"_s},
          {u"keyCode"_s, u"badgeConnectGroup"_s}, {u"windowId"_s, u"-1"_s}, {u"connectGroupList"_s, list},
          {u"isLogin"_s, isLogin}, {u"verifyCodeRule"_s, rule}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_CONNECT_GROUP_SCENE_STATE");
  const bool dark = state.endsWith(u"-dark"_s);
  // "voice-dark" gives the kind "voice" and dark true. With the variable unset the kind is empty
  // and matches no branch, so the window opens as for "desktop" in the light theme.
  const QString kind = state.section(u'-', 0, 0);
  LocalizationScope english(vn::l10n::Locale(u"en"));
  auto services = std::make_shared<SceneServices>();
  UbwBadgeConnectGroupServices::install(services);
  // Removed with its content when main returns. It is declared out here because the record is
  // hovered from a timer inside exec(), and the record's file must still exist then.
  QTemporaryDir files;
  QWidget window;
  // The screen test finds the window by this title, so the two strings must stay equal.
  window.setWindowTitle(u"vn-connect-group-scene"_s);
  auto* theme = new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  Q_UNUSED(theme)

  if (kind == u"cancel"_s) {
    auto* confirm = new UbwBadgeCancelConfirmWidget(
        QCborMap{{u"keyCode"_s, u"badgeCancelConfirm_3"_s}, {u"index"_s, 3}, {u"interruptType"_s, 1},
                 {u"showRemindIcon"_s, true}, {u"remindText"_s, u"Disconnect Ann's Desktop?"_s}},
        0, &window);
    // A provisional height: the first timer below replaces it once the frame can be measured.
    confirm->setGeometry(0, 0, 400, 100);
    window.setFixedSize(400, 100);
    window.show();
    // The window takes the height its frame measures, as the window host is told to.
    QTimer::singleShot(200, &window, [&window, confirm] {
      // The fraction is cut before the 2 is added: a measured 117.5 gives 117 + 2 = 119. Without a
      // measurement the height becomes 102.
      const int height = int(confirm->measuredHeight().value_or(100)) + 2;
      confirm->setGeometry(0, 0, 400, height);
      window.setFixedSize(400, height);
    });
    // Runs after the resize at 200 ms, so the rectangles and the height reported are those of the
    // final window.
    QTimer::singleShot(600, &window, [&window, confirm] {
      QJsonObject result{{u"question"_s, confirm->questionText()}, {u"icon"_s, rectOf(confirm->remindIcon(), &window)},
                         {u"buttons"_s, rectOf(confirm->buttons(), &window)}, {u"height"_s, window.height()}};
      std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
      // The process stays in exec() after printing, and output to a pipe is buffered, so without
      // the flush the reader would wait for a line that does not arrive.
      std::fflush(stdout);
    });
    // The event loop goes on after the report, which keeps the window on the screen to be
    // photographed.
    return application.exec();
  }

  const bool signedIn = kind != u"risk"_s;
  // Has to come before the widget is constructed, together with the same value in its start data.
  services->signedIn = signedIn;
  // Just one controller, so the open window has a single row. "activity" uses the "file" plugin
  // because it shows file lines; "risk" alone withholds control.
  QCborArray list{controller(3, kind == u"activity"_s ? u"file"_s : u"desktop"_s, kind != u"risk"_s)};
  auto* group = new UbwBadgeConnectGroupWidget(startData(list, signedIn, signedIn ? u"1"_s : u"0"_s), 0, &window);
  UBWBadgeConnectGroupVM& vm = group->viewModel();
  const QString documents = files.filePath(u"Documents"_s);
  if (kind == u"activity"_s) {
    // QFile does not create missing directories, so the folder has to be there before the files
    // are opened.
    QDir().mkpath(documents);
    // Both finished transfers need a file on disk: the screen test expects a record to react to
    // the pointer because its file is there.
    for (const QString& name : {u"plan.txt"_s, u"notes.txt"_s}) {
      QFile file(documents + u"/"_s + name);
      if (file.open(QIODevice::WriteOnly)) file.write("x");
    }
    // This path is only shown as text and need not exist; the screen test compares it literally.
    group->connectGroupFileExplorer({{u"newsCppIndex"_s, 3}, {u"filePath"_s, u"/home/demo/Documents"_s}});
    // Both transfers arrive complete, 9 of 9, and become records. The sizes are taken from the
    // message as text, whatever the real file holds, and the name serves as file_tranid to keep
    // the two apart.
    for (const QString& name : {u"notes.txt"_s, u"plan.txt"_s}) {
      group->connectGroupFileTransfer(
          {{u"newsCppIndex"_s, 3},
           {u"fileInfo"_s, QCborMap{{u"filename"_s, QString(documents + u"/"_s + name)}, {u"file_completed_size"_s, u"9"_s},
                                    {u"file_total_size"_s, u"9"_s}, {u"isdown"_s, true}, {u"updatetype"_s, 2},
                                    {u"file_tranid"_s, name}}}});
    }
    // Still running, 50 of 200, which is the 25 % the transfer line must show. Its own file_tranid
    // keeps it from being taken for one of the finished ones.
    group->connectGroupFileTransfer(
        {{u"newsCppIndex"_s, 3},
         {u"fileInfo"_s, QCborMap{{u"filename"_s, u"/home/demo/Documents/report.pdf"_s},
                                  {u"file_completed_size"_s, u"50"_s}, {u"file_total_size"_s, u"200"_s},
                                  {u"isdown"_s, true}, {u"updatetype"_s, 0}, {u"file_tranid"_s, u"r"_s}}}});
  }
  if (kind == u"voice"_s) group->connectGroupItemVoiceStatus({{u"newsCppIndex"_s, 3}, {u"isVoicing"_s, true}});
  if (kind == u"folded"_s || kind == u"voice"_s) vm.expandAction(false);
  // Comes after all messages and the folding, since both change the size; the height and the voice
  // flag are read from the view model only after this.
  vm.updateWindowSize();
  group->refreshNow();
  // Open windows are 440 wide with a computed height, 130 for "desktop". Folded ones are 40 by 40,
  // or 68 by 40 when a voice call adds its icon.
  const QSize size = vm.isWindowExpanded() ? QSize(440, int(vm.expandedHeight()))
                                           : QSize(vm.hasVoicing() ? 68 : 40, 40);
  group->setGeometry(QRect(QPoint(0, 0), size));
  window.setFixedSize(size);
  window.show();
  QTimer::singleShot(600, &window, [&window, group, kind] {
    QJsonObject result{{u"expanded"_s, group->viewModel().isWindowExpanded()}};
    // With no row the report holds just "expanded" and "foldVoice", and the missing keys read as
    // empty on the other side.
    if (UbwConnectGroupExpandedWidget* expanded = group->expandedView(); !expanded->rows().isEmpty()) {
      UbwConnectGroupRowWidget* row = expanded->rows().first();
      result.insert(u"header"_s, rectOf(row->header(), &window));
      result.insert(u"title"_s, row->header()->titleLabel()->text());
      result.insert(u"risk"_s, rectOf(row->riskLine(), &window));
      result.insert(u"permission"_s, rectOf(row->permissionLine(), &window));
      result.insert(u"browsing"_s, rectOf(row->browsingLine(), &window));
      // rectOf() accepts a null line but text() does not, so the text is asked for only when the
      // row has a browsing line. The transfer line below is guarded likewise.
      if (row->browsingLine() != nullptr) result.insert(u"browsingText"_s, row->browsingLine()->text());
      result.insert(u"transfer"_s, rectOf(row->transferLine(), &window));
      if (row->transferLine() != nullptr) {
        result.insert(u"transferText"_s, row->transferLine()->firstLine());
        result.insert(u"percent"_s, row->transferLine()->percent());
      }
      if (QScrollArea* records = row->records()) {
        const QList<UbwConnectGroupRecordLine*> lines = records->widget()->findChildren<UbwConnectGroupRecordLine*>();
        if (!lines.isEmpty()) {
          // The newest record under the pointer.
          QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
          // sendEvent() delivers at once and leaves the event with the caller, so an event on the
          // stack will do, and isHovered is up to date when it is read below. No real pointer has
          // to move.
          QCoreApplication::sendEvent(lines.first(), &enter);
          result.insert(u"record"_s, rectOf(lines.first(), &window));
          result.insert(u"recordText"_s, lines.first()->text());
          result.insert(u"recordHovered"_s, lines.first()->record()->isHovered);
        }
      }
      const QWidget* handOver = row->header()->button(UbwConnectGroupHeaderOption::requestRemotePeer);
      result.insert(u"handOver"_s, rectOf(handOver, &window));
      result.insert(u"close"_s, rectOf(row->header()->button(UbwConnectGroupHeaderOption::close), &window));
    }
    result.insert(u"foldVoice"_s, group->foldView()->voiceShown());
    Q_UNUSED(kind)
    window.update();
    // Leaves time for the repaint with the hovered record before the report goes out. The result
    // is captured by value because the outer lambda has returned by then.
    QTimer::singleShot(200, &window, [result] {
      std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    });
  });
  return application.exec();
}
