#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "plugin_type.h"

class QWidget;

// The question a session window asks before a remote session ends, worded per feature, and its
// answer as a number for the window's close handling:
//   10 no question (the feature needs none, or the user chose not to be asked), 0 cancelled,
//   1 confirmed, 2 confirmed with "do not ask again", none dismissed another way.
class SubWindowQuitUtils final {
 public:
  SubWindowQuitUtils() = delete;

  static constexpr int kNoDialog = 10;
  static constexpr int kCancelled = 0;
  static constexpr int kConfirmed = 1;
  static constexpr int kConfirmedNeverAsk = 2;

  struct QuitDialogContent {
    QString title;
    QString content;
    std::function<void(bool)> onNeverAskChanged;
    // Runs when the user confirms, before the dialog closes.
    std::function<QCoro::Task<>()> onConfirm;
  };

  // What the question uses around it; the defaults reach the window host, the main window and
  // the kit's alert dialog. Tests and the owners of the quit dialog body replace them.
  struct Services {
    // The session's quit dialog: 0, 1, 2 or none.
    std::function<QCoro::Task<std::optional<int>>(QWidget* context, QuitDialogContent content)> showDialog;
    // Whether the current item of the file transfer queue is being transferred.
    std::function<bool()> isFileTransferring;
    std::function<QCoro::Task<bool>(qint64 windowId)> isMinimized;
    // Shows the window again, restored, on its current monitor.
    std::function<QCoro::Task<>(qint64 windowId)> restore;
    // The main window's end-of-session ad ("ShowEndSessionAd").
    std::function<QCoro::Task<>()> showEndSessionAd;
    // This engine's window id; -1 when unknown.
    std::function<qint64()> ownWindowId;
  };
  static Services& services();
  static void resetServices();
  // The session's own quit dialog, which the default `showDialog` shows in place of the kit's
  // alert once the remote-screen windows installed it (this library cannot reach it itself).
  using SessionDialog = std::function<QCoro::Task<std::optional<int>>(QWidget* context, QuitDialogContent content)>;
  static void setSessionDialog(SessionDialog dialog);

  static QCoro::Task<std::optional<int>> showQuitDialog(QWidget* context, std::function<bool()> neverAsk,
                                                        bool quitAll, QString peerName,
                                                        std::function<void(PluginType)> onBeforeShow,
                                                        std::function<void()> onNeverAsk,
                                                        std::function<void(bool)> onNeverAskChanged,
                                                        PluginType pluginType, bool subWindowIsMore);
  // Restores this window when it is minimised, unless the user chose not to be asked.
  static QCoro::Task<> checkIsMinimizedRestore(std::function<bool()> neverAsk);
  static bool shouldShowEndSessionAd(PluginType pluginType);

  // The title and content for a feature; none when the feature closes without a question.
  static std::optional<std::pair<QString, QString>> quitTexts(PluginType pluginType, bool quitAll,
                                                              const QString& peerName, bool subWindowIsMore);

 private:
  static const QSet<PluginType>& _pluginTypesShowEndsessionAd();
};
