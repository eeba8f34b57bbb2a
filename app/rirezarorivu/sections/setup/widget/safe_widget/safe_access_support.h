#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

// What the access-restriction blocks of the security page share.
namespace vn::safe_access {

// The analytics event of the security page ("设置_安全").
void track(const QString& action, const QString& value);
void trackPage(const QString& page, const QString& action, const QString& value);
void toast(const QString& message);
// The same in the middle of the window ("Copied").
void toastInCentre(const QString& message);

// The Add link in a slot of the editor's height, centred on the field beside it.
QWidget* addSlot(QWidget* link, int height);

// The bordered, rounded box the blocks list their entries in.
class ListBox final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vn::safe_access
