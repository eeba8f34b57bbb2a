#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>

#include "hot_key.h"

class AppLocalizations;
class VNRcConfig;
class VNRcConfigRpc;

// One row (a local key) or option (a Mac key) of the keyboard mapping, with its label.
struct KeyboardMapModel {
  KeyboardMapType type;
  QString label;
};

// The state behind the keyboard-mapping section. While it lives it also tells every open session
// window when the hot keys or the map change, so they ask the main window again.
class KeyboardMapViewModel final : public QObject {
  Q_OBJECT

 public:
  // Sends a window message with an empty payload to every open session window.
  using Relay = std::function<void(const QString& method)>;
  static Relay defaultRelay();

  KeyboardMapViewModel(std::shared_ptr<VNRcConfig> config, VNRcConfigRpc& rpc, Relay relay = defaultRelay(),
                       QObject* parent = nullptr);
  ~KeyboardMapViewModel() override;

  // "control(⌃) key", "command(⌘) key", ... for the Mac keys; "Windows key", ... for the local ones.
  static QString label(KeyboardMapType type, const AppLocalizations& texts);

  std::map<KeyboardMapType, KeyboardMapType> keyboardMap() const;
  QList<KeyboardMapModel> keyboardMapList(const AppLocalizations& texts) const;
  QList<KeyboardMapModel> keyboardMapOptions(const AppLocalizations& texts) const;
  // Only a local key that the map already holds can change.
  QCoro::Task<> updateKeyboardMapItem(KeyboardMapType local, KeyboardMapType mac);
  QCoro::Task<> recoverDefaultSetup();

  void callbackVNRcConfigChange(int key);

 Q_SIGNALS:
  void changed();

 private:
  class Listener;

  std::shared_ptr<VNRcConfig> _config;
  VNRcConfigRpc& _rpc;
  Relay _relay;
  std::shared_ptr<Listener> _listener;
};
