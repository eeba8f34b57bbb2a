#include "remote_file_page.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "file_host_context.h"
#include "file_session.h"
#include "l10n.h"
#include "m_file_dialog_widget.h"
#include "pexa_router.h"
#include "remote_file_landscape_widget.h"
#include "remote_file_page_services.h"
#include "toast/pexa_toast.h"
#include "transfer_commands.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

const RemoteFileScope* RemoteFileScopeHost::of(const QWidget* view) {
  for (const QWidget* at = view; at != nullptr; at = at->parentWidget()) {
    if (const auto* host = dynamic_cast<const RemoteFileScopeHost*>(at)) return &host->remoteFileScope();
  }
  return nullptr;
}

// --- State -------------------------------------------------------------------------------------

_RemoteFilePageState::_RemoteFilePageState(RemoteFilePage* page, QString remoteId, PluginConnectSourceType source,
                                           std::shared_ptr<RemoteFilePageServices> services)
    : _page(page), _remoteId(std::move(remoteId)), _source(source), _services(std::move(services)) {}

_RemoteFilePageState::~_RemoteFilePageState() = default;

void _RemoteFilePageState::initState() {
  if (_remoteId.isEmpty()) VnLogger::error(u"[remote_file_page] [initState] the page has no remote identifier"_s);
  _session = _services->makeSession(_remoteId, _source);
  const std::weak_ptr<_RemoteFilePageState> weak = weak_from_this();
  auto adapter = std::make_shared<DialogConfirmAdapter>(
      [weak](QString title, QString content, std::optional<QString> cancelText, std::optional<QString> sureText,
             bool useLock) -> QCoro::Task<std::optional<bool>> {
        const std::shared_ptr<_RemoteFilePageState> self = weak.lock();
        if (!self) co_return std::nullopt;
        const std::optional<bool> answer =
            co_await self->_showConfirmDialog(std::move(title), std::move(content), std::move(cancelText),
                                              std::move(sureText), useLock);
        co_return answer;
      });
  _session->attach(adapter, weak);
  _services->onEventCallback(
      QString::fromLatin1(RemoteFilePage::kReleaseEvent),
      [weak](QVariant data) -> QCoro::Task<QVariant> {
        if (const std::shared_ptr<_RemoteFilePageState> self = weak.lock()) {
          QVariant done = co_await self->_runReleaseResource(std::move(data));
          co_return done;
        }
        co_return QVariant();
      },
      PluginType::file, _remoteId);
}

void _RemoteFilePageState::onDisconnected() {
  if (_disconnected) return;
  _disconnected = true;
  if (!_session) return;
  _session->detach();
  FileHostContext& host = _session->hostContext();
  const QString key = _remoteId.isEmpty() ? host.remoteId() : _remoteId;
  // The page may go while its window closes below: everything needed later is copied first.
  const std::shared_ptr<RemoteFilePageServices> services = _services;
  services->tellMainDisconnected(host.fastcode(), host.isFastCode(), PluginType::file, host.remoteId());
  const QPointer<RemoteFilePage> page = _page;
  services->closePage(QString::fromLatin1(RemoteFilePage::kCloseTargetId), [page] {
    if (page.isNull()) return;
    PexaRouter::pop(page, false, {}, true);
    if (!page.isNull()) PexaRouter::pop(page, false, {}, true);
  });
  if (!key.isEmpty()) services->disconnect(PluginType::file, key);
  services->closeFlashTransferWindow(key);
}

QCoro::Task<QVariant> _RemoteFilePageState::_runReleaseResource(QVariant) {
  onDisconnected();
  co_return QVariant();
}

void _RemoteFilePageState::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_session) _session->dispose();
  _services->offEventCallback(QString::fromLatin1(RemoteFilePage::kReleaseEvent), PluginType::file, _remoteId);
  // Runs after the page and its session are gone: it touches only the feature manager.
  const std::shared_ptr<RemoteFilePageServices> services = _services;
  const QString key = _remoteId;
  QTimer::singleShot(services->disposeDisconnectDelayMs, QCoreApplication::instance(),
                     [services, key] { services->disconnect(PluginType::file, key); });
}

void _RemoteFilePageState::onOperateError(FileOperateErrorType type, const QString& filepath, bool isLocal) {
  if (!mounted()) return;
  const AppLocalizations& texts = getLocalizations(_page);
  switch (type) {
    case FileOperateErrorType::createFolderFailed: {
      const QString content = (isLocal ? texts.newLocalFolder() : texts.newRemoteFolder()) + u"\uFF1A"_s + filepath +
                              u" "_s + texts.failedTip();
      [[maybe_unused]] QCoro::Task<QVariant> shown = showRemoteFileDialog(
          content, _page, [](QWidget* dialog) { if (dialog != nullptr) PexaRouter::pop(dialog); }, texts.shellOkBtn(),
          texts.remoteFile());
      return;
    }
    case FileOperateErrorType::renameFailed: {
      const QString content = texts.rename() + u"\uFF1A"_s + filepath + u" "_s + texts.failedTip();
      [[maybe_unused]] QCoro::Task<QVariant> shown = showRemoteFileDialog(
          content, _page, [](QWidget* dialog) { if (dialog != nullptr) PexaRouter::pop(dialog); }, texts.shellOkBtn(),
          texts.renameFailedTitle());
      return;
    }
    case FileOperateErrorType::pathIsNotValid: {
      PexaToastOptions options;
      options.position = ToastPosition::center;
      PexaToast::showToast(_page, texts.pathIsNotValid(), options);
      return;
    }
  }
}

QCoro::Task<std::optional<bool>> _RemoteFilePageState::_showConfirmDialog(QString title, QString content,
                                                                          std::optional<QString> cancelText,
                                                                          std::optional<QString> sureText,
                                                                          bool useLock) {
  if (!mounted()) co_return std::nullopt;
  const QPointer<RemoteFilePage> page = _page;
  const AppLocalizations& texts = getLocalizations(page);
  const QString sure = sureText.value_or(texts.confirm());
  QVariant result;
  try {
    result = co_await showRemoteFileDialog(
        content, page,
        [useLock](QWidget* dialog) {
          if (dialog != nullptr) PexaRouter::pop(dialog, false, true, useLock);
        },
        sure, title,
        [useLock](QWidget* dialog) {
          if (dialog != nullptr) PexaRouter::pop(dialog, false, false, useLock);
        },
        std::move(cancelText), useLock);
  } catch (const std::exception& error) {
    VnLogger::error(u"[remote_file_page] [_showConfirmDialog] "_s + QString::fromUtf8(error.what()));
    co_return std::nullopt;
  }
  if (result.typeId() != QMetaType::Bool) co_return std::nullopt;
  const bool answer = result.toBool();
  co_return answer;
}

// --- Page --------------------------------------------------------------------------------------

RemoteFilePage::RemoteFilePage(QString remoteId, PluginConnectSourceType source, QWidget* parent)
    : QWidget(parent), _remoteId(std::move(remoteId)), _source(source) {
  setObjectName(u"remoteFilePage"_s);
  _state = std::make_shared<_RemoteFilePageState>(this, _remoteId, _source, RemoteFilePageServices::installed());
  _state->initState();
  publish();
  _landscape = new RemoteFileLandscapeWidget(this);
  _landscape->setGeometry(rect());
  _landscape->show();
}

RemoteFilePage::~RemoteFilePage() {
  // The view goes first: it reads the session's parts until its last moment.
  delete _landscape;
  _landscape = nullptr;
  _state->dispose();
}

void RemoteFilePage::publish() {
  FileSession& session = *_state->session();
  _scope.transferQueue = &session.transferQueue();
  _scope.transferCommands = &session.transferCommands();
  _scope.browseController = &session.browse();
  _scope.localWorkspace = &session.browse().local();
  _scope.remoteWorkspace = &session.browse().remote();
  _scope.browseCommands = &session.browseCommands();
  _scope.exitGate = &session.exitGate();
  _scope.hostContext = &session.hostContext();
  _scope.pathStore = &session.pathStore();
  _scope.iconCache = &session.iconCache();
  _scope.uiEffects = _state.get();
}

void RemoteFilePage::showQuitDialog() {
  if (_landscape != nullptr) _landscape->dialogs().showQuitDialogIfNeed();
}

void RemoteFilePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_landscape != nullptr) _landscape->setGeometry(rect());
}
