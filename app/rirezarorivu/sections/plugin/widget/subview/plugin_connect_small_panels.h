#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The question shown when another system user is logged in on the host: "No" cancels, "Yes"
// logs in again as a second user.
class PluginConnectSingleUserError final : public QWidget {
  Q_OBJECT

 public:
  PluginConnectSingleUserError(std::function<void()> onContinueYes, std::function<void()> onContinueNo,
                               QWidget* parent = nullptr);

  QLabel* question() const { return _question; }
  QPushButton* noButton() const { return _no; }
  QPushButton* yesButton() const { return _yes; }

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;

 private:
  void restyle();

  QLabel* _question = nullptr;
  QPushButton* _no = nullptr;
  QPushButton* _yes = nullptr;

  Q_DISABLE_COPY_MOVE(PluginConnectSingleUserError)
};

// The notice while the host updates its software.
class RemoteUpdatingWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit RemoteUpdatingWidget(QWidget* parent = nullptr);

 private:
  Q_DISABLE_COPY_MOVE(RemoteUpdatingWidget)
};

// The card in the lower right corner of the connect screen that holds an ad view: 280 by 152,
// corner radius 6, an outer shadow darker in the dark theme mode. The screen decides when it
// shows; the card neither loads nor closes the ad.
class PluginConnectAdvPositionedWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 280;
  static constexpr int kHeight = 152;
  static constexpr int kRight = 16;
  static constexpr int kShadow = 11;  // spread 6 + blur 5

  PluginConnectAdvPositionedWidget(int bottom, QWidget* child, QWidget* parent = nullptr);

  int bottom() const { return _bottom; }
  QWidget* child() const { return _child; }
  void setChild(QWidget* child);
  // The shadow colour the card paints with now.
  QColor shadowColor() const;
  // Places the card in its parent: 16 from the right, `bottom` from the bottom.
  void place();

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int _bottom;
  QWidget* _child = nullptr;

  Q_DISABLE_COPY_MOVE(PluginConnectAdvPositionedWidget)
};

// What a step view of the connect screen shows until its own screen exists: its name and the
// inputs it was given, and the actions it offers as plain buttons.
class PluginStepPlaceholder final : public QWidget {
  Q_OBJECT

 public:
  struct Action {
    QString label;
    std::function<void()> run;
  };
  PluginStepPlaceholder(const QString& pendingName, const QStringList& inputs, QList<Action> actions,
                        QWidget* parent = nullptr);

  QString pendingName() const { return _pendingName; }
  QStringList inputs() const { return _inputs; }

 private:
  QString _pendingName;
  QStringList _inputs;

  Q_DISABLE_COPY_MOVE(PluginStepPlaceholder)
};

// The upload-log line under the step views: the prompt and its link; a tap reports once.
class PluginUploadLogLine final : public QWidget {
 public:
  PluginUploadLogLine(const QString& prompt, const QString& link, bool used, std::function<void()> onTap,
                      QWidget* parent = nullptr);

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> _onTap;
  QLabel* _link = nullptr;
  bool _used = false;

  Q_DISABLE_COPY_MOVE(PluginUploadLogLine)
};
