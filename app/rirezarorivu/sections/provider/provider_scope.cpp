#include "provider_scope.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ProviderScope*& currentScope() {
  static ProviderScope* scope = nullptr;
  return scope;
}

}  // namespace

ProviderNotFound::ProviderNotFound(const QString& typeName)
    : std::logic_error(("no provider of " + typeName.toStdString() + " in this engine's scope")),
      _typeName(typeName) {}

ProviderEntry ProviderEntry::pending(QString name, bool eager) {
  ProviderEntry entry;
  entry.typeName = std::move(name);
  entry.eager = eager;
  return entry;
}

ProviderScope::ProviderScope(QList<ProviderEntry> entries) {
  _slots.reserve(size_t(entries.size()));
  for (ProviderEntry& entry : entries) _slots.push_back(Slot{std::move(entry), nullptr});
  if (currentScope() != nullptr) {
    VnLogger::warning(u"[provider_scope] [ProviderScope] a second scope replaces the engine's scope"_s);
  }
  currentScope() = this;
  for (Slot& slot : _slots) {
    if (slot.entry.eager && slot.entry.create) make(slot);
  }
}

ProviderScope::~ProviderScope() {
  if (currentScope() == this) currentScope() = nullptr;
  // The last made goes first: a later object may hold on to an earlier one.
  for (auto it = _createdOrder.rbegin(); it != _createdOrder.rend(); ++it) {
    for (Slot& slot : _slots) {
      if (slot.object.get() == *it) slot.object.reset();
    }
  }
}

ProviderScope* ProviderScope::current() { return currentScope(); }

QObject* ProviderScope::make(Slot& slot) {
  if (!slot.object) {
    slot.object = slot.entry.create();
    if (slot.object) _createdOrder.push_back(slot.object.get());
  }
  return slot.object.get();
}

QObject* ProviderScope::find(std::type_index type) {
  for (Slot& slot : _slots) {
    if (slot.entry.type && *slot.entry.type == type && slot.entry.create) return make(slot);
  }
  return nullptr;
}

QObject* ProviderScope::require(std::type_index type, const char* className) {
  ProviderScope* scope = current();
  QObject* object = scope == nullptr ? nullptr : scope->find(type);
  if (object != nullptr) return object;
  throw ProviderNotFound(QString::fromLatin1(className));
}

QObject& ProviderScope::readNamed(const QString& typeName) {
  for (Slot& slot : _slots) {
    if (slot.entry.typeName != typeName) continue;
    if (!slot.entry.create) break;
    if (QObject* object = make(slot)) return *object;
  }
  throw ProviderNotFound(typeName);
}

QList<ProviderScope::Info> ProviderScope::entries() const {
  QList<Info> list;
  for (const Slot& slot : _slots) {
    list.append({slot.entry.typeName, slot.entry.eager, bool(slot.entry.create), slot.object != nullptr});
  }
  return list;
}
