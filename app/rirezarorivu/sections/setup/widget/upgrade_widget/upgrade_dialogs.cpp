/*
 * Builds the upgrade dialogs: the reminder, the download progress, the release notes and the
 * failure message. All share UpgradeDialogFrame, which covers the parent window with a dimmed
 * picture of itself and centres one card. The frame's constructor also records whose theme the
 * texts take, so it has to run before any text is made. installUpgradeDialogs() puts functions
 * that open these dialogs into UpgradeSetupServices, and the dialogs in turn reach the view model
 * through its instance. Leaving the application and tracking go through the replaceable
 * UpgradeDialogServices.
 */
#include "upgrade_dialogs.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "track_log.h"
#include "upgrade_setup_services.h"
#include "upgrade_setup_view_model.h"
#include "vn_client_utils.h"
#include "vn_logger.h"
#include "tray_manager_service.h"
#include "vn_rpc_helperclient_mgr.h"
#include "asset_paths.h"
#include "vn_upgrade_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Texts on the card take the card's colours: the theme of the window the dialog covers.
QPointer<QWidget>& themeSource() {
  // One slot for all dialogs: the frame opened last decides it. The QPointer turns null when that
  // widget is destroyed, and users then fall back to a widget of their own.
  static QPointer<QWidget> source;
  return source;
}

QLabel* textLine(const QString& text, int pixelSize, bool bold, QWidget* parent, bool primary = true) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  // Reads the theme once, when the line is made; nothing here recolours it if the theme changes
  // while the dialog is open.
  const PexaThemeExtension& palette = vn::kit::theme(themeSource() ? themeSource().data() : parent);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, primary ? palette.text1 : palette.text2);
  label->setPalette(colours);
  return label;
}

// The note lines under a bold heading, scrolling past 180.
QWidget* notesBody(const QString& heading, const QStringList& lines, QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* title = textLine(heading, 14, true, body);
  title->setObjectName(u"notesHeading"_s);
  layout->addWidget(title);
  auto* scroll = new QScrollArea(body);
  scroll->setObjectName(u"notesScroll"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  // Makes the column follow the width of the viewport, so long notes wrap. The horizontal scroll
  // bar is off, so anything wider could not be reached.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* column = new QWidget;
  auto* rows = new QVBoxLayout(column);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(4);
  for (const QString& line : lines) rows->addWidget(textLine(line, 13, false, column, false));
  // Takes up the spare height, so a few short notes stay at the top instead of spreading out.
  rows->addStretch(1);
  scroll->setWidget(column);
  scroll->viewport()->setAutoFillBackground(false);
  // Has to come after setWidget(), which turns background filling on for the widget it is given.
  // With both fills off, the card's own background shows through.
  column->setAutoFillBackground(false);
  scroll->setMaximumHeight(180);
  // Together with the maximum this fits the area to its text: notes 50 high get a minimum of 50,
  // while notes 400 high get 180 for both limits and scroll.
  scroll->setMinimumHeight(std::min(180, column->sizeHint().height()));
  layout->addWidget(scroll);
  return body;
}

// The 8-high bar with rounded ends, filled to the shown percentage.
class ProgressBar final : public QWidget {
 public:
  explicit ProgressBar(QWidget* parent) : QWidget(parent) { setFixedHeight(8); }
  void setPercent(int percent) {
    _percent = percent;
    update();
  }
  int percent() const { return _percent; }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const PexaThemeExtension& palette = vn::kit::theme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.border1);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
    // At zero only the empty track is drawn.
    if (_percent <= 0) return;
    QRectF filled(rect());
    // At 50 percent a track 200 wide is filled for 100. The value is not limited here, so the
    // caller has to keep it between 0 and 100.
    filled.setWidth(filled.width() * _percent / 100.0);
    painter.setBrush(QColor(0x37, 0x73, 0xF5));
    painter.drawRoundedRect(filled, 4, 4);
  }

 private:
  int _percent = 0;
};

QString productVersionHeading(const AppLocalizations& texts) {
  return VnClientUtils::getVornicAppName() + u" "_s + VNUpgradeMgr::share().appVersion().versionno + u" "_s +
         texts.newVersionDesc();
}

}  // namespace

// A scrim over the whole window with the card in its middle, as the kit's dialog pages look; the
// card sizes itself against the window it covers.
UpgradeDialogFrame::UpgradeDialogFrame(QWidget* context) : QDialog(context != nullptr ? context->window() : nullptr) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Opaque, with the window under it drawn dimmed: a see-through window is plain black where no
  // compositor blends it.
  setAttribute(Qt::WA_DeleteOnClose);
  // Closing also deletes the frame, so the code that opens a dialog does not delete it and must
  // not use a plain pointer to it afterwards.
  setModal(true);
  // Set before the derived constructors build their texts, which read it. A null context clears
  // the source left by an earlier dialog.
  themeSource() = context;
  if (QWidget* top = parentWidget()) {
    // Placed in global coordinates over the parent's content. This happens once, so the frame does
    // not follow a parent that is moved or resized later.
    setGeometry(QRect(top->mapToGlobal(QPoint()), top->size()));
  } else {
    resize(960, 640);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void UpgradeDialogFrame::setCard(PexaAlertDialog* card) {
  _card = card;
  // Relies on the layout created in the constructor being a QVBoxLayout. Each dialog calls this
  // once; a second card would be added below the first.
  static_cast<QVBoxLayout*>(layout())->addWidget(card, 0, Qt::AlignCenter);
}

void UpgradeDialogFrame::showEvent(QShowEvent* event) {
  // The picture is taken before the frame is first painted and stays as it is while the dialog is
  // open. With a hidden parent or none, _under stays null.
  if (QWidget* top = parentWidget(); top != nullptr && top->isVisible()) _under = top->grab();
  QDialog::showEvent(event);
}

void UpgradeDialogFrame::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (_under.isNull()) {
    // Without a picture the theme's background stands in, so the frame is still opaque.
    painter.fillRect(rect(), vn::kit::theme(themeSource() ? themeSource().data() : this).bg2);
  } else {
    painter.drawPixmap(rect(), _under);
  }
  // Black at 96 of 255, about 38 percent, dims whichever background was drawn.
  painter.fillRect(rect(), QColor(0, 0, 0, 96));
}

UpgradeRemindDialogWidget::UpgradeRemindDialogWidget(QWidget* context, std::function<void()> cancelCallback,
                                                     std::function<void()> updateCallback)
    : UpgradeDialogFrame(context) {
  setObjectName(u"upgradeRemindDialogWidget"_s);
  const AppLocalizations& texts = getLocalizations(context != nullptr ? context : this);
  PexaAlertDialog::Options options;
  options.context = context;
  options.title = VnClientUtils::getVornicAppName();
  options.isRouterMode = false;
  options.width = 480;
  options.bodyWidget = notesBody(productVersionHeading(texts), VNUpgradeMgr::share().appVersion().appLogs(), nullptr);
  options.cancelText = texts.cancel();
  options.sureText = texts.updateNow();
  // Shared by the cancel and close buttons, so both count as a refusal. The dialog is rejected
  // before the caller hears of it.
  const auto cancel = [this, cancelCallback] {
    reject();
    if (cancelCallback) cancelCallback();
  };
  options.closeCallback = cancel;
  options.cancelCallback = cancel;
  // The context may be destroyed while the reminder is open, so the confirm step holds it weakly.
  QPointer<QWidget> guarded(context);
  options.sureCallback = [this, guarded, updateCallback] {
    accept();
    if (UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance()) {
      // This dialog is already closing and cannot serve as the context of the update. The
      // application's own context is preferred, then the widget that asked for the reminder, which
      // may be null by now.
      QWidget* app = UpgradeSetupServices::get().appContext();
      QCoro::Task<> updating = vm->upgradePublishApp(app != nullptr ? app : guarded.data());
      Q_UNUSED(updating)
    }
    // Runs right after the update has been started, not when it is finished, and also when there
    // is no view model to start one.
    if (updateCallback) updateCallback();
  };
  setCard(new PexaAlertDialog(std::move(options), this));
}

DownloadProgressDialogWidget::DownloadProgressDialogWidget(QWidget* context) : UpgradeDialogFrame(context) {
  setObjectName(u"downloadProgressDialogWidget"_s);
  const AppLocalizations& texts = getLocalizations(context != nullptr ? context : this);
  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* logo = new QLabel(body);
  logo->setObjectName(u"upgradeLogo"_s);
  logo->setFixedSize(60, 60);
  logo->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/upgrade_logo.png"_s)).scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  row->addWidget(logo);
  auto* column = new QVBoxLayout;
  column->setSpacing(6);
  column->addWidget(textLine(VnClientUtils::getVornicAppName(), 14, true, body));
  // Left empty here; the refresh() at the end of the constructor writes the first text.
  _text = textLine(QString(), 13, false, body, false);
  _text->setObjectName(u"progressText"_s);
  column->addWidget(_text);
  auto* bar = new ProgressBar(body);
  bar->setObjectName(u"progressBar"_s);
  _bar = bar;
  column->addWidget(bar);
  row->addLayout(column, 1);

  PexaAlertDialog::Options options;
  options.context = context;
  options.title = texts.upgradeDownloadTil();
  // A window of its own: named for the window list and assistive tools, as its card is.
  setWindowTitle(options.title.value_or(QString()));
  options.isRouterMode = false;
  options.width = 420;
  options.bodyWidget = body;
  options.bodyPadding = QMargins(0, 4, 0, 28);
  // Without a footer the card has no confirm or cancel button, so closeCallback is the only one
  // set.
  options.showFooter = false;
  options.closeCallback = [this] {
    reject();
    const UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance();
    // Closing normally just hides the progress, and nothing here stops the transfer. When the view
    // model reports a version closure, closing the dialog leaves the application instead.
    if (vm != nullptr && vm->getIsVersionClosure()) {
      VnLogger::info(u"[download_progress_dialog_widget] [closeCallback] version closure exit"_s);
      if (UpgradeDialogServices::get().versionClosureExit) UpgradeDialogServices::get().versionClosureExit();
    }
  };
  setCard(new PexaAlertDialog(std::move(options), this));
  if (UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance()) {
    // Tied to this dialog, so the connection ends with it and a late signal cannot reach a deleted
    // one.
    connect(vm, &UpgradeSetupViewModel::changed, this, [this] { refresh(); });
  }
  // Shows the current progress at once. It needs _text and _bar, so it has to stay after they are
  // created.
  refresh();
}

// Shows four points less than the real progress and never less than zero: 3 gives 0, 50 gives 46
// and 100 gives 96.
int DownloadProgressDialogWidget::shownPercent(int progress) { return std::max(0, progress - 4); }

QString DownloadProgressDialogWidget::progressText() const { return _text->text(); }

void DownloadProgressDialogWidget::refresh() {
  const UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance();
  // Without a view model the progress counts as 0, so text and bar show an empty download.
  const int percent = shownPercent(vm != nullptr ? vm->downlodProgress() : 0);
  _text->setText(getLocalizations(this).upgradeDownloadProgress(QString::number(percent)));
  // The cast is unchecked and depends on the constructor having stored a ProgressBar in _bar.
  static_cast<ProgressBar*>(_bar)->setPercent(percent);
}

UpgradeDescriptionDialog::UpgradeDescriptionDialog(QWidget* context, const QStringList& appLogs)
    : UpgradeDialogFrame(context) {
  setObjectName(u"upgradeDescriptionDialog"_s);
  const AppLocalizations& texts = getLocalizations(context != nullptr ? context : this);
  PexaAlertDialog::Options options;
  options.context = context;
  options.title = texts.upgradeNewVersionTitle();
  options.isRouterMode = false;
  options.width = 480;
  // The notes come from the caller, unlike in the reminder, which reads them from the upgrade
  // manager.
  options.bodyWidget = notesBody(texts.updateInfo(), appLogs, nullptr);
  options.showCancelBtn = false;
  options.sureText = texts.close();
  options.sureCallback = [this] { accept(); };
  options.closeCallback = [this] { reject(); };
  setCard(new PexaAlertDialog(std::move(options), this));
}

// One shared set for the process, created with these defaults on first use; its slots can be
// replaced through the returned reference.
UpgradeDialogServices& UpgradeDialogServices::get() {
  static UpgradeDialogServices services{
      .versionClosureExit =
          [] {
            // The exit flag is set first, then the helper service is switched off, and only then
            // does leaving begin. exitApp() is a coroutine that is not awaited, so this returns
            // while the exit may still be under way.
            Global::isExitApp().setValue(true);
            VNRpcHelperclientMgr::share().setService(false);
            QCoro::Task<> leaving = TrayWindowManager::instance().exitApp(false);
            Q_UNUSED(leaving)
          },
      .track =
          [](QString page, QString action, QString value) {
            TrackLog::Event event;
            event.clientPage = std::move(page);
            event.action = std::move(action);
            event.value = std::move(value);
            TrackLog::sendDataAnalysisEvent(event);
          }};
  return services;
}

// Has to run before the view model wants to show a dialog, since it fills the slots used for that.
// The openers use open(), so they return while the dialog is still on screen. The dialog is
// deleted on closing, so a caller that keeps the returned pointer needs a guarded one.
void installUpgradeDialogs() {
  UpgradeSetupServices& services = UpgradeSetupServices::get();
  services.openRemindDialog = [](QWidget* context, std::function<void()> cancel, std::function<void()> update) -> QDialog* {
    auto* dialog = new UpgradeRemindDialogWidget(context, std::move(cancel), std::move(update));
    dialog->open();
    return dialog;
  };
  services.openProgressDialog = [](QWidget* context) -> QDialog* {
    auto* dialog = new DownloadProgressDialogWidget(context);
    dialog->open();
    return dialog;
  };
  services.openDescriptionDialog = [](QWidget* context, QStringList appLogs) -> QDialog* {
    auto* dialog = new UpgradeDescriptionDialog(context, appLogs);
    dialog->open();
    return dialog;
  };
  // Uses a bare frame instead of a class of its own, because the message has only a text and one
  // button.
  services.showDownloadFailed = [](QWidget* context, UpgradeFailure failure) {
    auto* dialog = new UpgradeDialogFrame(context);
    dialog->setObjectName(u"upgradeDownloadFailedDialog"_s);
    const AppLocalizations& texts = getLocalizations(context);
    PexaAlertDialog::Options options;
    options.context = context;
    // Only a failed transfer is a download that failed; every other step names itself.
    const bool transfer = failure == UpgradeFailure::network;
    options.title = transfer ? texts.upgradeDownloadFailedTitle() : texts.upgradeFailedTitle();
    // Reading the optional title is valid because the line above has just set it.
    dialog->setWindowTitle(*options.title);
    // There is no default branch: a new kind of failure needs its own case, or the card appears
    // without an explanation.
    switch (failure) {
      case UpgradeFailure::network: options.content = texts.upgradeDownloadFailed(); break;
      case UpgradeFailure::unavailable: options.content = texts.upgradePackageUnavailable(); break;
      case UpgradeFailure::verification: options.content = texts.upgradeVerifyFailed(); break;
      case UpgradeFailure::disk: options.content = texts.upgradeDiskFailed(); break;
      case UpgradeFailure::install: options.content = texts.upgradeInstallFailed(); break;
    }
    options.isRouterMode = false;
    // With close and cancel both hidden, confirm is the card's only button.
    options.showCloseButton = false;
    options.showCancelBtn = false;
    options.sureText = texts.confirm();
    options.sureCallback = [dialog] { dialog->accept(); };
    dialog->setCard(new PexaAlertDialog(std::move(options), dialog));
    dialog->open();
  };
}
