/*
 * Turns three service messages into a modal dialog over the host window. A notice or closure
 * message fetches the record text and stores it, and a zero timer then decodes it and builds the
 * layer; a withdrawal clears both text and layer. The stored text says what a show would display
 * and the layer pointer says whether something is displayed now, and the two change separately.
 * Button callbacks carry their own copy of the record, whose type decides between a notice and a
 * closed version.
 */
#include "version_closure_mgr.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <exception>
#include <variant>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "exception_text.h"
#include "global.h"
#include "install_settings.h"
#include "l10n.h"
#include "rpc_client_msg_id_type.h"
#include "rpcclient_events.h"
#include "tray_manager_service.h"
#include "vn_logger.h"
#include "vn_rpc_helperclient_mgr.h"
#include "vn_rpcclient_mgr.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kClosureProperty = 17;

// The one holder that share() fills and resetForTest() empties, made on first use.
std::shared_ptr<VersionClosureMgr>& closureSlot() {
  static std::shared_ptr<VersionClosureMgr> held;
  return held;
}

// A full-window layer that takes every pointer event, so nothing beneath it can be used, with the
// dialog centred on it. It follows the size of the window it covers.
class ClosureLayer final : public QWidget {
 public:
  explicit ClosureLayer(QWidget* host) : QWidget(host) {
    setObjectName(u"versionClosureEntry"_s);
    // Keeps mouse events that reach the layer from passing on to the host window.
    setAttribute(Qt::WA_NoMousePropagation);
    setGeometry(host->rect());
    // A child widget is not told when its parent resizes, so the layer listens to the host's
    // events.
    host->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // False lets the host still handle its own resize.
    return false;
  }
  // QWidget ignores a press by default, so each pointer handler accepts it explicitly.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

// The service may hold the value as text or as a number, so numbers are turned into text; any
// other kind counts as no value.
std::optional<QString> propertyText(const QString& name) {
  const std::optional<ServicePropertyValue> value = VNRpcclientMgr::share().getServiceProperty(kClosureProperty, name);
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<QString>(&*value)) return *text;
  if (const auto* number = std::get_if<qint64>(&*value)) return QString::number(*number);
  if (const auto* real = std::get_if<double>(&*value)) return QString::number(*real);
  return std::nullopt;
}

// Starts the exit sequence and returns without waiting for it to end.
void trayExit() {
  QCoro::Task<> leaving = TrayWindowManager::instance().exitApp(false);
  Q_UNUSED(leaving)
}

}  // namespace

std::shared_ptr<VersionClosureMgr> VersionClosureMgr::share() {
  // The constructor is private, so make_shared cannot be used here.
  if (!closureSlot()) closureSlot().reset(new VersionClosureMgr());
  return closureSlot();
}

// The page and the listener go first, while the slot still holds the object; other holders may
// keep it alive after that.
void VersionClosureMgr::resetForTest() {
  if (closureSlot()) {
    closureSlot()->removeInfoPage();
    vnRemoveListener(closureSlot().get());
  }
  closureSlot().reset();
}

// Fills the empty hooks in a copy at each use, so setServices may come at any time. uninitServers
// and startUpgrade get no default and must be tested before a call.
VersionClosureMgr::Services VersionClosureMgr::_resolved() const {
  Services s = _services;
  if (!s.closureProperty) s.closureProperty = propertyText;
  if (!s.shutDown) {
    s.shutDown = [] {
      VNRpcHelperclientMgr::share().setService(false);
      trayExit();
    };
  }
  if (!s.openBrowser) {
    s.openBrowser = [](const QString& url) {
      QCoro::Task<> opening = PexaUrlLauncher::openBrowser(QUrl(url));
      Q_UNUSED(opening)
    };
  }
  // Without this hook Update Now leads to the no-update dialog.
  if (!s.hasPublish) s.hasPublish = [] { return false; };
  if (!s.host) {
    s.host = []() -> QWidget* {
      QWidget* context = Global::appContextOrNull();
      return context != nullptr ? context->window() : nullptr;
    };
  }
  return s;
}

void VersionClosureMgr::init() { vNAddListener(shared_from_this()); }

void VersionClosureMgr::callbackVNRPCMsgNotify(int id, const QVariantList&, const vn::core_link::VNMsgHeaderView&) {
  const auto type = static_cast<RpcClientMsgIDType>(id);
  if (type != RpcClientMsgIDType::wmVersionClosureNotice && type != RpcClientMsgIDType::wmVersionClosure &&
      type != RpcClientMsgIDType::wmNotClosureNotifyPopWnd) {
    return;
  }
  VnLogger::info(u"[version_closure_mgr] recived "_s + toString(type));
  const Services s = _resolved();
  if (type == RpcClientMsgIDType::wmNotClosureNotifyPopWnd) {
    _closureText.clear();
    removeInfoPage();
    return;
  }
  const bool closed = type == RpcClientMsgIDType::wmVersionClosure;
  // No value becomes an empty text, which the show below treats as a removal.
  _closureText = s.closureProperty(closed ? u"2"_s : u"1"_s).value_or(QString());
  if (closed && s.uninitServers) s.uninitServers();
  showVersionClosure();
}

void VersionClosureMgr::showVersionClosure(bool isInvalidUpdate) {
  // The timer may fire after the manager is gone; a weak pointer makes that a no-op without
  // keeping it alive.
  const std::weak_ptr<VersionClosureMgr> weak = weak_from_this();
  QTimer::singleShot(0, [weak, isInvalidUpdate] {
    if (const std::shared_ptr<VersionClosureMgr> self = weak.lock()) self->_showNow(isInvalidUpdate);
  });
}

void VersionClosureMgr::_showNow(bool isInvalidUpdate) {
  if (_closureText.isEmpty()) {
    removeInfoPage();
    return;
  }
  if (_closureEntry) return;  // a shown dialog keeps the record it was built from
  // A bad record or a missing window ends in the log with no layer set. The text is kept, so a
  // later show tries again.
  try {
    const VersionClosureInfo info = VersionClosureInfo::fromJsonText(_closureText);
    QWidget* host = _resolved().host();
    if (host == nullptr) throw std::runtime_error("no window to show the dialog on");
    _closureEntry = _buildEntry(host, info, isInvalidUpdate);
    _closureEntry->show();
    _closureEntry->raise();
  } catch (const std::exception& error) {
    VnLogger::error(u"[version_closure_mgr] [showVersionClosure] failed: "_s + QString::fromUtf8(error.what()));
  }
}

QWidget* VersionClosureMgr::_buildEntry(QWidget* host, const VersionClosureInfo& info, bool isInvalidUpdate) {
  const AppLocalizations& texts = getLocalizations(host);
  auto* layer = new ClosureLayer(host);
  auto* centre = new QVBoxLayout(layer);
  PexaAlertDialog::Options options;
  options.title = info.title;
  options.showCloseButton = true;
  options.isRouterMode = false;
  // The record is captured by value because info is a local of _showNow, long gone when a button
  // is pressed.
  options.closeCallback = [this, info] { _onClose(info); };
  options.width = 400;
  if (isInvalidUpdate) {
    options.content = texts.noUpdateAvailable();
    options.showCancelBtn = false;
    options.sureText = texts.contactCS();
    options.sureCallback = [this, info] { _onContactSupport(info); };
  } else {
    options.content = info.content;
    options.showCancelBtn = !info.linkname.isEmpty();
    options.cancelText = info.linkname;
    options.cancelCallback = [this, link = info.link] {
      if (!link.isEmpty()) _resolved().openBrowser(link);
    };
    options.showSureBtn = info.isupgrade;
    options.sureText = texts.updateNow();
    options.sureCallback = [this, info] { _onUpdateNow(info); };
    // With neither button the footer is dropped, leaving the close glyph.
    options.showFooter = options.showCancelBtn || options.showSureBtn;
  }
  auto* dialog = new PexaAlertDialog(std::move(options), layer);
  dialog->setObjectName(u"versionClosureDialog"_s);
  centre->addWidget(dialog, 0, Qt::AlignCenter);
  return layer;
}

void VersionClosureMgr::removeInfoPage() {
  if (!_closureEntry) return;
  QWidget* entry = _closureEntry;
  // Cleared before the deletion so that a new layer can be built at once, as _onUpdateNow does.
  _closureEntry = nullptr;
  entry->hide();
  // This runs inside the dialog's own button callbacks, so deleting at once would destroy the
  // button, and the record its callback holds, in mid-click.
  entry->deleteLater();
}

void VersionClosureMgr::_onClose(const VersionClosureInfo& info) {
  removeInfoPage();
  // Goes by the type in the record, not by the message that brought it.
  if (info.type != 2) return;
  Global::isExitApp().setValue(true);
  VnLogger::info(u"[version_closure_mgr] [showVersionClosure] version closure exit"_s);
  _resolved().shutDown();
}

void VersionClosureMgr::_onContactSupport(const VersionClosureInfo& info) {
  _resolved().openBrowser(vn::platform::installSetting(u"version_closure"_s, u"customer_service_url"_s));
  // A closed version keeps its dialog up, so closing it still leads to the exit.
  if (info.type == 1) {
    removeInfoPage();
    _closureText.clear();
  }
}

// Leaves _closureText in place, because the no-update dialog takes its title from the same record.
void VersionClosureMgr::_onUpdateNow(const VersionClosureInfo& info) {
  removeInfoPage();
  const Services s = _resolved();
  if (!s.hasPublish()) {
    // Called directly and not through the timer, so the new dialog replaces the old one in the
    // same turn.
    _showNow(true);
    return;
  }
  if (s.startUpgrade) s.startUpgrade(info.type == 2);
}
