#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

#include <functional>
#include <memory>

#include "logical_key_id.h"

class QKeyEvent;

// One released key as the app-wide dispatcher hands it on.
struct KeyReleaseEvent {
  // Zero for a key the logical layer does not name.
  LogicalKeyId logicalKey = 0;
  int qtKey = 0;
  Qt::KeyboardModifiers modifiers;
};

// The app-wide dispatcher of key releases. A screen registers its handler when it is made and
// drops the registration when it goes; every registered handler sees every release, in the
// order of registration, and none can consume it, so the key still reaches the focused widget.
// Presses and auto-repeats are not dispatched. UI thread only.
class HardwareKeyboard final : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(const KeyReleaseEvent&)>;

  // Removes its handler when it goes (also after the dispatcher is gone).
  class Registration final {
   public:
    Registration() = default;
    ~Registration();
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    void reset();
    bool isActive() const { return _id != 0; }

   private:
    friend class HardwareKeyboard;
    explicit Registration(quint64 id) : _id(id) {}
    quint64 _id = 0;
    Q_DISABLE_COPY(Registration)
  };

  // The engine's dispatcher; it watches the application's events from its first use.
  static HardwareKeyboard& instance();

  [[nodiscard]] Registration addHandler(Handler handler);
  int handlerCount() const { return static_cast<int>(_handlers.size()); }

  // Hands `event` to every handler (tests and synthetic releases).
  void dispatch(const KeyReleaseEvent& event);
  static LogicalKeyId logicalKeyOf(const QKeyEvent& event);

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HardwareKeyboard();
  ~HardwareKeyboard() override;
  void removeHandler(quint64 id);

  struct Entry {
    quint64 id;
    std::shared_ptr<Handler> handler;
  };
  QList<Entry> _handlers;
  quint64 _nextId = 1;

  Q_DISABLE_COPY_MOVE(HardwareKeyboard)
};
