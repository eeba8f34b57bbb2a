#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class IHardwareMgrListener;

// Small pieces the hardware screens share.
namespace hardware_widget_parts {

enum class TextRole { primary, secondary };

QLabel* label(const QString& text, int pixels, QWidget* parent, QFont::Weight weight = QFont::Normal);
// Colours the label by the theme's role, following theme changes.
void setTextRole(QLabel* label, TextRole role);
// The 32-wide back button with the 22-point back glyph.
QWidget* backButton(std::function<void()> onBack, QWidget* parent);
// A listener, registered with the manager, that runs `rebuild` whenever any record changed in
// place while `owner` lives; remove it in the owner's destructor.
std::shared_ptr<IHardwareMgrListener> rebuildOnDetailChange(QWidget* owner, std::function<void()> rebuild);

// A surface-coloured panel with rounded corners.
class RoundedPanel final : public QWidget {
 public:
  RoundedPanel(double radius, QWidget* parent = nullptr) : QWidget(parent), _radius(radius) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double _radius = 6;
};

}  // namespace hardware_widget_parts
