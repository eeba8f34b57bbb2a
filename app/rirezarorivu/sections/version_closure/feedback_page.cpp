/*
 * Builds the feedback card and runs what its primary button sets off. Closing goes through
 * finish(), which acts on the first call and drops later ones. The primary button runs
 * restartAndSwitch(), which copies the page's values, closes the page and then awaits the free
 * coroutine sendAndSwitch(): log upload, feedback form, half-second wait, switch and analytics
 * event, in that order. Upload, form and analytics go through hooks that services() puts together
 * afresh on each call, so the upload address hook must be installed before a page is built.
 */
#include "feedback_page.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <memory>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "client_features_store_manager.h"
#include "console_upload_type.h"
#include "exception_text.h"
#include "feedback_request.h"
#include "global.h"
#include "icon/glyph_icon.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "pexa_device_info.h"
#include "pexa_navigator.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "switch_version_view_model.h"
#include "time_source.h"
#include "track_log.h"
#include "upload_log_files_utils.h"
#include "user_agent_utils.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTitleHeight = 48;
constexpr int kCardPadding = 20;
// The card's 600 less the padding of 20 on both sides; it has to change with either of them.
constexpr int kFieldWidth = 560;
constexpr int kButtonHeight = 44;
const QString kAnalyticsPage = u"主界面"_s;
const QString kAnalyticsAction = u"切换版本_切换经典迩晴弹窗"_s;

// Holds the hooks as installed, empty ones included; one set is shared by all pages.
FeedbackPage::Services& installed() {
  static FeedbackPage::Services services;
  return services;
}

QCoro::Task<std::optional<QString>> uploadWithLogPackage(QCborMap params, int days) {
  auto uploading = UploadLogFilesUtils::uploadLogZipFile(std::move(params), days);
  const std::optional<ConsoleUploadData> data = co_await std::move(uploading);
  // A failed upload and a package without an address look the same to the caller.
  if (!data || !data->download_url) co_return std::nullopt;
  co_return *data->download_url;
}

QCoro::Task<> fireFeedback(QCborMap params) {
  auto sending = VNHttp::share().fire(std::make_shared<FeedbackRequest>(std::move(params)));
  // The reply is dropped, so a failure reaches the caller only as an exception.
  co_await std::move(sending);
}

QCoro::Task<QString> signedInAccountName() {
  const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  co_return account ? account->name() : QString();
}

// The hooks with the product's own defaults filled in.
FeedbackPage::Services services() {
  // A copy, so the defaults filled in below never reach the installed set and a hook cleared later
  // falls back again.
  FeedbackPage::Services s = installed();
  if (!s.logUploadApi) s.logUploadApi = [] { return ClientFeaturesStoreManager::share().clientFeatures().logUploadApi; };
  if (!s.uploadLogs) s.uploadLogs = uploadWithLogPackage;
  if (!s.sendFeedback) s.sendFeedback = fireFeedback;
  if (!s.accountName) s.accountName = signedInAccountName;
  if (!s.appVersion) s.appVersion = [] { return UserAgentUtils::getAppVersion(); };
  if (!s.systemVersion) s.systemVersion = [] { return PexaDeviceInfo::share().getDeviceVersion(); };
  if (!s.analytics) {
    s.analytics = [](const QString& page, const QString& action, const QString& value) {
      TrackLog::Event event;
      event.clientPage = page;
      event.action = action;
      event.value = value;
      TrackLog::sendDataAnalysisEvent(event);
    };
  }
  if (!s.switchVersionViewModel) {
    // May give null, so the callers test the model before each use.
    s.switchVersionViewModel = [] { return ProviderScope::maybeRead<SwitchVersionViewModel>(); };
  }
  return s;
}

QLabel* label(const QString& text, int pixelSize, QWidget* parent, bool bold = false) {
  auto* item = new QLabel(text, parent);
  QFont font = item->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  item->setFont(font);
  return item;
}

class Card final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The theme is read at each paint, so a repaint is enough to pick up a changed one.
    painter.setBrush(PexaThemeFunction::theme(this).bg4);
    painter.drawRoundedRect(rect(), 6, 6);
  }
};

// The close glyph with its pointing hand; a release inside it closes.
class CloseGlyph final : public QWidget {
 public:
  CloseGlyph(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    // 24 less a margin of 4 on each side leaves the 16 the glyph needs.
    setFixedSize(24, 24);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new GlyphIcon({.icon = PexaGlyphs::closeSmall(), .size = 16}, this));
  }

 protected:
  // Accepting the press keeps it from travelling on to the parent widgets.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A release outside the glyph cancels the tap. The callback comes last because it closes the
    // page that owns this widget.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

// The page's values at the moment of the tap, held by copy so that they outlive the page.
struct SwitchRequest {
  QString content;
  bool acceptContact = false;
  bool canUploadLog = false;
};

// The primary button's work after the page has closed: it must not touch the page any more.
QCoro::Task<> sendAndSwitch(FeedbackPage::Services s, QPointer<SwitchVersionViewModel> model, bool classicPresent,
                            SwitchRequest request) {
  // Consent alone is not enough: without an upload address there is neither an upload nor a log
  // line in the feedback.
  const bool withLogs = request.acceptContact && request.canUploadLog;
  std::optional<QString> downloadUrl;
  if (withLogs) {
    QCborMap params{{u"track_position"_s, consoleUploadPositionText(ConsoleUploadPosition::switchOldVersion)}};
    auto uploading = s.uploadLogs(std::move(params), 1);
    downloadUrl = co_await std::move(uploading);
  }
  // An empty text skips the form but not the upload above, nor the wait and the switch below.
  if (!request.content.isEmpty()) {
    // With consent, "too slow" becomes "[uikit]--[接受联系]--too slow " and the log line, if there is
    // one, follows that last space.
    QString content = FeedbackPage::_getFeedbackContent(request.content, request.acceptContact) + u" "_s;
    // Without an address from the upload the line still says that logs were offered.
    if (withLogs) content += u"\n 下载日志："_s + downloadUrl.value_or(QString());
    auto account = s.accountName();
    const QString accountName = co_await std::move(account);
    auto version = s.appVersion();
    const QString appVersion = co_await std::move(version);
    auto system = s.systemVersion();
    const QString systemVersion = co_await std::move(system);
    QCborMap params{{u"account"_s, accountName}, {u"version"_s, appVersion}, {u"device"_s, u"Windows"_s},
                    {u"osname"_s, u"Windows"_s}, {u"osversion"_s, systemVersion}, {u"_format"_s, u"json"_s},
                    {u"content"_s, content}};
    auto sending = s.sendFeedback(std::move(params));
    // An exception here or in an earlier await leaves the coroutine, so the wait, the switch and
    // the analytics event are all skipped and restartAndSwitch() logs the failure.
    co_await std::move(sending);
  }
  auto waiting = vn::toolkit::sleepFor(500);
  co_await std::move(waiting);
  // The model is tested again because the QPointer may have turned null during the awaits above.
  if (classicPresent && model) {
    // Started but not awaited: a QCoro task runs at once and goes on after its handle is dropped,
    // so the event below does not wait for the switch to end.
    QCoro::Task<> switching = model->switchVersion();
    Q_UNUSED(switching)
  }
  s.analytics(kAnalyticsPage, kAnalyticsAction, u"重启切换"_s);
}

}  // namespace

// Replaces the whole set; an empty Services brings all the defaults back. Pages already built keep
// the upload decision they made.
void FeedbackPage::installServices(Services value) { installed() = std::move(value); }

QString FeedbackPage::_getFeedbackContent(const QString& text, bool acceptContact) {
  return u"[uikit]"_s + (acceptContact ? u"--[接受联系]--"_s : u"--[不接受联系]--"_s) + text;
}

FeedbackPage::FeedbackPage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Decided once per page: an address that appears or vanishes later does not change what this
  // page does.
  _canUploadLog = !services().logUploadApi().isEmpty();
  const AppLocalizations& texts = getLocalizations(parent);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 16, 16, 16);
  _card = new Card(this);
  _card->setObjectName(u"feedbackCard"_s);
  _card->setFixedSize(kCardWidth, kCardHeight);
  auto* shadow = new QGraphicsDropShadowEffect(_card);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 4);
  shadow->setColor(QColor(0, 0, 0, 40));
  _card->setGraphicsEffect(shadow);
  outer->addWidget(_card, 0, Qt::AlignCenter);

  auto* column = new QVBoxLayout(_card);
  // No top padding, since the title row brings its own height.
  column->setContentsMargins(kCardPadding, 0, kCardPadding, kCardPadding);
  column->setSpacing(12);
  auto* title = new QWidget(_card);
  title->setFixedHeight(kTitleHeight);
  auto* titleRow = new QHBoxLayout(title);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->addWidget(label(texts.uiCheckoutTitle(), 16, title, true));
  titleRow->addStretch(1);
  _closeIcon = new CloseGlyph(
      [this] {
        services().analytics(kAnalyticsPage, kAnalyticsAction, u"右上角关闭"_s);
        finish({});
      },
      title);
  _closeIcon->setObjectName(u"feedbackClose"_s);
  titleRow->addWidget(_closeIcon);
  column->addWidget(title);

  QLabel* prompt = label(texts.uiCheckoutText(), 14, _card);
  prompt->setWordWrap(true);
  column->addWidget(prompt);

  PexaInput::Options field;
  field.multiline = true;
  field.width = kFieldWidth;
  field.height = 120;
  field.size = InputSize::larger;
  field.placeholder = texts.uiCheckoutTip();
  field.maxLength = kMaxLength;
  // The only place that fills _content, which the primary button's work reads instead of the
  // field.
  field.onChanged = [this](const QString& text) { _content = text; };
  _input = new PexaInput(std::move(field), _card);
  column->addWidget(_input);

  PexaCheckbox::Options accept;
  accept.text = texts.uiCheckoutAccept();
  // The page owns the consent state; flipAccept() turns it and writes it back into the box.
  accept.onChanged = [this] { flipAccept(); };
  _accept = new PexaCheckbox(std::move(accept), _card);
  column->addWidget(_accept);
  column->addStretch(1);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(12);
  buttons->addStretch(1);
  PexaButtonOptions cancel;
  cancel.text = texts.cancel();
  cancel.type = BtnType::border;
  cancel.height = kButtonHeight;
  cancel.onTap = [this] {
    services().analytics(kAnalyticsPage, kAnalyticsAction, u"取消"_s);
    finish({});
  };
  _cancel = new PexaButton(std::move(cancel), _card);
  PexaButtonOptions sure;
  sure.text = texts.uiCheckoutBtn();
  sure.type = BtnType::primary;
  sure.height = kButtonHeight;
  sure.onTap = [this] {
    // The handle is dropped and the work runs on by itself; it catches its own exceptions, so none
    // is lost with the handle.
    QCoro::Task<> work = restartAndSwitch();
    Q_UNUSED(work)
  };
  _switch = new PexaButton(std::move(sure), _card);
  // The kit keeps a height only together with a width: each keeps the width its text needs.
  for (PexaButton* button : {_cancel, _switch}) {
    PexaButtonOptions options = button->options();
    options.width = button->sizeHint().width();
    button->setOptions(std::move(options));
  }
  buttons->addWidget(_cancel);
  buttons->addWidget(_switch);
  column->addLayout(buttons);
}

FeedbackPage::~FeedbackPage() = default;

// Paints nothing, so what lies behind the page shows around the card.
void FeedbackPage::paintEvent(QPaintEvent*) {}

void FeedbackPage::flipAccept() {
  _acceptContact = !_acceptContact;
  PexaCheckbox::Options options = _accept->options();
  options.value = _acceptContact;
  _accept->setOptions(std::move(options));
}

void FeedbackPage::finish(const QVariant& result) {
  if (_finished) return;
  // Set before the signal, so a slot that calls back into the page cannot close it twice.
  _finished = true;
  // The next line still uses the page, so a slot must not delete it directly.
  Q_EMIT closed(result);
  if (PexaNavigator::of(this) != nullptr) PexaRouter::pop(this, false, result);
}

QCoro::Task<> FeedbackPage::restartAndSwitch() {
  // Nothing suspends between this test and finish(), so a second tap cannot start the work again.
  if (_finished) co_return;
  const Services s = services();
  QPointer<SwitchVersionViewModel> model = s.switchVersionViewModel();
  if (model) model->beginBlockingTask();
  std::exception_ptr failure;
  try {
    const bool classicPresent = model && model->checkOldVersionExist();
    // Taken before finish(), while the members can still be read.
    const SwitchRequest request{_content, _acceptContact, _canUploadLog};
    if (classicPresent) {
      // Raised before the page closes, so whoever reacts to the closing already sees the flag.
      Global::isExitApp().setValue(true);
      finish({});
    } else {
      finish(QVariant(true));
      if (model) {
        // The download starts ahead of the log upload and the feedback and is not awaited, so it
        // runs beside them.
        QCoro::Task<> download = model->switchToOldVersion();
        Q_UNUSED(download)
      }
    }
    // The page may be gone from here on.
    auto work = sendAndSwitch(s, model, classicPresent, request);
    co_await std::move(work);
  } catch (...) {
    failure = std::current_exception();
  }
  // Reached after success and failure alike, which keeps it paired with beginBlockingTask(). It
  // uses locals of the coroutine only, as the page may have been deleted.
  if (model) model->endBlockingTask();
  if (failure) {
    VnLogger::error(u"[feedback_page] [restartAndSwitch] feedback failed: "_s + vn::tool::exceptionText(failure));
  }
}
