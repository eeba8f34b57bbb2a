#include "sub_window_utils.h"

#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "app_main_window_manager.h"
#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "multi_window.h"

using namespace Qt::Literals::StringLiterals;

void SubWindowUtils::sendInfoToSubWindow(const QCborMap& map, const QString& method) {
  for (const std::shared_ptr<AppWindowBaseModel>& entry : AppMainWindowManager::share().entries()) {
    [](QString name, QString windowId, QCborMap payload) -> QCoro::Task<> {
      try {
        co_await AppWindowManager::share().sendMessageToSub(std::move(name), std::move(windowId),
                                                            std::move(payload));
      } catch (...) {
        // A window that closed meanwhile has nothing to be told.
      }
    }(method, entry->windowId, map);
  }
}

QString SubWindowUtils::makeVornRemoteDesktopKeyCode(const QString& remoteId,
                                                     std::optional<PluginType> pluginType,
                                                     const std::optional<QString>& instanceId) {
  QString keyCode = u"remoteScreen?remoteId="_s + remoteId + u"&pluginType="_s +
                    (pluginType ? QString::number(int(*pluginType)) : QString());
  if (instanceId) keyCode += u"&instanceId="_s + *instanceId;
  return keyCode;
}

QString SubWindowUtils::makeVornRemoteSplitScreenKeyCode(const QString& remoteId,
                                                         PluginType pluginType, qint64 screenIndex,
                                                         const QString& mainWindowId) {
  return u"remoteScreen?remoteId="_s + remoteId + u"&pluginType="_s +
         QString::number(int(pluginType)) + u"&screenIndex="_s + QString::number(screenIndex) +
         u"&splitScreenMainWindowId="_s + mainWindowId;
}

std::optional<ParsedKeyCode> SubWindowUtils::parseKeyCode(const QString& keyCode) {
  if (keyCode.isEmpty()) return std::nullopt;
  const QUrl url(keyCode, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  ParsedKeyCode parsed;
  parsed.path = url.path();
  const QUrlQuery query(url);
  const auto items = query.queryItems(QUrl::FullyDecoded);
  // The first occurrence of a name counts, as an address reader's map would keep it.
  for (const auto& item : items) {
    if (!parsed.query.contains(item.first)) parsed.query.insert(item.first, item.second);
  }
  return parsed;
}

std::optional<PluginType> SubWindowUtils::pluginTypeAt(qint64 index) {
  if (index < 0 || index >= kPluginTypeCount) return std::nullopt;
  return PluginType(int(index));
}

std::optional<PluginType> SubWindowUtils::pluginTypeAt(const QString& indexText) {
  bool ok = false;
  const qint64 index = indexText.toLongLong(&ok);
  return ok ? pluginTypeAt(index) : std::nullopt;
}

std::optional<QString> SubWindowUtils::extractMainWindowIdFromVornRemoteSplitScreenKeyCode(
    const QString& keyCode) {
  const auto parsed = parseKeyCode(keyCode);
  if (!parsed || !parsed->has(u"splitScreenMainWindowId"_s)) return std::nullopt;
  return parsed->value(u"splitScreenMainWindowId"_s);
}

std::optional<QString> SubWindowUtils::extractRemoteIdFromVornRemoteSplitScreenKeyCode(
    const QString& keyCode) {
  const auto parsed = parseKeyCode(keyCode);
  if (!parsed || !parsed->has(u"remoteId"_s)) return std::nullopt;
  return parsed->value(u"remoteId"_s);
}

QCoro::Task<qint64> SubWindowUtils::getSubWindowHwnd() {
  if (!AppWindowManager::share().isSubWindow()) co_return 0;
  try {
    vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
    if (host == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
    bool ok = false;
    const qint64 id = AppSubWindowManger::share().windowId().value_or(u"-1"_s).toLongLong(&ok);
    vn::toolkit::WindowController controller(*host, ok ? id : -1);
    co_return co_await controller.nativeHandle();
  } catch (const std::exception& error) {
    qWarning("%s", qPrintable(u"获取 hwnd 失败: "_s + QString::fromUtf8(error.what())));
  }
  co_return 0;
}
