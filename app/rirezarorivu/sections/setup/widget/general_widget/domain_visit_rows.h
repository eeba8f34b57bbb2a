#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class PexaLink;
class QLabel;

// What the domain-access rows need of the security settings' domain-access view model, which owns
// the copy and the binding flow.
class IDomainVisitViewModel : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // True while the binding flow runs.
  virtual bool processing() const = 0;
  // Copies the configured domain and tells the user.
  virtual void copyDomain(QWidget* context) = 0;
  // Starts the binding flow; ignored while one runs.
  virtual void openDomainFlow(QWidget* context) = 0;

 Q_SIGNALS:
  void changed();
};

// The domain-access configuration the information row shows.
struct DomainVisitConfig {
  QString domain;
};

// "Domain Access: <domain>" on one line of at most 520, cut with an ellipsis (the whole domain as
// tooltip), then "copy".
class DomainVisitInfoRow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIndent = 25;
  static constexpr int kTop = 6;
  static constexpr int kMaxTextWidth = 520;

  DomainVisitInfoRow(IDomainVisitViewModel& viewModel, DomainVisitConfig config, QWidget* parent = nullptr);

  QLabel* textLabel() const { return _text; }
  PexaLink* copyLink() const { return _copy; }

 private:
  IDomainVisitViewModel& _viewModel;
  DomainVisitConfig _config;
  QLabel* _text = nullptr;
  PexaLink* _copy = nullptr;
};

// The link that starts the domain-binding flow; inert while the view model is processing.
class DomainVisitBindLink final : public QWidget {
  Q_OBJECT

 public:
  explicit DomainVisitBindLink(IDomainVisitViewModel& viewModel, QWidget* parent = nullptr);

  PexaLink* link() const { return _link; }

 private:
  void refresh();

  IDomainVisitViewModel& _viewModel;
  PexaLink* _link = nullptr;
};
