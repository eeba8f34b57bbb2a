#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class PexaButton;
class PexaCheckbox;
class QLineEdit;
class QPlainTextEdit;

// The problem feedback form: a text, an optional contact and whether the logs go along. Sends one
// feedback request. In page mode (route "/problemFeedback") it has its own title bar and a full-width
// Send; in dialog mode it is the body of the contact page's dialog, with Cancel and Send.
class ProblemFeedbackPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kProblemMaxLength = 500;
  static constexpr int kContactMaxLength = 80;

  explicit ProblemFeedbackPage(bool pageMode = false, QWidget* parent = nullptr);
  ~ProblemFeedbackPage() override;

  // The text the back end gets: "[uikit]", whether a contact may follow up, the problem, the
  // contact line, a space, and the download line when the logs were to go ("null" when the upload
  // gave none).
  static QString feedbackContent(const QString& problem, const QString& contact, bool logsWanted,
                                 const std::optional<QString>& downloadUrl);

  // Sends the form once; a second call while one runs does nothing.
  QCoro::Task<> handleSubmit();

  bool isPageMode() const { return _pageMode; }
  bool isFormValid() const { return _formValid; }
  bool isSubmitting() const { return _submitting; }
  bool canUpload() const { return _canUpload; }
  QPlainTextEdit* problemField() const { return _problem; }
  QLineEdit* contactField() const { return _contact; }
  PexaCheckbox* logsCheckbox() const { return _logs; }
  PexaButton* sendButton() const { return _send; }
  PexaButton* cancelButton() const { return _cancel; }
  // How many times the form was rebuilt (the Send button's state applied); tests.
  int rebuilds() const { return _rebuilds; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void problemChanged();
  void applySendState();
  void closeForm();

  bool _pageMode = false;
  bool _attachLogs = false;
  bool _submitting = false;
  bool _formValid = false;
  bool _canUpload = false;
  int _rebuilds = 0;
  QPlainTextEdit* _problem = nullptr;
  QLineEdit* _contact = nullptr;
  PexaCheckbox* _logs = nullptr;
  PexaButton* _send = nullptr;
  PexaButton* _cancel = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(ProblemFeedbackPage)
};
