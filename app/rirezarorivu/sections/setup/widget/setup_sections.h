#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class SetupNavigationViewModel;

// What a settings section is built with: the page's navigation (for the sign-in state and the
// selection) and the widget it goes into.
struct SetupSectionContext {
  SetupNavigationViewModel* navigation = nullptr;
  bool signedIn = false;
};

// The sections and whole pages the settings window puts together, by their owner's class name
// ("NetworkSetupWidget", "LogPathWidget"). An owner installs its builder once at start-up; until it
// has, the window shows a placeholder naming the section, and the pending list names its owner.
class SetupSections final {
 public:
  using Builder = std::function<QWidget*(const SetupSectionContext& context, QWidget* parent)>;

  SetupSections() = delete;

  static void setBuilder(const QString& name, Builder builder);
  static bool hasBuilder(const QString& name);
  static void clearForTest();
  // The section `name`, or its placeholder.
  static QWidget* build(const QString& name, const SetupSectionContext& context, QWidget* parent);
  // The pending-list name of an unbuilt section: "SetupSections." + name.
  static QString pendingName(const QString& name);
};

// Where a section's owner has not landed: a quiet framed line naming the section.
class SetupPendingSection final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGapBelow = 16;

  explicit SetupPendingSection(QString name, QWidget* parent = nullptr);

  const QString& sectionName() const { return _name; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _name;
};
