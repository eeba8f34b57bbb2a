#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

// What kind of window an engine is, as far as the main window decides what it may ask.
enum class WindowKind {
  main,       // the main engine itself (window 0)
  session,    // a remote-session window (root type "remote")
  assistant,  // the assistant's conversation window
  notice,     // the controlled side's notice windows, ads and tool popups
  signIn,     // the web sign-in / add-account window
  other,      // any other window the main window started
  unknown,    // an id the main window never started a window for
};

// The main engine's record of the windows it started, by window id: the root type each got in
// its start data, and which engine asked for it. Only the hub's creation of a window writes an
// entry, never a window message, so a window cannot give itself another kind.
class WindowIdentity final {
 public:
  static WindowIdentity& share();

  // `creatorId` is the engine that asked the hub for the window (0 the main engine).
  void assign(qint64 windowId, const QString& rootType, qint64 creatorId = 0);
  // The root type from a window's start data (JSON text); an unreadable text counts as none.
  void assignFromStartData(qint64 windowId, const QString& startJson, qint64 creatorId);
  void forget(qint64 windowId);
  void clear();

  bool knows(qint64 windowId) const { return windowId == 0 || _windows.contains(windowId); }
  // The empty text for window 0 and for unknown windows.
  QString rootType(qint64 windowId) const;
  WindowKind kind(qint64 windowId) const;
  // True when `windowId` was started at the request of `creatorId`.
  bool isCreatedBy(qint64 windowId, qint64 creatorId) const;
  // True when `windowId` is `senderId` itself or one of the windows it asked for: the windows
  // whose registry entries the sender may write and remove. The main engine owns every window.
  bool owns(qint64 senderId, qint64 windowId) const;

  // "rootType" of a start data JSON text; empty when it has none.
  static QString rootTypeOfStartData(const QString& startJson);
  static WindowKind kindOfRootType(const QString& rootType);
  static QString kindName(WindowKind kind);

 private:
  WindowIdentity() = default;
  struct Entry {
    QString rootType;
    qint64 creatorId = 0;
  };
  QHash<qint64, Entry> _windows;
};
