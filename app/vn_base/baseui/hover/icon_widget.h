#pragma once

#include <QtWidgets/QWidget>

#include <optional>

#include "hover/file_transfer_state.h"
#include "icon/pexa_icon_data.h"

// The state glyph of a row of the transfer history: running or waiting, failed, paused or
// cancelled; a finished transfer shows nothing but keeps the row's height.
class IconWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit IconWidget(FileTransferState state, QWidget* parent = nullptr);
  ~IconWidget() override;

  // The glyph of `state`; none for a finished transfer.
  static std::optional<PexaIconData> glyphFor(FileTransferState state);

  void setState(FileTransferState state);
  bool isHovered() const { return _hovered; }
  QColor glyphColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  FileTransferState _state;
  bool _hovered = false;

  Q_DISABLE_COPY_MOVE(IconWidget)
};
