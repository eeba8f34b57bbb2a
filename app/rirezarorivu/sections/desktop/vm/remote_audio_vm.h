#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

#include "plugin_type.h"
#include "vn_plugin_mgr.h"

// The switches of one session's sound connection. It keeps no state of its own: every switch
// goes at once to the remote's audio connector, and is dropped when there is none.
class RemoteAudioVM final : public QObject,
                            public IPluginMgrStateListener,
                            public std::enable_shared_from_this<RemoteAudioVM> {
  Q_OBJECT

 public:
  // Registers the new object as a weakly held state listener of (type, remote id), and as the
  // connector's audio listener when that connection is already up.
  static std::shared_ptr<RemoteAudioVM> create(const QString& remoteId, PluginType type);

  const QString& remoteId() const { return _remoteId; }
  PluginType type() const { return _type; }

  void setMute(qint64 mute);
  void putEnablePlayout(quint32 value);
  void putEnableCapture(quint32 value);
  void putIsChat(quint32 value);

  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override;

 Q_SIGNALS:
  void changed();

 private:
  RemoteAudioVM(QString remoteId, PluginType type);

  QString _remoteId;
  PluginType _type;

  Q_DISABLE_COPY_MOVE(RemoteAudioVM)
};
