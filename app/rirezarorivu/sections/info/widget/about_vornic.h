#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class LogsMenuWidget;
class PexaCell;
class QLabel;

// The account centre's about page: logo, name and version, the host-log menu, the new-version
// cell, the product's links and, at the foot, the filing and copyright lines.
class AboutVornic final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 320;

  // `onBack`: the header's back control; none pops the current route.
  explicit AboutVornic(std::function<void()> onBack = {}, QWidget* parent = nullptr);
  ~AboutVornic() override;

  // "Copyright © <year> Tarvel" for the current year.
  static QString copyrightLine();

  QLabel* versionLabel() const { return _version; }
  QLabel* filingLabel() const { return _filing; }
  QLabel* copyrightLabel() const { return _copyright; }
  LogsMenuWidget* logsMenu() const { return _logs; }
  QWidget* newVersionCell() const { return _newVersion; }
  // "officialWebsite", "userAgreement2", "privacyPolicy2", "privacyPolicySummary"; none when absent.
  PexaCell* linkCell(const QString& key) const;
  QWidget* header() const { return _header; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> _onBack;
  QWidget* _header = nullptr;
  QLabel* _version = nullptr;
  QLabel* _filing = nullptr;
  QLabel* _copyright = nullptr;
  LogsMenuWidget* _logs = nullptr;
  QWidget* _newVersion = nullptr;
  QList<PexaCell*> _links;
  QString _filingText;
  QString _filingNumber;

  Q_DISABLE_COPY_MOVE(AboutVornic)
};
