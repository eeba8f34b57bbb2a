/*
 * Builds the companion agent's dialogs and its section in the setup page. The two progress dialogs
 * are bodies that listen to a state source and redraw themselves from each state, closing when one
 * carries shouldDismiss; they are opened without waiting for their end. The upgrade and
 * confirmation dialogs are coroutines instead, whose buttons pop a bool that the caller awaits.
 * The setup section shows either an install or an uninstall link and hands the clicks to
 * NabbitManager, whose installationChanged signal makes it choose again.
 */
#include "nabbit_dialogs.h"

#include <QtCore/QTimer>
#include <QtCore/QTimerEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "l10n.h"
#include "nabbit_manager.h"
#include "setup_sections.h"
#include "pexa_router.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "router_dialog.h"
#include "text/pexa_link.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A body is built before it is placed in a dialog, so there may be no PexaTheme above it yet; the
// current theme serves until there is.
const PexaThemeExtension& themeOf(const QWidget* widget) {
  if (PexaTheme::maybeOf(widget) != nullptr) return PexaThemeFunction::theme(widget);
  return PexaThemeFunction::currentTheme();
}

// Plain text format keeps a translated text that contains angle brackets from being read as rich
// text.
QLabel* textLabel(const QString& text, int pixelSize, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

// HexArgb keeps the colour's alpha: opaque black becomes "#ff000000". The call replaces the
// label's whole style sheet, which does no harm to the font, since textLabel() sets that through
// setFont().
void setColor(QLabel* label, const QColor& color) {
  label->setStyleSheet(u"color: %1;"_s.arg(color.name(QColor::HexArgb)));
}

// The pill with its diagonal gradient and the banner text.
class NabbitBanner final : public QWidget {
 public:
  explicit NabbitBanner(QWidget* parent) : QWidget(parent) {
    setFixedHeight(36);
    // The accessible name is also the text that paintEvent() draws, so the two cannot differ. It
    // is read once, when the banner is made.
    setAccessibleName(l10n().nabbitBannerText());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& theme = themeOf(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, theme.primaryLight);
    gradient.setColorAt(1, theme.primary.lighter(140));
    QPainterPath pill;
    // Half the height as radius makes the ends full half circles: 18 for the fixed height of 36.
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(pill, gradient);
    painter.setPen(theme.text1);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, accessibleName());
  }
};

}  // namespace

NabbitProgressBar::NabbitProgressBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(6);
  setMinimumWidth(200);
  setValue(0);
}

// A number gives a still bar filled to that percentage; nullopt gives a band that runs along the
// track for work of unknown length. Numbers are clamped, so 140 is drawn as 100 and -5 as 0.
void NabbitProgressBar::setValue(std::optional<int> value) {
  if (value) value = std::clamp(*value, 0, 100);
  _value = value;
  // A zero _timer means that none runs. Asking for the band twice therefore starts one timer, and
  // the first number after it stops that timer.
  if (!_value && _timer == 0) _timer = startTimer(30);
  if (_value && _timer != 0) {
    killTimer(_timer);
    _timer = 0;
  }
  update();
}

void NabbitProgressBar::timerEvent(QTimerEvent* event) {
  if (event->timerId() != _timer) return;
  // One round is the width plus the band's third. At width 300 that is 400, so 100 ticks of 30 ms
  // take the band across in about 3 seconds. The lower bound of 1 avoids a division by zero while
  // the width is still 0.
  _offset = (_offset + 4) % std::max(1, width() + width() / 3);
  update();
}

void NabbitProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = themeOf(this);
  const qreal radius = height() / 2.0;
  QPainterPath track;
  track.addRoundedRect(QRectF(rect()), radius, radius);
  painter.fillPath(track, theme.fill2);
  // The fills below are plain rectangles; clipping to the track gives them its rounded ends.
  painter.setClipPath(track);
  if (_value) {
    // At width 200 a value of 25 fills 50 pixels.
    painter.fillRect(QRectF(0, 0, width() * *_value / 100.0, height()), theme.primary);
  } else {
    const int band = width() / 3;
    // Subtracting the band's width lets it enter from outside the left edge: at width 300 it
    // starts at -100 and has almost left at 296 before starting again.
    painter.fillRect(QRectF(_offset - band, 0, band, height()), theme.primary);
  }
}

QWidget* nabbitDialogPicture(QWidget* parent) {
  auto* picture = new QLabel(parent);
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(QPixmap(vn::platform::assetPath(u"assets/images/nabbit_download_icon.png"_s)));
  picture->setFixedHeight(96);
  return picture;
}

QWidget* nabbitBanner(QWidget* parent) { return new NabbitBanner(parent); }

// The model is read and connected here but not kept. The body has two ways out: the link hides the
// dialog and lets the work go on, while the cross calls the cancel function.
NabbitDownloadDialogBody::NabbitDownloadDialogBody(NabbitViewModel& model, std::function<void(QWidget*)> runInBackground,
                                                   std::function<void()> cancel, QWidget* parent)
    : QWidget(parent), _cancel(std::move(cancel)) {
  const AppLocalizations& texts = l10n();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 16, 24, 24);
  layout->setSpacing(12);

  auto* bar = new QHBoxLayout();
  bar->addStretch();
  PexaLink::Options link;
  link.title = texts.nabbitRunInBackground();
  link.fontSize = 12;
  QPointer<NabbitDownloadDialogBody> self(this);
  // The callback runs before the dialog is hidden, so it still receives a living body.
  link.onTap = [self, runInBackground] {
    if (!self) return;
    if (runInBackground) runInBackground(self);
    // Marks the dialog as closing, so a later state with shouldDismiss does not hide it a second
    // time.
    self->_closing = true;
    PexaRouter::hideDialog(self);
  };
  auto* background = new PexaLink(std::move(link), this);
  background->setAccessibleName(texts.nabbitRunInBackground());
  bar->addWidget(background);
  _close = new QPushButton(u"✕"_s, this);
  _close->setFlat(true);
  _close->setFixedSize(24, 24);
  _close->setAccessibleName(texts.close());
  // The click does not hide the dialog from here; the body goes when a state with shouldDismiss
  // arrives.
  connect(_close, &QPushButton::clicked, this, [this] {
    if (_cancel) _cancel();
  });
  bar->addWidget(_close);
  layout->addLayout(bar);

  layout->addWidget(nabbitDialogPicture(this));
  // The title has this one text for good; showState() merely shows it in the extractFailed phase
  // and hides it in the others.
  _title = textLabel(texts.nabbitExtractFailed(), 16, true, this);
  layout->addWidget(_title);
  _description = textLabel(QString(), 13, false, this);
  layout->addWidget(_description);
  _bar = new NabbitProgressBar(this);
  layout->addWidget(_bar);
  _row = new QWidget(this);
  auto* row = new QHBoxLayout(_row);
  row->setContentsMargins(0, 0, 0, 0);
  _percent = textLabel(QString(), 12, false, _row);
  _percent->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  _status = textLabel(QString(), 12, false, _row);
  _status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(_percent);
  row->addStretch();
  row->addWidget(_status);
  layout->addWidget(_row);
  layout->addSpacing(8);
  layout->addWidget(nabbitBanner(this));

  connect(&model, &NabbitViewModel::stateChanged, this, &NabbitDownloadDialogBody::showState);
  // Signals report changes alone, so a body opened in the middle of a download must draw the
  // present state itself. This comes last because showState() touches every widget made above.
  showState(model.state());
}

// Sets every part of the body from the state alone, so phases may arrive in any order, for example
// downloading again after a failure. The colours are set again each time too, which picks up the
// dialog's theme once the body is inside it.
void NabbitDownloadDialogBody::showState(const NabbitDownloadDialogState& state) {
  const AppLocalizations& texts = l10n();
  const PexaThemeExtension& theme = themeOf(this);
  using Phase = NabbitDownloadDialogPhase;
  // Extraction cannot be cancelled from this body, though the link to the background stays.
  _close->setVisible(state.phase != Phase::extracting);
  _title->setVisible(state.phase == Phase::extractFailed);
  setColor(_title, theme.text1);
  setColor(_description, theme.text2);
  setColor(_percent, theme.text2);
  switch (state.phase) {
    case Phase::downloading:
    case Phase::downloadFailed: _description->setText(texts.nabbitDownloadingDesc()); break;
    case Phase::extracting: _description->setText(texts.nabbitExtractingDesc()); break;
    case Phase::success: _description->setText(texts.nabbitExtractCompleted()); break;
    case Phase::extractFailed: _description->setText(QString()); break;
  }
  _description->setVisible(state.phase != Phase::extractFailed);
  // A failed download keeps the bar, the percentage and the downloading description; the status
  // text in the danger colour is what tells it apart.
  const bool counting = state.phase == Phase::downloading || state.phase == Phase::downloadFailed;
  _row->setVisible(counting);
  _bar->setVisible(state.phase != Phase::extractFailed);
  if (counting) {
    _bar->setValue(state.shownProgress());
    _percent->setText(QString::number(state.shownProgress()) + u"%"_s);
    const bool failed = state.phase == Phase::downloadFailed;
    _status->setText(failed ? texts.nabbitDownloadFailed() : texts.nabbitDownloading());
    setColor(_status, failed ? theme.danger : theme.text2);
  } else if (state.phase == Phase::extracting) {
    _bar->setValue(std::nullopt);
  } else {
    // Reached for success and for extractFailed. In the second the bar is hidden, but the number
    // is still needed to stop the band's timer left from extracting.
    _bar->setValue(100);
  }
  if (state.shouldDismiss && !_closing) {
    _closing = true;
    QPointer<NabbitDownloadDialogBody> self(this);
    // Hiding waits for the next turn of the event loop, because this may run inside the
    // constructor, before the body is in any dialog, or in the middle of the model's signal. The
    // pointer is checked again since the body may be gone by then.
    QTimer::singleShot(0, this, [self] {
      if (self) PexaRouter::hideDialog(self);
    });
  }
}

// Returns at once, with the dialog open on its own. Without a context nothing is built and neither
// callback is called.
void showNabbitDownloadProgressDialog(QWidget* context, NabbitViewModel& model,
                                      std::function<void(QWidget* dialog)> runInBackground, std::function<void()> cancel) {
  if (!context) return;
  RouterDialog::ModalDialogOptions options;
  // The cancel function is copied here and not moved, because closeCallback below needs it as
  // well.
  options.bodyWidget = new NabbitDownloadDialogBody(model, std::move(runInBackground), cancel);
  options.bodyPadding = QMargins();
  options.showCloseButton = false;
  options.showCancelBtn = false;
  options.showSureBtn = false;
  options.barrierDismissible = false;
  options.width = 420;
  options.closeCallback = [cancel](QWidget*) {
    if (cancel) cancel();
  };
  // The lambda captures nothing on purpose: it is a temporary that is gone after this statement,
  // while its parameters live in the coroutine's frame until the dialog ends. Nobody awaits the
  // task, so an exception has to be caught and logged inside it.
  [](QWidget* where, RouterDialog::ModalDialogOptions values) -> QCoro::Task<> {
    try {
      co_await RouterDialog::showModalDialog(where, std::move(values));
    } catch (const std::exception& error) {
      VnLogger::error(u"[nabbit_dialogs] [showNabbitDownloadProgressDialog] showModalDialog failed: "_s +
                      QString::fromUtf8(error.what()));
    }
  }(context, std::move(options));
}

// Gives true for "update now" and false for declining or closing, or nullopt when there is no
// context to show the dialog on. For a forced update the declining button is labelled as closing
// the app, yet the answer is the same false, so the caller has to look at isforce to know what it
// means.
QCoro::Task<std::optional<bool>> showNabbitUpgradeDialog(QWidget* context, VNPublish publish) {
  if (!context) co_return std::nullopt;
  const AppLocalizations& texts = l10n();
  const bool forced = publish.isforce;
  auto* body = new QWidget();
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(24, 8, 24, 24);
  layout->setSpacing(12);
  layout->addWidget(nabbitDialogPicture(body));
  QLabel* title = textLabel(forced ? texts.nabbitImportantUpdate() : texts.nabbitNewVersion(), 16, true, body);
  layout->addWidget(title);
  QLabel* content = textLabel(forced ? texts.nabbitUpdateForceContent() : texts.nabbitUpdateOptionalContent(), 13, false, body);
  layout->addWidget(content);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(16);
  buttons->addStretch();
  // The buttons and the close callback can fire late, so they hold the body through a pointer that
  // turns null when it is deleted.
  QPointer<QWidget> page(body);
  PexaButtonOptions decline;
  decline.text = forced ? texts.nabbitCloseApp() : texts.nabbitLater();
  decline.type = BtnType::general;
  decline.onTap = [page] {
    if (page) PexaRouter::pop(page, false, false);
  };
  auto* declineButton = new PexaButton(decline, body);
  declineButton->setAccessibleName(decline.text);
  PexaButtonOptions accept;
  accept.text = texts.updateNow();
  accept.type = BtnType::primary;
  accept.onTap = [page] {
    if (page) PexaRouter::pop(page, false, true);
  };
  auto* acceptButton = new PexaButton(accept, body);
  acceptButton->setAccessibleName(accept.text);
  buttons->addWidget(declineButton);
  buttons->addWidget(acceptButton);
  buttons->addStretch();
  layout->addLayout(buttons);
  const auto theme = [title, content] {
    setColor(title, themeOf(title).text1);
    setColor(content, themeOf(content).text2);
  };
  RouterDialog::ModalDialogOptions options;
  options.bodyWidget = body;
  options.footWidget = new QWidget();
  options.showCancelBtn = false;
  options.showSureBtn = false;
  options.barrierDismissible = false;
  options.width = 420;
  // The labels get their colours after the dialog is built, when they sit in its widget tree and
  // themeOf() can find a theme above them.
  options.onBuilt = [theme](QWidget*) { theme(); };
  options.closeCallback = [page](QWidget* dialog) { PexaRouter::pop(page ? page.data() : dialog, false, false); };
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(context, std::move(options));
  const QVariant answer = co_await std::move(showing);
  // An invalid answer, from a dialog that ended without a button, counts as declining.
  co_return answer.isValid() ? std::optional<bool>(answer.toBool()) : std::optional<bool>(false);
}

namespace {

// The uninstall progress dialog's body, drawn anew for each state.
class NabbitUninstallDialogBody final : public QWidget {
 public:
  NabbitUninstallDialogBody(NabbitUninstallStates& states, QWidget* parent = nullptr) : QWidget(parent) {
    const AppLocalizations& texts = l10n();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->setSpacing(12);
    auto* bar = new QHBoxLayout();
    bar->addStretch();
    PexaLink::Options link;
    link.title = texts.nabbitRunInBackground();
    link.fontSize = 12;
    QPointer<QWidget> self(this);
    link.onTap = [self] {
      if (self) PexaRouter::hideDialog(self);
    };
    auto* background = new PexaLink(std::move(link), this);
    background->setAccessibleName(texts.nabbitRunInBackground());
    bar->addWidget(background);
    layout->addLayout(bar);
    layout->addWidget(nabbitDialogPicture(this));
    _text = textLabel(texts.nabbitUninstallingTitle(), 14, false, this);
    layout->addWidget(_text);
    _bar = new NabbitProgressBar(this);
    _bar->setValue(std::nullopt);
    layout->addWidget(_bar);
    layout->addSpacing(8);
    layout->addWidget(nabbitBanner(this));
    // With the body as the connection's context, states that arrive after it is deleted are not
    // delivered to it.
    connect(&states, &NabbitUninstallStates::stateAdded, this, [this](const NabbitUninstallDialogState& state) { show(state); });
    // The body begins with the default uninstalling state and does not ask the source for a
    // current one, so states sent before it was opened are not shown.
    show(NabbitUninstallDialogState{});
  }

 private:
  void show(const NabbitUninstallDialogState& state) {
    const AppLocalizations& texts = l10n();
    const bool completed = state.phase == NabbitUninstallPhase::completed;
    _text->setText(completed ? texts.nabbitUninstallCompleted() : texts.nabbitUninstallingTitle());
    setColor(_text, themeOf(this).text1);
    _bar->setValue(completed ? std::optional<int>(100) : std::nullopt);
    if (state.shouldDismiss && !_closing) {
      _closing = true;
      QPointer<QWidget> self(this);
      // Deferred as in the download body, so the dialog is not taken down while the signal that
      // asked for it is still being delivered.
      QTimer::singleShot(0, this, [self] {
        if (self) PexaRouter::hideDialog(self);
      });
    }
  }

  QLabel* _text = nullptr;
  NabbitProgressBar* _bar = nullptr;
  bool _closing = false;
};

}  // namespace

// Unlike the upgrade dialog, an end without an answer gives nullopt here, the same as a missing
// context, and false stands for an explicit cancel. Callers should go on only with a true value.
QCoro::Task<std::optional<bool>> showNabbitUninstallConfirmDialog(QWidget* context) {
  if (!context) co_return std::nullopt;
  const AppLocalizations& texts = l10n();
  RouterDialog::ModalDialogOptions options;
  options.title = texts.nabbitUninstallConfirmTitle();
  options.content = texts.nabbitUninstallConfirmContent();
  options.showCloseButton = true;
  options.cancelText = texts.cancel();
  options.sureText = texts.confirm();
  options.barrierDismissible = false;
  options.cancelCallback = [](QWidget* dialog) { PexaRouter::pop(dialog, false, false); };
  options.sureCallback = [](QWidget* dialog) { PexaRouter::pop(dialog, false, true); };
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(context, std::move(options));
  const QVariant answer = co_await std::move(showing);
  co_return answer.isValid() ? std::optional<bool>(answer.toBool()) : std::nullopt;
}

// Open it before the uninstall sends its first state, since the body follows the signal alone.
// Like the download dialog it runs unawaited and logs its own failures.
void showNabbitUninstallProgressDialog(QWidget* context, NabbitUninstallStates& states) {
  if (!context) return;
  RouterDialog::ModalDialogOptions options;
  options.bodyWidget = new NabbitUninstallDialogBody(states);
  options.bodyPadding = QMargins();
  options.showCloseButton = false;
  options.showCancelBtn = false;
  options.showSureBtn = false;
  options.barrierDismissible = false;
  options.width = 420;
  [](QWidget* where, RouterDialog::ModalDialogOptions values) -> QCoro::Task<> {
    try {
      co_await RouterDialog::showModalDialog(where, std::move(values));
    } catch (const std::exception& error) {
      VnLogger::error(u"[nabbit_dialogs] [showNabbitUninstallProgressDialog] showModalDialog failed: "_s +
                      QString::fromUtf8(error.what()));
    }
  }(context, std::move(options));
}

// For a place where the agent is known to be installed: the check gives true and the install
// action is empty, so the uninstall link is the one shown.
NabbitUninstallWidget::NabbitUninstallWidget(std::function<void(QWidget* context)> onUninstall, QWidget* parent)
    : NabbitUninstallWidget([] { return true; }, {}, std::move(onUninstall), parent) {}

// The check is kept and asked again at each refresh, so it should be quick and must stay callable
// as long as the widget lives.
NabbitUninstallWidget::NabbitUninstallWidget(std::function<bool()> installed, std::function<void(QWidget* context)> onInstall,
                                             std::function<void(QWidget* context)> onUninstall, QWidget* parent)
    : QWidget(parent), _installed(std::move(installed)) {
  setObjectName(u"nabbitUninstallWidget"_s);
  const AppLocalizations& texts = l10n();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* row = new QHBoxLayout();
  QLabel* name = textLabel(texts.nabbit(), 14, false, this);
  name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(name);
  QPointer<QWidget> self(this);
  const auto link = [&](const QString& title, const QString& objectName, std::function<void(QWidget*)> action) {
    PexaLink::Options options;
    options.title = title;
    // The tap handler outlives this constructor, so it holds the widget pointer and the action by
    // value, although the helper around it captures by reference. An empty action makes the tap do
    // nothing.
    options.onTap = [self, action = std::move(action)] {
      if (self && action) action(self);
    };
    auto* made = new PexaLink(std::move(options), this);
    made->setObjectName(objectName);
    made->setAccessibleName(title);
    row->addWidget(made);
    return made;
  };
  _uninstall = link(texts.nabbitUninstall(), u"nabbitUninstallLink"_s, std::move(onUninstall));
  _install = link(texts.nabbitInstall(), u"nabbitInstallLink"_s, std::move(onInstall));
  row->addStretch();
  layout->addLayout(row);
  QLabel* banner = textLabel(texts.nabbitBannerText(), 12, false, this);
  banner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setColor(name, themeOf(this).text1);
  setColor(banner, themeOf(this).text2);
  layout->addWidget(banner);
  // Must follow both link() calls, because refresh() uses both pointers without checking them.
  refresh();
}

void NabbitUninstallWidget::refresh() {
  // With no check given the agent counts as installed. Exactly one of the two links is made
  // visible.
  const bool installed = !_installed || _installed();
  _uninstall->setVisible(installed);
  _install->setVisible(!installed);
}

void NabbitUninstallWidget::showEvent(QShowEvent* event) {
  // The agent may have been installed or removed while the section was hidden, so the links are
  // chosen again before it appears.
  refresh();
  QWidget::showEvent(event);
}

// Registers the builder under the section's name; the widget itself is made when the builder is
// called with a parent.
void installNabbitSetupSections() {
  SetupSections::setBuilder(u"NabbitUninstallWidget"_s, [](const SetupSectionContext&, QWidget* parent) -> QWidget* {
    // Capturing this reference by reference binds the lambdas to the manager object itself, so
    // they stay valid after the builder returns, as long as the manager lives.
    NabbitManager& manager = NabbitManager::share();
    auto* section = new NabbitUninstallWidget(
        [&manager] { return manager.checkNabbitInstalled(); },
        [&manager](QWidget* context) {
          // The task is not awaited: the click returns at once and the installation goes on by
          // itself. Uninstalling below works the same way.
          QCoro::Task<> installing = manager.checkAndRunNabbit(context);
          Q_UNUSED(installing)
        },
        [&manager](QWidget* context) {
          QCoro::Task<> uninstalling = manager.checkUninstallNabbit(context);
          Q_UNUSED(uninstalling)
        },
        parent);
    // Keeps a visible section right when the installation changes elsewhere. The connection ends
    // with the section, so sections built again and again do not pile up on the manager.
    QObject::connect(&manager, &NabbitManager::installationChanged, section, &NabbitUninstallWidget::refresh);
    return section;
  });
}
