#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "extend_screen.pb.h"
#include "extend_screen_api_info.h"
#include "extend_screen_websocket_info.h"

// The extended screen's push side for the engine: the home page's handlers of pushed offers and
// closings, the last offer (kept for sub-windows until the next one; a closing does not clear
// it), and which extended-screen plug-in runs on this PC.
class VNExtendScreenManager final {
 public:
  using SendHandler = std::function<void(QString fastcode, QString seed, qint32 seedTtl, qint64 lastTime,
                                         qint64 nowTime)>;
  using CloseHandler = std::function<void(QString otherPcName)>;
  using ResolutionsProvider = std::function<QString()>;

  static VNExtendScreenManager& share();

  // Forwards to ExtendScreenMgr with the host's client id and this PC's ID.
  QCoro::Task<std::optional<ExtendScreenApiInfo>> checkExtendScreenForApi(QString controlClientId,
                                                                         QString selfFastCode);

  // Keeps the three functions and becomes the push channel's extended-screen listener.
  void attachExtendScreen(SendHandler onSend, CloseHandler onClose, ResolutionsProvider resolutions);
  // Leaves the push channel; the handlers are kept until the next attach.
  void detachExtendScreen();

  // The last offer's JSON text ("" when its text is empty), none before the first offer.
  static std::optional<QString> getExtendScreenInfo();

  // (client index, plug-in index) of the running extended-screen plug-in; (-1, -1): none runs.
  void setExtendScreenStop(qint64 curClientIdx, qint64 index);
  std::optional<qint64> curClientIdx() const { return _curClientIdx; }
  std::optional<qint64> index() const { return _index; }

  // The push channel's entries, also reached by tests that decode a pushed frame themselves.
  void _handleExtendScreenSend(const pexa::vornic::extendscreen::dto::ScreenExtendSend& message);
  void _handleExtendScreenClose(const pexa::vornic::extendscreen::dto::ScreenExtendClose& message);

  // Puts the manager back as it was created (tests).
  void resetForTest();

 private:
  VNExtendScreenManager() = default;

  SendHandler _onExtendScreenSend;
  CloseHandler _onExtendScreenClose;
  ResolutionsProvider _getResolutions;
  std::optional<ExtendScreenWebsocketInfo> _websocketInfo;
  std::optional<qint64> _index;
  std::optional<qint64> _curClientIdx;

  Q_DISABLE_COPY_MOVE(VNExtendScreenManager)
};
