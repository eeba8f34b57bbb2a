#include "app_sub_window_tab_controller_widget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

AppSubWindowTabControllerWidget::AppSubWindowTabControllerWidget(const QString& keyCode,
                                                                 bool isOneView, bool isSplitScreen,
                                                                 qint64 pluginId, qint64 channelId,
                                                                 QWidget* parent)
    : QWidget(parent), _keyCode(keyCode), _isOneView(isOneView) {
  Q_UNUSED(isSplitScreen)
  Q_UNUSED(pluginId)
  Q_UNUSED(channelId)
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(keyCode, this);
  label->setAlignment(Qt::AlignCenter);
  label->setObjectName(QStringLiteral("sessionPlaceholder"));
  layout->addWidget(label);
  // Focus moves within the tab, never into a hidden tab's screen.
  setFocusPolicy(Qt::NoFocus);
}
