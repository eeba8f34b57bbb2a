#pragma once

#include <QtWidgets/QWidget>

class PluginReasonsBox;

// The view while the connector reconnects by itself: a broken-network picture, the retrying
// text and the box of possible reasons. It has no buttons; the screen changes it with the state.
class PluginConnectRetryWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit PluginConnectRetryWidget(QWidget* parent = nullptr);

  PluginReasonsBox* reasonsBox() const { return _reasons; }

 private:
  PluginReasonsBox* _reasons = nullptr;

  Q_DISABLE_COPY_MOVE(PluginConnectRetryWidget)
};
