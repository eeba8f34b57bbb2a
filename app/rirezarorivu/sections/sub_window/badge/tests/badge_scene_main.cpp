// badge-scene: the notice window parts as the screen test photographs them, 400 wide, in English.
// VN_BADGE_SCENE_STATE is "light" or "dark" for the parts, "notice-light" or "notice-dark" for the
// device-list control notice, "attention-light" or "attention-dark" for the attention notice,
// "ad-light" or "ad-dark" for the ad pop-up with a picture of the app's assets. Shows a title bar with "Collapse", the risk line, the
// permission line with keyboard and mouse unchecked and the other two disabled, and a button row
// whose right countdown stands at 42 seconds. Prints each part's window-relative rectangle and
// the texts shown as one JSON line.

#include <QtCore/QCborMap>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <memory>

#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "hover/pexa_icon_button.h"
#include "image/pexa_image.h"
#include "ubw_ad_window_widget.h"
#include "ubw_badge_dl_control.h"
#include "ubw_badge_lines.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_title_bar_badge_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// mapTo() walks up the parent chain, so window must be an ancestor of widget. The result is in
// window pixels and can be laid straight over a picture of the window.
QJsonObject rectOf(const QWidget* widget, const QWidget* window) {
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  return {{u"x"_s, area.x()}, {u"y"_s, area.y()}, {u"w"_s, area.width()}, {u"h"_s, area.height()}};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // With the variable unset the text is empty, no branch below matches, and the scene shows the
  // parts in the light theme.
  const QString state = qEnvironmentVariable("VN_BADGE_SCENE_STATE");
  const bool dark = state.endsWith(u"dark"_s);
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Must be in place before the widgets are built, so that the countdown runs on this clock. It
  // moves by advance() and not with real time, which keeps the label the same however slowly the
  // scene starts.
  vn::toolkit::ScopedTimeSource clockScope(clock);
  // Fixes the language for the texts the screen test compares word for word, whatever the
  // machine's own locale is.
  LocalizationScope english(vn::l10n::Locale(u"en"));
  QWidget window;
  window.setWindowTitle(u"vn-badge-scene"_s);
  window.setFixedSize(400, 260);
  auto* theme = new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                              dark ? PexaThemeMode::dark : PexaThemeMode::light, true);
  Q_UNUSED(theme)
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  // The screen test measures ink against these same two colours in the parts scene, so a change
  // here needs the same change there.
  palette.setColor(QPalette::Window, dark ? QColor(0xFF232324) : QColor(Qt::white));
  window.setPalette(palette);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  if (state.startsWith(u"ad-"_s)) {
    auto* ad = new UbwAdWindowWidget(
        QCborMap{{u"rootType"_s, u"advertising"_s}, {u"keyCode"_s, u"Advertising"_s},
                 {u"picUrl"_s, u"assets/images/login_image.png"_s}, {u"mediaId"_s, 12}},
        0, &window);
    layout->addWidget(ad);
    // Replaces the 400 x 260 set above; the screen test checks the picture for exactly this size.
    window.setFixedSize(440, 240);
    window.show();
    // The delay leaves the event loop time to show, lay out and load before the rectangles are
    // read; read straight after show(), they could still be unfinished. Passing window as context
    // drops the timer if the window goes first.
    QTimer::singleShot(300, &window, [&window, ad] {
      QJsonObject result;
      result.insert(u"picture"_s, rectOf(ad->picture(), &window));
      result.insert(u"close"_s, rectOf(ad->closeMark(), &window));
      // Reported apart from the rectangle, because a picture that failed to load can still have
      // the right place and size.
      result.insert(u"shown"_s, ad->picture()->phase() == PexaImage::Phase::shown);
      std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
      // The program goes on running after the report, and output to a pipe is buffered, so without
      // the flush a reader could wait for the line in vain.
      std::fflush(stdout);
    });
    return application.exec();
  }
  if (state.startsWith(u"notice"_s) || state.startsWith(u"attention"_s)) {
    QWidget* notice = nullptr;
    if (state.startsWith(u"notice"_s)) {
      // A QDateTime built without a zone is local time, so a notice that formats in local time
      // shows 14:07:09 in whichever zone the scene runs.
      const qint64 started = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)).toSecsSinceEpoch();
      QCborMap control{{u"peername"_s, u"Ann"_s}, {u"plugin"_s, u"desktop"_s}, {u"os"_s, u"Windows"_s},
                       {u"time"_s, started}};
      notice = new UbwBadgeDLControlWidget(
          QCborMap{{u"keyCode"_s, u"deviceListControl_3"_s}, {u"index"_s, 3}, {u"controlModel"_s, control}}, 0, &window);
      window.setFixedSize(400, 174);
    } else {
      notice = new UbwBadgeAttentionWidget(&window);
      window.setFixedSize(400, 80);
    }
    notice->setObjectName(u"notice"_s);
    layout->addWidget(notice);
    window.show();
    QTimer::singleShot(300, &window, [&window, notice] {
      QJsonObject result;
      result.insert(u"notice"_s, rectOf(notice, &window));
      // The two notices report different keys: message and time for the device-list one, title for
      // the other. The cast picks the set from the widget's real type.
      if (auto* dl = qobject_cast<UbwBadgeDLControlWidget*>(notice)) {
        result.insert(u"message"_s, dl->messageText());
        result.insert(u"time"_s, dl->timeText());
      } else if (auto* attention = qobject_cast<UbwBadgeAttentionWidget*>(notice)) {
        result.insert(u"title"_s, attention->titleText());
      }
      std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
      std::fflush(stdout);
    });
    return application.exec();
  }
  auto* bar = new UbwTitleBarBadgeWidget({.showClose = false, .title = u"New device notification"_s}, &window);
  // The object names become the keys of the report, and the screen test looks the parts up by
  // them.
  bar->setObjectName(u"titleBar"_s);
  auto* barInset = new QVBoxLayout;
  barInset->setContentsMargins(16, 0, 16, 0);
  barInset->addWidget(bar);
  layout->addLayout(barInset);
  auto* risk = new UbwConnectGroupBadgeRiskWidget(std::nullopt, &window);
  risk->setObjectName(u"riskLine"_s);
  auto* inset = new QVBoxLayout;
  inset->setContentsMargins(16, 0, 16, 0);
  inset->setSpacing(8);
  inset->addWidget(risk);
  auto* boxes = new UbwCheckBoxBadgeWidget({.clipDisabled = true, .fileDisabled = true}, &window);
  boxes->setObjectName(u"permissionLine"_s);
  inset->addWidget(boxes);
  layout->addLayout(inset);
  // The stretch takes up the spare height and pushes the button row to the bottom edge, so parts
  // that grow too tall show up there as a cut row.
  layout->addStretch(1);
  auto* buttons = new UbwBottomBtnBadgeWidget(
      {.leftText = u"Accept"_s, .rightText = u"Reject"_s, .rightCountdown = true, .rightSeconds = 60}, &window);
  buttons->setObjectName(u"buttonRow"_s);
  layout->addWidget(buttons);
  // Comes after the row is built, so the countdown has started: 60 s less 18,000 ms leaves the 42
  // s on the label.
  clock->advance(18'000);
  window.show();
  // Capturing by reference holds because these locals of main live until exec() returns.
  QTimer::singleShot(300, &window, [&] {
    QJsonObject result;
    for (const QWidget* part : {static_cast<QWidget*>(bar), static_cast<QWidget*>(risk), static_cast<QWidget*>(boxes),
                                static_cast<QWidget*>(buttons)}) {
      result.insert(part->objectName(), rectOf(part, &window));
    }
    result.insert(u"title"_s, bar->titleText());
    result.insert(u"risk"_s, risk->text());
    result.insert(u"right"_s, buttons->rightLabel());
    std::fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
