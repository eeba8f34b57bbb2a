#pragma once

#include <QtCore/QMetaObject>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class PexaCell;

// The account centre's contact page: the after-sales hotline or the support page, a support
// ticket, the problem feedback form and the product helpdesk.
class ContactUs final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 320;
  static constexpr QRgb kTicketTagColor = 0xFFDD3A5F;
  static constexpr int kFeedbackDialogWidth = 600;

  // `onBack`: the header's back control; none pops the current route.
  explicit ContactUs(std::function<void()> onBack = {}, QWidget* parent = nullptr);
  ~ContactUs() override;

  bool isPersonal() const { return _personal; }
  // "vipAftersaleshotline", "contactCS", "customerSvcTicket", "problemFeedback", "feedbackOptTips";
  // none when absent.
  PexaCell* cell(const QString& key) const;
  // The red reply-time tag of the ticket cell; none when not shown.
  QWidget* ticketTag() const { return _ticketTag; }
  QWidget* header() const { return _header; }

  void openFeedbackDialog();
  QCoro::Task<> openHelpdesk();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> _onBack;
  bool _personal = false;
  QWidget* _header = nullptr;
  QWidget* _ticketTag = nullptr;
  QList<PexaCell*> _cells;
  QMetaObject::Connection _hostsWatch;

  Q_DISABLE_COPY_MOVE(ContactUs)
};
