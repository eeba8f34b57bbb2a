// The about page's firmware upgrade: the version check, the download and hand-over to the box,
// the progress poll and the views that take the details' place while it runs.
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <stdexcept>
#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "toast/pexa_toast.h"
#include "ubw_badge_w8_float_widget.h"
#include "uikit_w8.h"
#include "vn_logger.h"
#include "w8_desktop_vm.h"
#include "w8_dev_info.h"
#include "w8_float_services.h"
#include "w8_widget_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBackGlyph = 59006;
const QString kFailedPicture = u"assets/images/w8_upgrade_failed.png"_s;

W8FloatServices& upgradeServices() { return W8FloatServices::instance(); }
UikitW8& box() { return w8Instance(); }

// Runs a task nobody awaits. Task and name are parameters, so the coroutine's frame owns them
// until the end, and a standard exception is logged here since no caller is left to receive it.
void detachUpgrade(QCoro::Task<> task, QString where) {
  [](QCoro::Task<> run, QString place) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::error(u"[w8_about_page_widget] ["_s + place + u"] failed"_s, error);
    }
  }(std::move(task), std::move(where));
}

QLabel* upgradeLabel(const QString& text, QWidget* parent, int pixelSize, bool semiBold = false) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  if (semiBold) font.setWeight(QFont::DemiBold);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Both 0 and -1 stand for a window that does not exist.
bool namesWindow(int id) { return id != 0 && id != -1; }

}  // namespace

bool AboutPage::progressTimerActive() const { return _progressTimer != nullptr && _progressTimer->isActive(); }

QWidget* AboutPage::shownView() const { return _upgradeView ? _upgradeView.data() : _details; }

QString AboutPage::offeredVersion() const { return _offeredVersion; }

// Picks the view from three pieces of state, then replaces the old view with a new one. It has to
// run after every change of _processType, _progress or _showInfoDuringUpgrade, as the views do not
// update themselves.
void AboutPage::buildUpgradeView() {
  W8DesktopVM& vm = W8DesktopVM::share();
  std::optional<UpgradeProcessType> view;
  // Set when the user goes back from the progress view. While it holds, the rebuilds made by each
  // progress answer leave the details in place; checkW8Version clears it.
  if (_showInfoDuringUpgrade) {
    view = UpgradeProcessType::upgradeUnStart;
  } else if (!vm.upgrading || _processType == UpgradeProcessType::upgrading) {
    view = _processType;
  } else {
    // An upgrade that an earlier about page started is still running: its progress, polled here.
    view = UpgradeProcessType::upgrading;
    // Lets the adoption happen once per page. Each progress answer rebuilds the view and comes
    // through here again, and without the guard every one would start a further query.
    if (!_adoptedRunningUpgrade) {
      _adoptedRunningUpgrade = true;
      // This page has made no version check of its own yet, so the known version fills in for the
      // success view's text.
      if (_offeredVersion.isEmpty()) _offeredVersion = _devInfo.hwVersion;
      // One query at once, then this page's own timer; a failed query stops the timer again.
      startProgressTimer();
      QTimer::singleShot(0, this, [this] { detachUpgrade(upgradeProgressTick(), u"upgradeProgressTimer"_s); });
    }
  }
  // Deleting also clears the guarded pointer, so shownView falls back to the details until a new
  // view is stored below. Deleting null does nothing.
  delete _upgradeView.data();
  if (*view == UpgradeProcessType::upgradeUnStart) {
    _details->show();
    return;
  }
  _details->hide();
  QWidget* shown = makeUpgradeView(*view);
  shown->setGeometry(rect());
  shown->show();
  _upgradeView = shown;
}

// Makes the empty frame with its back button, as a child of the page. The caller supplies the
// layout and raises the button above it.
QWidget* AboutPage::viewFrame(std::function<void()> back) {
  auto* frame = new QWidget(this);
  auto* backButton = new QPushButton(frame);
  backButton->setObjectName(u"w8UpgradeBack"_s);
  backButton->setAccessibleName(u"back"_s);
  backButton->setFlat(true);
  backButton->setCursor(Qt::PointingHandCursor);
  backButton->setGeometry(0, 0, 30, 30);
  backButton->setStyleSheet(u"QPushButton { border: none; background: transparent; }"_s);
  // In the text colour the window took from the theme, as the details' texts.
  auto* arrow = new GlyphIcon(
      {.icon = PexaIconData(kBackGlyph), .size = 16, .color = palette().color(QPalette::WindowText)}, backButton);
  // The icon lies on top of the button and would otherwise take the clicks meant for it.
  arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Centres the 16 pixel icon in the 30 pixel button: (30 - 16) / 2 = 7.
  arrow->move(7, 7);
  connect(backButton, &QPushButton::clicked, this, [this, back = std::move(back)] { goBack(back); });
  return frame;
}

// Taken by value because the action rebuilds the view and so deletes the button whose connection
// holds the stored function; the running copy has to outlive that.
void AboutPage::goBack(std::function<void()> action) {
  action();
  upgradeServices().track(u"W0.8悬浮球_关于_查看版本_返回"_s, QString());
}

// Builds one view and returns it hidden, for buildUpgradeView to size and show. The column is made
// before the frame is known, so every case must set frame, or the common tail would work on null.
QWidget* AboutPage::makeUpgradeView(UpgradeProcessType type) {
  const AppLocalizations& texts = getLocalizations(this);
  auto toDetails = [this] {
    _processType = UpgradeProcessType::upgradeUnStart;
    buildUpgradeView();
  };
  QWidget* frame = nullptr;
  auto* column = new QVBoxLayout();
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  switch (type) {
    case UpgradeProcessType::upgradeReadying: {
      frame = viewFrame(toDetails);
      frame->setObjectName(u"w8UpgradeOffer"_s);
      auto* scroll = new QScrollArea(frame);
      scroll->setObjectName(u"w8UpgradeMemoArea"_s);
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setWidgetResizable(true);
      scroll->setMaximumHeight(102);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // The notes sit on the page's own panel.
      QPalette clear = scroll->palette();
      clear.setColor(QPalette::Window, Qt::transparent);
      clear.setColor(QPalette::Base, Qt::transparent);
      scroll->setPalette(clear);
      scroll->setAutoFillBackground(false);
      scroll->viewport()->setAutoFillBackground(false);
      auto* memo = upgradeLabel(_upgradeMgr->info().memo, scroll, 14);
      memo->setObjectName(u"w8UpgradeMemo"_s);
      memo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      memo->setWordWrap(true);
      memo->setContentsMargins(20, 2, 20, 20);
      memo->setAutoFillBackground(false);
      scroll->setWidget(memo);
      auto* now = new QPushButton(texts.w8UpgradeNow(), frame);
      now->setObjectName(u"w8UpgradeNow"_s);
      now->setFixedSize(120, 32);
      now->setCursor(Qt::PointingHandCursor);
      now->setStyleSheet(u"QPushButton { background: #F04848; color: white; border: none; border-radius: 4px;"
                         u" font-size: 14px; } QPushButton:pressed { background: #D83C3C; }"_s);
      connect(now, &QPushButton::clicked, this, [this] { detachUpgrade(startUpgrade(), u"startUpgrade"_s); });
      column->addSpacing(30);
      column->addWidget(scroll, 1);
      column->addSpacing(4);
      column->addWidget(now, 0, Qt::AlignHCenter);
      column->addStretch(0);
      column->addSpacing(12);
      break;
    }
    case UpgradeProcessType::upgrading: {
      // Changes just what is shown: _processType stays at upgrading and the timer keeps polling.
      frame = viewFrame([this] {
        _showInfoDuringUpgrade = true;
        buildUpgradeView();
      });
      frame->setObjectName(u"w8UpgradeProgress"_s);
      // The number is fixed when the label is built, so a new _progress shows up through a
      // rebuild.
      auto* percent = upgradeLabel(QString::number(_progress) + u"%"_s, frame, 28, true);
      percent->setObjectName(u"w8UpgradePercent"_s);
      auto* what = upgradeLabel(texts.w8Downloading(), frame, 12);
      column->addStretch(1);
      column->addSpacing(20);
      column->addWidget(percent);
      column->addSpacing(4);
      column->addWidget(what);
      column->addStretch(1);
      break;
    }
    case UpgradeProcessType::upgradeSuccess: {
      // Leaving the success view takes the offered version over as the installed one and announces
      // it, so the details can show it without asking the box again. When the box was up to date
      // already, the value stays the same.
      frame = viewFrame([this] {
        _processType = UpgradeProcessType::upgradeUnStart;
        _devInfo.hwVersion = _offeredVersion;
        Q_EMIT _devInfo.changed();
        buildUpgradeView();
      });
      frame->setObjectName(u"w8UpgradeSuccess"_s);
      auto* latest = upgradeLabel(texts.w8LastNewVersion(), frame, 14, true);
      auto* version = upgradeLabel(_offeredVersion, frame, 12);
      version->setObjectName(u"w8UpgradeVersion"_s);
      column->addStretch(1);
      column->addSpacing(30);
      column->addWidget(latest);
      column->addSpacing(4);
      column->addWidget(version);
      column->addStretch(1);
      break;
    }
    case UpgradeProcessType::upgradeFailed:
    // Grouped here to complete the switch; buildUpgradeView shows the details for this type and
    // returns before it would call this method.
    case UpgradeProcessType::upgradeUnStart: {
      frame = viewFrame(toDetails);
      frame->setObjectName(u"w8UpgradeFailed"_s);
      auto* picture = new QLabel(frame);
      picture->setObjectName(u"w8UpgradeFailedPicture"_s);
      picture->setFixedSize(64, 64);
      picture->setScaledContents(true);
      picture->setPixmap(QPixmap(vn::platform::assetPath(kFailedPicture)));
      auto* failed = upgradeLabel(texts.w8UpgrdeFailed(), frame, 16);
      auto* notNow = new QPushButton(texts.w8UnUpgrde(), frame);
      notNow->setObjectName(u"w8UnUpgrde"_s);
      notNow->setFlat(true);
      notNow->setCursor(Qt::PointingHandCursor);
      notNow->setStyleSheet(u"QPushButton { border: none; background: transparent; color: #3773F5; font-size: 12px; }"_s);
      connect(notNow, &QPushButton::clicked, this, [this, toDetails] {
        toDetails();
        upgradeServices().track(u"W0.8悬浮球_关于_查看版本_暂不升级"_s, QString());
      });
      column->addSpacing(8);
      column->addWidget(picture, 0, Qt::AlignHCenter);
      column->addWidget(failed);
      column->addSpacing(22);
      column->addWidget(notNow, 0, Qt::AlignHCenter);
      column->addStretch(1);
      break;
    }
  }
  frame->setLayout(column);
  // The back button stays over the column.
  frame->findChild<QPushButton*>(u"w8UpgradeBack"_s)->raise();
  return frame;
}

// Ends in one of four ways: a notice when the request failed, the up-to-date view, the offer, or
// the progress of an upgrade this page is already running.
QCoro::Task<> AboutPage::checkW8Version() {
  // Expires together with the page. Every resume after an await checks it before touching a
  // member, since the page may have been closed in the meantime.
  std::weak_ptr<bool> alive = _alive;
  try {
    _showInfoDuringUpgrade = false;
    upgradeServices().track(u"W0.8悬浮球_关于_查看版本"_s, QString());
    auto check = _upgradeMgr->checkVersion(W8DevInfo::share().hwVersion);
    const bool ok = co_await std::move(check);
    if (alive.expired()) co_return;
    // False alone can also mean that there is nothing to offer, so the manager is asked whether
    // the request itself failed.
    if (!ok && _upgradeMgr->lastRequestFailed()) {
      // No answer is no proof that the box is up to date: say so and stay on the details.
      PexaToastOptions options;
      options.position = ToastPosition::center;
      PexaToast::showToast(this, getLocalizations(this).networkAnomaly(), std::move(options));
      buildUpgradeView();
      co_return;
    }
    if (ok) {
      _offeredVersion = _upgradeMgr->info().versionno;
      // Compared for equality as text: a match leads to the up-to-date view, any difference to the
      // offer.
      const bool newer = _offeredVersion != _devInfo.hwVersion;
      if (!newer) {
        // The success view doubles as the up-to-date message, as both show the latest version.
        _processType = UpgradeProcessType::upgradeSuccess;
      } else if (_processType != UpgradeProcessType::upgrading) {
        _processType = UpgradeProcessType::upgradeReadying;
      }
    } else {
      _offeredVersion = W8DevInfo::share().hwVersion;
      _processType = UpgradeProcessType::upgradeSuccess;
      // Must be cleared before the rebuild: with the flag set and _processType at upgradeSuccess,
      // buildUpgradeView would take it for a running upgrade and show progress.
      W8DesktopVM::share().upgrading = false;
    }
    buildUpgradeView();
  } catch (const std::exception& error) {
    VnLogger::error(u"[w8_about_page_widget] [checkW8Version] error: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> AboutPage::startUpgrade() {
  // A second click on the button returns here, because the type is set below before the first
  // await.
  if (_processType == UpgradeProcessType::upgrading) co_return;
  std::weak_ptr<bool> alive = _alive;
  upgradeServices().track(u"W0.8悬浮球_关于_查看版本_立即升级"_s, QString());
  W8DesktopVM& vm = W8DesktopVM::share();
  try {
    _processType = UpgradeProcessType::upgrading;
    // Kept outside the page, so an about page opened later can pick up the running upgrade.
    vm.upgrading = true;
    // The percentage is split into fixed marks, 5 at the start, 15 after the download and 25 after
    // the hand-over, with the remaining 75 following the steps the box reports.
    _progress = 5;
    buildUpgradeView();
    const W8UpgradeInfo info = _upgradeMgr->info();
    // Thrown to reach the catch below, which switches to the failed view like any other error.
    if (info.downloadurl.isEmpty()) throw std::runtime_error("Download URL is not available");
    auto download = upgradeServices().downloadFirmware(info.downloadurl, info.md5, info.versionno);
    const QString path = co_await std::move(download);
    if (alive.expired()) co_return;
    // An empty path is the download's sign of failure.
    if (path.isEmpty()) {
      failUpgrade();
      co_return;
    }
    _progress = 15;
    buildUpgradeView();
    auto hand = box().reqUpgradeFirmware(path);
    const int answer = co_await std::move(hand);
    if (alive.expired()) co_return;
    // Any answer other than 1 counts as a refusal by the box.
    if (answer != 1) {
      failUpgrade();
      co_return;
    }
    VnLogger::debug(
        u"[w8_about_page_widget] [_startUpgradeProgressMonitoring] W0.8 upgrade data sent successfully! Waiting for other handling..."_s);
    _progress = 25;
    buildUpgradeView();
    // Polling starts once the box has accepted the firmware; before that there is no progress to
    // ask for.
    startProgressTimer();
  } catch (const std::exception& error) {
    VnLogger::debug(u"[w8_about_page_widget] [startUpgrade] "_s + QString::fromUtf8(error.what()));
    if (!alive.expired()) failUpgrade();
  }
}

// The shared flag is cleared before the rebuild, since buildUpgradeView would otherwise read it as
// an upgrade still running and show progress in place of the failure.
void AboutPage::failUpgrade() {
  _processType = UpgradeProcessType::upgradeFailed;
  W8DesktopVM::share().upgrading = false;
  buildUpgradeView();
}

void AboutPage::startProgressTimer() { _progressTimer->start(); }

// Asks the box once and returns the percentage to show, or -1 when the upgrade has failed. An
// answer that cannot be used is thrown, which upgradeProgressTick also turns into a failure.
QCoro::Task<int> AboutPage::handleUpgradeProgress() {
  std::weak_ptr<bool> alive = _alive;
  auto ask = box().getUpgradeProgress();
  const QList<int> answer = co_await std::move(ask);
  if (answer.size() < 2) throw std::runtime_error("no upgrade progress");
  const int done = answer.at(0);
  const int total = answer.at(1);
  // The box reports its own failure as -2 in both places.
  if (done == -2 && total == -2) co_return -1;
  // A total of 1 leaves no steps to count, and one of 0 or less none to reach: either is a box
  // that cannot finish, not one that is a quarter through for ever.
  if (total <= 1) throw std::runtime_error("the box reports no upgrade steps");
  // Maps the box's steps onto the last 75 percent, with total - 1 as the full count. For 3 of 16
  // this is 3 * 75 / 15 = 15, shown as 40; 15 of 16 gives 75, shown as 100.
  const int step = done * 75 / (total - 1);
  // The page's life is checked here, before the first member is written after the await.
  if (done > total || step > 75 || alive.expired()) {
    VnLogger::debug(u"[w8_about_page_widget] [handleUpgradeProgress] W0.8 get upgrade progress failed!"_s);
    co_return -1;
  }
  _progress = step + 25;
  buildUpgradeView();
  // Completion begins one step before the end. With a total of 16 a step is worth 5, so the mark
  // is 95, which is reached at 14: 14 * 75 / 15 + 25 = 95.
  if (_progress >= 100 - (75 / (total - 1))) {
    W8DesktopVM::share().upgrading = false;
    detachUpgrade(completeUpgradeProcess(), u"_completeUpgradeProcess"_s);
  }
  const int shown = step + 25;
  co_return shown;
}

// Handles one poll: 100 or more completes the upgrade, a negative result or an exception fails it,
// and values between wait for the next tick.
QCoro::Task<> AboutPage::upgradeProgressTick() {
  std::weak_ptr<bool> alive = _alive;
  try {
    auto query = handleUpgradeProgress();
    const int result = co_await std::move(query);
    if (alive.expired()) co_return;
    if (result >= 100) {
      // Stopped before the await, so no new tick starts while the windows are being hidden.
      _progressTimer->stop();
      auto complete = completeUpgradeProcess();
      co_await std::move(complete);
    } else if (result < 0) {
      _progressTimer->stop();
      failUpgrade();
    }
  } catch (const std::exception& error) {
    // After the page is gone its timer and state must not be touched, so the error is dropped.
    if (alive.expired()) co_return;
    _progressTimer->stop();
    VnLogger::error(u"[w8_about_page_widget] [upgradeProgressTimer] Upgrade progress check failed: "_s +
                    QString::fromUtf8(error.what()));
    failUpgrade();
  }
}

// Hides the badge, float and video windows, then switches to the success view. The hiding goes
// through the services alone and so carries on if the page is destroyed midway; the page's own
// state is changed just while it lives.
QCoro::Task<> AboutPage::completeUpgradeProcess() {
  std::weak_ptr<bool> alive = _alive;
  W8FloatServices& services = upgradeServices();
  auto askCircle = services.circleFloatWinId();
  const int circle = co_await std::move(askCircle);
  auto askFloat = services.attachWinId();
  const int floatWindow = co_await std::move(askFloat);
  auto askControl = services.controlWinId();
  const int control = co_await std::move(askControl);
  // All three ids are collected before the first window is hidden; those that name no window are
  // skipped.
  for (int id : {circle, floatWindow, control}) {
    if (!namesWindow(id)) continue;
    auto hide = services.hideAtOnce(id);
    co_await std::move(hide);
  }
  if (!alive.expired()) {
    _processType = UpgradeProcessType::upgradeSuccess;
    W8DesktopVM::share().upgrading = false;
    buildUpgradeView();
  }
  VnLogger::debug(
      u"[w8_about_page_widget] [_completeUpgradeProcess] W0.8 upgrade success! Waiting for w0.8 to be checked again and shown!"_s);
}
