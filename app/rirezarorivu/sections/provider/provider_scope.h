#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <vector>

// A read of a type that the engine's scope does not provide.
class ProviderNotFound final : public std::logic_error {
 public:
  explicit ProviderNotFound(const QString& typeName);
  QString typeName() const { return _typeName; }

 private:
  QString _typeName;
};

// One entry of a provider scope: the type it is found by, how its object is made, and whether it
// is made when the scope is built (eager) or at its first read (lazy). An entry of a view model
// whose class is not in this tree yet keeps its place by name; reading it fails as not found.
struct ProviderEntry {
  QString typeName;
  std::optional<std::type_index> type;
  bool eager = false;
  std::function<std::unique_ptr<QObject>()> create;

  template <class T>
  static ProviderEntry of(QString name, bool eager = false,
                          std::function<std::unique_ptr<T>()> make = [] { return std::make_unique<T>(); }) {
    ProviderEntry entry;
    entry.typeName = std::move(name);
    entry.type = std::type_index(typeid(T));
    entry.eager = eager;
    entry.create = [make = std::move(make)]() -> std::unique_ptr<QObject> { return make(); };
    return entry;
  }
  // A place kept for a type its owner has not built yet.
  static ProviderEntry pending(QString name, bool eager = false);
};

// The app-wide view models of one engine, handed to every screen of it: the engine's root builds
// one scope around its window and keeps it for the window's life. A read finds the one object of
// its type (made at the first read of a lazy entry) or fails with ProviderNotFound. When the
// scope goes, the objects made are disposed, the last made first. UI thread only.
class ProviderScope final {
 public:
  struct Info {
    QString typeName;
    bool eager = false;
    bool available = false;  // the type exists in this build
    bool created = false;
  };

  // Makes the eager entries at once, in list order, and becomes the engine's scope.
  explicit ProviderScope(QList<ProviderEntry> entries);
  ~ProviderScope();

  // The engine's scope; none before the root built one (or after it went).
  static ProviderScope* current();

  template <class T>
  static T& read() {
    return *static_cast<T*>(require(std::type_index(typeid(T)), T::staticMetaObject.className()));
  }
  template <class T>
  static T* maybeRead() {
    ProviderScope* scope = current();
    return scope == nullptr ? nullptr : static_cast<T*>(scope->find(std::type_index(typeid(T))));
  }
  // The object of the entry named `typeName`; throws ProviderNotFound when there is none or its
  // type is not built.
  QObject& readNamed(const QString& typeName);

  // The entries in their order, with their state.
  QList<Info> entries() const;

 private:
  struct Slot {
    ProviderEntry entry;
    std::unique_ptr<QObject> object;
  };

  static QObject* require(std::type_index type, const char* className);
  QObject* find(std::type_index type);
  QObject* make(Slot& slot);

  std::vector<Slot> _slots;
  std::vector<QObject*> _createdOrder;

  Q_DISABLE_COPY_MOVE(ProviderScope)
};
