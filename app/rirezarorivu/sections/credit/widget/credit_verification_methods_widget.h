#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class CreditVerifyConfig;
class CreditVerifyDraftVM;
class InMemoryVerifyConfig;
class PexaInput;
class PexaLink;
class PexaSwitch;
class QLabel;
class QVBoxLayout;

// A small on/off switch that shows the draft's value and never changes by itself: a click, Space
// or Enter hands the opposite of the shown value to the change handler.
class CreditMethodSwitch final : public QWidget {
  Q_OBJECT

 public:
  CreditMethodSwitch(bool value, QString label, std::function<void(bool)> onChanged, QWidget* parent = nullptr);

  bool value() const { return _value; }
  void setValue(bool value);
  PexaSwitch* pexaSwitch() const { return _switch; }
  void toggle();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool _value;
  std::function<void(bool)> _onChanged;
  PexaSwitch* _switch = nullptr;
};

// One method: its 18×18 icon, the title cut with an ellipsis, an optional "Edit" link and the
// switch at the right end.
class CreditVerifyMethodRow final : public QWidget {
  Q_OBJECT

 public:
  CreditVerifyMethodRow(QWidget* icon, const QString& title, bool value, std::function<void(bool)> onChanged,
                        QWidget* parent = nullptr);

  CreditMethodSwitch* methodSwitch() const { return _switch; }
  QLabel* title() const { return _title; }
  // The link after the title; none hides it.
  void setTrailingLink(PexaLink* link);

 private:
  QLabel* _title = nullptr;
  CreditMethodSwitch* _switch = nullptr;
  QWidget* _linkSlot = nullptr;
};

// The access password, its confirmation and the optional hint. The two secret fields take at
// most 16 characters of the access-password alphabet, each with its message line above it.
class CreditAccessPasswordFields final : public QWidget {
  Q_OBJECT

 public:
  explicit CreditAccessPasswordFields(CreditVerifyDraftVM& draft, QWidget* parent = nullptr);

  PexaInput* passwordField() const { return _password; }
  PexaInput* confirmationField() const { return _confirmation; }
  PexaInput* hintField() const { return _hint; }
  QString passwordMessage() const;
  QString confirmationMessage() const;
  void refresh();

 private:
  CreditVerifyDraftVM& _draft;
  PexaInput* _password = nullptr;
  PexaInput* _confirmation = nullptr;
  PexaInput* _hint = nullptr;
  QLabel* _passwordMessage = nullptr;
  QLabel* _confirmationMessage = nullptr;
};

// The header of the methods card: "Other methods", the number of switched-on methods and an
// arrow; activating it folds the body in or out.
class CreditVerificationMethodsHeader final : public QWidget {
  Q_OBJECT

 public:
  CreditVerificationMethodsHeader(std::function<void()> onToggle, QWidget* parent = nullptr);

  void setState(int enabledCount, bool expanded);
  QLabel* countLabel() const { return _count; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> _onToggle;
  QLabel* _count = nullptr;
  QWidget* _arrow = nullptr;
  bool _expanded = false;
};

// The "Other methods" card of the first-authorisation dialog over a draft of the verification
// choices. Without a draft it makes its own, over the reachable settings or an in-memory
// configuration that it owns.
class CreditVerificationMethodsWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 560;

  CreditVerificationMethodsWidget(bool methodsInitiallyExpanded, CreditVerifyDraftVM* draft = nullptr,
                                  QWidget* parent = nullptr);
  ~CreditVerificationMethodsWidget() override;

  bool expanded() const { return _expanded; }
  void setExpanded(bool expanded);
  CreditVerifyDraftVM& draft() const { return *_draft; }
  CreditVerificationMethodsHeader* header() const { return _header; }
  CreditVerifyMethodRow* identifierRow() const { return _identifierRow; }
  CreditVerifyMethodRow* systemRow() const { return _systemRow; }
  CreditVerifyMethodRow* accessRow() const { return _accessRow; }
  PexaLink* editLink() const { return _editLink; }
  CreditAccessPasswordFields* passwordFields() const { return _fields; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();
  void refresh();

  std::unique_ptr<CreditVerifyConfig> _ownConfig;
  std::unique_ptr<InMemoryVerifyConfig> _ownMemoryConfig;
  std::unique_ptr<CreditVerifyDraftVM> _ownDraft;
  CreditVerifyDraftVM* _draft = nullptr;
  bool _expanded;
  CreditVerificationMethodsHeader* _header = nullptr;
  QWidget* _body = nullptr;
  CreditVerifyMethodRow* _identifierRow = nullptr;
  CreditVerifyMethodRow* _systemRow = nullptr;
  CreditVerifyMethodRow* _accessRow = nullptr;
  PexaLink* _editLink = nullptr;
  CreditAccessPasswordFields* _fields = nullptr;
};
