/*
 * Builds a centred page with a picture, a title and a framed list of possible reasons, three of
 * which end in a link. The links lead to the three handlers: one calls the mouse callback, one
 * reports to its callback and then sends a wake-up request for the host, and one opens a help page
 * in the browser. The two asynchronous actions are started without being awaited, so their
 * failures end up in the log and not on the page.
 */
#include "rd_kvm_wake_up_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "asset_paths.h"
#include "extension_kv_mac_address_on_vn_host.h"
#include "install_settings.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The same colour is written out in the style inside link14(), so the two must change together.
constexpr QRgb kLinkColor = 0xFF3773F5;
const QString kTag = u"[rd_kvm_wake_up_widget] "_s;

// The palette colours plain text only; link text in rich text takes the palette's link colour
// unless its own style says otherwise.
QLabel* text14(const QString& text, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(14);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

QLabel* link14(const QString& text, const QString& name, QWidget* parent, std::function<void()> action) {
  QLabel* label = text14(text, QColor::fromRgba(kLinkColor), parent);
  label->setObjectName(name);
  label->setCursor(Qt::PointingHandCursor);
  label->setTextFormat(Qt::RichText);
  // The anchor is what makes the label emit linkActivated; its target is only a placeholder. The
  // text is escaped so that an ampersand or angle bracket in a translation shows as a character.
  label->setText(u"<a href=\"#\" style=\"color:#3773f5; text-decoration:none\">"_s + text.toHtmlEscaped() + u"</a>"_s);
  QObject::connect(label, &QLabel::linkActivated, label, [action = std::move(action)] { action(); });
  return label;
}

// A description with its link 4 after it.
QWidget* describedLink(QWidget* parent, const QString& description, QLabel* link, const QColor& color) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(text14(description, color, row));
  // The link was created as a child of the box; from here the row owns it and deletes it.
  link->setParent(row);
  layout->addWidget(link);
  layout->addStretch(1);
  return row;
}

}  // namespace

// One function object for the whole process, returned by reference so that callers can set it.
// While it is empty, handleWakeUpByMacAddress() uses the built-in request.
std::function<QCoro::Task<bool>(std::shared_ptr<VNHost>)>& KvmWakeUpWidget::wakeUpRequest() {
  static std::function<QCoro::Task<bool>(std::shared_ptr<VNHost>)> request;
  return request;
}

KvmWakeUpWidget::KvmWakeUpWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"kvmWakeUpWidget"_s);
  const AppLocalizations& texts = l10n();
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  // A child widget does not paint its palette's window colour unless this is on.
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, colors.bg2);
  setPalette(background);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  // Equal stretches here and at the end of the layout keep the content in the vertical middle.
  outer->addStretch(1);
  auto* picture = new QLabel(this);
  const QPixmap pixmap(vn::platform::assetPath(u"assets/images/no_vga_bg.png"_s));
  // If the image cannot be loaded the label stays empty and the rest of the page is built as
  // usual.
  if (!pixmap.isNull()) picture->setPixmap(pixmap);
  outer->addWidget(picture, 0, Qt::AlignHCenter);
  outer->addSpacing(10);
  QLabel* title = text14(_options.title, colors.text1, this);
  title->setObjectName(u"kvmWakeUpTitle"_s);
  outer->addWidget(title, 0, Qt::AlignHCenter);
  outer->addSpacing(20);

  auto* box = new QFrame(this);
  box->setObjectName(u"kvmWakeUpReasons"_s);
  // The selector names the box because QLabel is a QFrame too: a rule without it would put a
  // border around each label inside.
  box->setStyleSheet(u"#kvmWakeUpReasons { border: 1px solid %1; border-radius: 6px; }"_s.arg(colors.text2.name()));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(26, 26, 26, 26);
  column->setSpacing(4);
  QPointer<KvmWakeUpWidget> self(this);
  column->addWidget(text14(texts.kvmNoVgaReason(), colors.text2, box));
  column->addSpacing(16);  // 20 with the row spacing
  column->addWidget(text14(texts.kvmCheckPossible1(), colors.text2, box));
  column->addWidget(describedLink(box, texts.kvmCheckPossible2(),
                                  link14(texts.kvmWakeupNow(), u"kvmWakeupNow"_s, box,
                                         [self] {
                                           if (self) self->handleWakeUpNowByMouse();
                                         }),
                                  colors.text2));
  column->addWidget(describedLink(box, texts.kvmCheckPossible3(),
                                  link14(texts.kvmWakeupStartPower(), u"kvmWakeupStartPower"_s, box,
                                         [self] {
                                           // The click does not wait for the answer; the coroutine
                                           // goes on after the task object is dropped.
                                           if (self) QCoro::Task<> waking = self->handleWakeUpByMacAddress();
                                         }),
                                  colors.text2));
  for (const QString& line : {texts.kvmCheckPossible4(), texts.kvmCheckPossible5()}) {
    QLabel* label = text14(line, colors.text2, box);
    label->setWordWrap(true);
    // Wrapped at 300 and as high as its wrapped lines.
    const int width = std::min(300, label->sizeHint().width());
    // A hint of 420 is cut to 300, while one of 180 stays 180. The width is fixed before the
    // height is asked for, since the number of wrapped lines depends on it.
    label->setFixedWidth(width);
    label->setMinimumHeight(label->heightForWidth(width));
    column->addWidget(label);
  }
  column->addSpacing(16);
  column->addWidget(describedLink(box, texts.kvmWakeupUnSolve(),
                                  link14(texts.kvmWOLKnowMore(), u"kvmWOLKnowMore"_s, box,
                                         [self] {
                                           if (self) self->openWolHelp();
                                         }),
                                  colors.text2));
  outer->addWidget(box, 0, Qt::AlignHCenter);
  outer->addStretch(1);
}

KvmWakeUpWidget::~KvmWakeUpWidget() = default;

void KvmWakeUpWidget::handleWakeUpNowByMouse() {
  VnLogger::debug(kTag + u"[_handleWakeUpNowByMouse] starting wake up by mouse"_s);
  if (_options.onWakeUpByMouse) _options.onWakeUpByMouse();
}

QCoro::Task<> KvmWakeUpWidget::handleWakeUpByMacAddress() {
  // A copy held by the coroutine, so the host outlives the wait even if the widget does not.
  const std::shared_ptr<VNHost> host = _options.host;
  if (!host) {
    VnLogger::error(kTag + u"[_handleWakeUpByMacAddress] host is null, cannot send wakeup message"_s);
    co_return;
  }
  VnLogger::debug(kTag + u"[_handleWakeUpByMacAddress] starting wake up by MAC address"_s);
  // Runs before the request is sent, so it reports the attempt and not its success. No member is
  // read from here on, neither after this callback nor after the wait.
  if (_options.onWakeUpByMac) _options.onWakeUpByMac();
  const auto& request = wakeUpRequest();
  QCoro::Task<bool> sending =
      request ? request(host) : ExtensionKvMacAddressOnVNHost::handleKvmOperateWakeUpByMacAddressApi(host);
  const bool sent = co_await std::move(sending);
  if (sent) {
    VnLogger::info(kTag + u"[_handleWakeUpByMacAddress] wakeup message sent successfully"_s);
  } else {
    VnLogger::error(kTag + u"[_handleWakeUpByMacAddress] failed to send wakeup message, MAC address may be invalid"_s);
  }
}

void KvmWakeUpWidget::openWolHelp() {
  const QUrl address(vn::platform::installSetting(u"kvm_wake_up"_s, u"wol_help_url"_s));
  // The address is a parameter and not a capture: parameters are copied into the coroutine's own
  // frame, while captures would vanish with the temporary lambda at the end of this statement.
  [](QUrl url) -> QCoro::Task<> {
    // Caught inside the coroutine because nobody awaits its task, so a launch error would
    // otherwise reach no handler.
    try {
      co_await PexaUrlLauncher::openBrowser(url);
    } catch (const UrlLaunchError& error) {
      VnLogger::error(kTag + u"[openWolHelp] "_s + error.message());
    }
  }(address);
}
