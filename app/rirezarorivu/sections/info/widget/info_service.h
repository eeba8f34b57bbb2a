#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "icon/pexa_icon_data.h"

class QLabel;
class QVBoxLayout;

// One highlighted feature of a plan: its text and the glyph shown before it.
struct FeatureListItem {
  QString text;
  QString glyphName;
  PexaIconData icon;
};

// The plan's guide as the card shows it.
struct ProductFeatureInfo {
  QString title;
  QList<FeatureListItem> items;
};

// The account centre's service card: the plan line (plan name and expiry) over a rounded box with
// the service guide's title and highlighted features, in the service language of the UI.
class InfoService final : public QWidget {
  Q_OBJECT

 public:
  explicit InfoService(QWidget* parent = nullptr);
  ~InfoService() override;

  // The guide read under `localeName`. An entry of another shape than the back end's (a list
  // where a map belongs, a number where a list belongs) reads as missing.
  static ProductFeatureInfo getServiceInfo(const QCborMap& guide, const QString& localeName);

  // Re-reads the plan, the guide and the language.
  void rebuild();

  QString planText() const;
  QString expiryText() const;
  QString titleText() const;
  const ProductFeatureInfo& shownInfo() const { return _info; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QLabel* _plan = nullptr;
  QLabel* _expiry = nullptr;
  QLabel* _title = nullptr;
  QWidget* _box = nullptr;
  QWidget* _features = nullptr;
  ProductFeatureInfo _info;
};
