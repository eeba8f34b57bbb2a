#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>
#include "cpp_connect_login_type.h"
// CppVoiceType: the voice codes, shared with the voice notices.
#include "ubw_badge_models.h"

namespace entity {
class NewsClientMessage;
}

// How a controller reached this PC, by the service's index.
enum class CppRemoteControlRequestType { support = 0, accepted, otherNoSupport, requestClose, reject, request, cancel, notLogin };

// The four 64-bit arguments of a service message header, each as its two 32-bit halves: `h32`
// the first four bytes, `l32` the last four.
struct RpcHeaderArgs {
  quint32 h32[4] = {0, 0, 0, 0};
  quint32 l32[4] = {0, 0, 0, 0};

  // From the header whose address is item 0 of a posted list; zeros for a missing or null one.
  static RpcHeaderArgs fromItems(const QVariantList& items);
};

// The state the main window keeps between service messages for the notice windows; never stored.
struct UbwCommonConst {
  // Session id to the controller's risk record map.
  static QHash<QString, QCborMap>& sessionRiskMap();
  // Session id to the controller's allow-control value, as the sign-in record gave it.
  static QHash<QString, QCborValue>& sessionMBAllowControlMap();
};

// The main window's relay of the controlled side: the local service's notices about incoming
// connections and in-session requests, the pushed notices and the service's requested actions,
// turned into notice windows and window messages for the connection-group window and the main
// window's status bar of connected controllers. Main window, UI thread.
class ExtensionHomeSubWindowViewModel final {
 public:
  ExtensionHomeSubWindowViewModel() = delete;

  // Routes a handler named by the service-message table; false for a name that is not one here.
  static bool runHandler(const QString& name, const QVariantList& items, bool withHeader);

  // Incoming connections.
  static QCoro::Task<> fastCodeControlRequestMethod(RpcHeaderArgs header);
  static QCoro::Task<> fastCodeControlRequestDisconnectMethod(RpcHeaderArgs header);
  static QCoro::Task<> fastCodeControlReqQueryRiskMethod(RpcHeaderArgs header);
  static QCoro::Task<> remoteLoginMethod(RpcHeaderArgs header);
  static QCoro::Task<> pluginStartMethod(QVariantList items);
  static QCoro::Task<> pluginStopMethod(QVariantList items);
  static QCoro::Task<> restartConnectGroup();
  static QCoro::Task<> checkShowGuideLoginDialog();

  // In-session requests.
  static QCoro::Task<> keyMouseAuthMethod(RpcHeaderArgs header);
  static QCoro::Task<> twoWayAudioMethod(QVariantList items);
  static QCoro::Task<> receiveChatMessageMethod(QVariantList items);
  static void rspChangeControlMethod(const QVariantList& items);
  static QCoro::Task<> updateAuthorBtnStatusMethod(QVariantList items, RpcHeaderArgs header);
  static QCoro::Task<> remoteFileStatusMethod(QVariantList items);
  static void remoteFileExplorerPathMethod(const QVariantList& items);
  static void remoteFileDeleteFileMethod(const QVariantList& items);
  static void remoteFileRenameFileMethod(const QVariantList& items);
  static void flushAccessPwdMethod();
  static void initEncryptKeyMethod(const QVariantList& items);

  // Pushed notices and service-requested actions.
  static QCoro::Task<> handleNotifyMethod(entity::NewsClientMessage message);
  static QCoro::Task<> handleUpdateBlackList();
  static QCoro::Task<> handleExtendScreenSend(QString fastcode, QString seed, qint32 seedTtl,
                                              qint64 lastTime, qint64 nowTime);
  static QCoro::Task<> handleExtendScreenClose(QString pcName);
  static QString handleExtendScreenResolutions();
  static QCoro::Task<> openClientCloudDisk(QVariantList items);
  static QCoro::Task<> startSeamlessProcess(QVariantList items);
  static QCoro::Task<> startMirroringMethod(QVariantList items);
  static void runPluginOnMainprocess(const QVariantList& items);
  static QString _getTitle(const entity::NewsClientMessage& message);
  static QString _getMessageContent(const entity::NewsClientMessage& message);
  static QString _getActionBtnText(const entity::NewsClientMessage& message);
  static bool _isZh();

  // Shared helpers.
  static QCoro::Task<> closeSubWindowByIndex(QStringList abstractKeys, qint64 index);
  static QCoro::Task<> sendMuitlMessage(QString method, QCborMap map, QString windowId);
  // Runs `action` once after 800 ms on the time seam; the caller does not wait.
  static void executeWithDelay(std::function<QCoro::Task<>()> action);
  static std::optional<QString> _getPropertyString(int property, std::optional<qint64> index = std::nullopt);
  static std::optional<CppConnectLoginType> _controlLoginType(qint64 index);
  static bool _isHostLogin(qint64 index);
  static bool _tryAssignClientId(QCborMap& item, const std::optional<QCborMap>& record, const QString& session);
  static QCoro::Task<> _createDeviceListControlWindow(QCborMap item, qint64 index);
  static void _createRiskInterruptSubWindow(const QString& session);
  static void _createVoiceWindow(qint64 index, const QString& key, CppVoiceType type, int voiceWindowType);
  static QCoro::Task<> _updateConnectGroupVoiceStatus(qint64 index, bool isVoicing);

  // The session list (service property 5), its non-map entries as empty maps.
  static QList<QCborMap> sessionList();
  // The first session entry of the connection, none when there is none.
  static std::optional<QCborMap> sessionEntry(qint64 index);
  // A JSON text as a map; none for an empty text, a text that is no JSON or no map.
  static std::optional<QCborMap> jsonMap(const std::optional<QString>& text);

  // The lenient readers of posted items and map values.
  static qint64 readInt(const QVariant& item);
  static qint64 readInt(const QCborValue& value);
  static QString readText(const QVariant& item);
  static QString readText(const QCborValue& value);
  static bool readFlag(const QCborValue& value, bool fallback);

  static QHash<QString, QString>& _sessionClientMapping();
  // The three module maps emptied (tests).
  static void resetForTest();
};
