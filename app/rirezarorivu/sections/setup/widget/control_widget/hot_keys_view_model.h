#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "hot_key.h"

class AppLocalizations;
class VNRcConfig;
class VNRcConfigRpc;

// One row of the hot-key list: its hot key, its row text in the current language and its
// combination.
class HotKeyListItemModel final {
 public:
  using TextOf = std::function<QString(const AppLocalizations&)>;

  HotKeyListItemModel(HotKey key, TextOf text) : _key(key), _text(std::move(text)) {}

  HotKey hotKey() const { return _key; }
  HotKeyType type() const { return hot_key::type(_key); }
  QString text(const AppLocalizations& texts) const { return _text(texts); }
  const KeyLists& combination() const { return _combination; }
  void setCombination(KeyLists combination) { _combination = std::move(combination); }
  QString label() const;
  QString value() const { return hot_key::getValue(_combination); }
  // The given combination, or the empty one.
  void updateFromValue(const KeyLists& combination) { _combination = combination.isEmpty() ? KeyLists() : combination; }

 private:
  HotKey _key;
  TextOf _text;
  KeyLists _combination;
};

// The state behind the hot-key section: the sixteen rows, the row being edited and whether the
// combination last recorded there is taken. Follows the settings model while it lives.
class HotKeysViewModel final : public QObject {
  Q_OBJECT

 public:
  HotKeysViewModel(std::shared_ptr<VNRcConfig> config, VNRcConfigRpc& rpc, QObject* parent = nullptr);
  ~HotKeysViewModel() override;

  // The row text of `key` (English: "Switch screen", "Switch Tab", ...).
  static QString rowText(HotKey key, const AppLocalizations& texts);

  // The rows, each updated from the settings model's entry where it has one.
  QList<HotKeyListItemModel>& hotKeyList();
  HotKeyListItemModel* row(HotKey key);
  bool hotKeyEnable() const;
  QCoro::Task<> setHotKeyEnable(bool on);
  QCoro::Task<> updateHotKeyListItem(const HotKeyListItemModel& row);
  const std::optional<QString>& editingItemName() const { return _editingItemName; }
  void setEditingItemName(std::optional<QString> name);
  bool hasDuplicate() const { return _hasDuplicate; }
  void setHasDuplicate(bool duplicate);
  // Rules V1 to V4 of the defaults in turn: all sixteen rewritten, the switch left alone.
  QCoro::Task<> recoverDefaultSetup();

  void callbackVNRcConfigChange(int key);

 Q_SIGNALS:
  void changed();

 private:
  class Listener;

  std::shared_ptr<VNRcConfig> _config;
  VNRcConfigRpc& _rpc;
  std::shared_ptr<Listener> _listener;
  QList<HotKeyListItemModel> _rows;
  // Combinations written and not yet confirmed by the store, by row.
  std::map<HotKey, KeyLists> _pending;
  std::optional<QString> _editingItemName;
  bool _hasDuplicate = false;
};
