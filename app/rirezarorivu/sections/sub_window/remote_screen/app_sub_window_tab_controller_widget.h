#pragma once

#include <QtWidgets/QWidget>

// The container of one session tab. It stays alive while its tab is hidden, so switching or
// closing other tabs never rebuilds a session's screen. Until the connect screens exist it shows
// which session it holds.
class AppSubWindowTabControllerWidget final : public QWidget {
  Q_OBJECT

 public:
  AppSubWindowTabControllerWidget(const QString& keyCode, bool isOneView, bool isSplitScreen,
                                  qint64 pluginId, qint64 channelId, QWidget* parent = nullptr);

  QString keyCode() const { return _keyCode; }
  bool isOneView() const { return _isOneView; }

 private:
  QString _keyCode;
  bool _isOneView;

  Q_DISABLE_COPY_MOVE(AppSubWindowTabControllerWidget)
};
