#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

// Wraps a screen and intercepts its window's close: while it exists, "closeWindow" calls
// `onWillClose` instead of closing, and older interceptors do not run.
class SubWindowWillClose final : public QWidget {
  Q_OBJECT

 public:
  SubWindowWillClose(QWidget* child, std::function<void()> onWillClose,
                     std::optional<QString> targetId = std::nullopt, QWidget* parent = nullptr);
  ~SubWindowWillClose() override;

  QString targetId() const { return _targetId; }

 private:
  QString _targetId;

  Q_DISABLE_COPY_MOVE(SubWindowWillClose)
};
