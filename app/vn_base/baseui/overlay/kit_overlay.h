#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>

class QWidget;

namespace vn::kit {

class OverlayEntry;

// The layer of floating content above the pages of one host widget. Every window root has one,
// made on first use (the "root overlay"); a nested page host may install its own, and content
// inserted from inside it then floats over that host only.
//
// Entries are child widgets of the host, raised above the pages in insertion order (the newest on
// top) and kept there when the host gains children later. Only the owner of an entry inserts and
// removes it; the overlay never deletes an entry, only the widgets it built for one.
class KitOverlay final : public QObject {
  Q_OBJECT

 public:
  // Makes `host` an overlay host (it keeps the existing one); the overlay lives as long as `host`.
  static KitOverlay* install(QWidget* host);
  // The overlay of `context` itself or of its nearest ancestor that hosts one, else the root
  // overlay of its window. None only for a null context.
  static KitOverlay* of(const QWidget* context);
  // The overlay of `context`'s window, above every page and nested host of that window.
  static KitOverlay* rootOf(const QWidget* context);
  // The overlay `host` hosts, none when it hosts none.
  static KitOverlay* hostedBy(const QWidget* host);

  ~KitOverlay() override;

  QWidget* host() const { return _host; }
  QSize size() const;
  bool isRoot() const;

  // Places `entry` on top of the others and builds its widget. An entry shown elsewhere moves
  // here; one already here only goes to the top.
  void insert(OverlayEntry& entry);
  // Inserted entries, bottom first.
  const QList<OverlayEntry*>& entries() const { return _entries; }
  // Live entry widgets, including ones removed but not yet deleted.
  int widgetCount() const;

 Q_SIGNALS:
  // The host changed size: entries lay themselves out again.
  void resized();

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class OverlayEntry;

  // Marks the entry widgets among a host's children (counted without a list of their own).
  static constexpr char kEntryWidgetProperty[] = "vnOverlayEntryWidget";

  explicit KitOverlay(QWidget* host);
  void take(OverlayEntry* entry);
  // Raises the entries again in their order, after the current event (a page added to the host
  // lands on top of them).
  void scheduleRestack();
  void restack();

  QPointer<QWidget> _host;
  QList<OverlayEntry*> _entries;
  bool _restackPending = false;

  Q_DISABLE_COPY_MOVE(KitOverlay)
};

}  // namespace vn::kit
