#pragma once

#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class PexaButton;
class PexaCheckbox;
class PexaInput;
class SwitchVersionViewModel;

// The page shown when the user leaves this interface for the classic client ("/feedback"): it asks
// why, optionally with consent to be contacted and to have the logs analysed, sends the feedback
// with a log package, then starts the switch. It closes with true when the classic client still
// has to be downloaded, with none otherwise.
class FeedbackPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCardWidth = 600;
  static constexpr int kCardHeight = 368;
  static constexpr int kMaxLength = 500;

  // What the page reaches outside itself; an empty hook takes the product's own.
  struct Services {
    // The log upload address of the client feature switches.
    std::function<QString()> logUploadApi;
    // UploadLogFilesUtils.uploadLogZipFile: the package's download address, none on failure.
    std::function<QCoro::Task<std::optional<QString>>(QCborMap params, int days)> uploadLogs;
    // Sends the feedback form; throws when the request fails.
    std::function<QCoro::Task<>(QCborMap params)> sendFeedback;
    std::function<QCoro::Task<QString>()> accountName;
    std::function<QCoro::Task<QString>()> appVersion;
    std::function<QCoro::Task<QString>()> systemVersion;
    // TrackLog.sendDataAnalysisEvent(client page, action, value).
    std::function<void(const QString& page, const QString& action, const QString& value)> analytics;
    // The app's SwitchVersionViewModel; none when the engine has none.
    std::function<SwitchVersionViewModel*()> switchVersionViewModel;
  };
  static void installServices(Services services);

  explicit FeedbackPage(QWidget* parent = nullptr);
  ~FeedbackPage() override;

  static QString _getFeedbackContent(const QString& text, bool acceptContact);

  QWidget* card() const { return _card; }
  QWidget* closeIcon() const { return _closeIcon; }
  PexaInput* input() const { return _input; }
  PexaCheckbox* acceptBox() const { return _accept; }
  PexaButton* cancelButton() const { return _cancel; }
  PexaButton* switchButton() const { return _switch; }
  bool canUploadLog() const { return _canUploadLog; }
  bool acceptContact() const { return _acceptContact; }

  // The primary button's work; resolves when it is done (tests).
  QCoro::Task<> restartAndSwitch();

 Q_SIGNALS:
  // The page left the screen with its route result.
  void closed(QVariant result);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void finish(const QVariant& result);
  void flipAccept();

  QWidget* _card = nullptr;
  QWidget* _closeIcon = nullptr;
  PexaInput* _input = nullptr;
  PexaCheckbox* _accept = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _switch = nullptr;
  QString _content;
  bool _acceptContact = false;
  bool _canUploadLog = false;
  bool _finished = false;

  Q_DISABLE_COPY_MOVE(FeedbackPage)
};
