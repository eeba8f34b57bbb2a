#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

// One row of a button drop-down menu. The menu reads only the texts and whether the row is
// closable; it hands the whole item back, and the caller disconnects the session it stands for.
struct PexaButtonPopMenuItem {
  // The start of the line (a heading such as "Remote Users:") and what follows it (a computer's name).
  QString title;
  QString desc;
  // The row shows a close button; with a remote id it is also hoverable and tappable.
  bool closable = false;
  // The remote session the row stands for; empty for a heading.
  QString remoteId;
  QString fastCode;
  QString clientId;

  // Hoverable and tappable.
  bool isActive() const { return closable && !remoteId.isEmpty(); }
};

// The drawn list of a button drop-down menu: 36-high rows in the popover frame, as tall as its
// rows. Active rows tint under the pointer and report a tap; a closable row's close button reports
// a close.
class PexaButtonPopMenu final : public QWidget {
  Q_OBJECT

 public:
  using Callback = std::function<void(const PexaButtonPopMenuItem& item, bool isClose)>;

  PexaButtonPopMenu(QList<PexaButtonPopMenuItem> items, Callback callback, double width, QWidget* parent = nullptr);
  ~PexaButtonPopMenu() override;

  int hoverIndex() const { return _hoverIndex; }
  QWidget* row(int index) const { return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr; }
  // The close button of a closable row, none otherwise.
  QWidget* closeButton(int index) const;

 private:
  friend class ButtonMenuRow;

  void _handleMouseEnter(int index);
  void _handleMouseExit();
  void select(int index, bool isClose);

  QList<PexaButtonPopMenuItem> _items;
  Callback _callback;
  QList<QWidget*> _rows;
  int _hoverIndex = -1;

  Q_DISABLE_COPY_MOVE(PexaButtonPopMenu)
};
