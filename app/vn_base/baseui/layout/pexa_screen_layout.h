#pragma once

#include <QtWidgets/QWidget>

class ResponsiveBuilder;

// A page inside a responsive builder whose builder returns the page for every sizing: the page
// is laid out full size and never rebuilt.
class PexaScreenLayout final : public QWidget {
  Q_OBJECT

 public:
  // Takes `child` over.
  explicit PexaScreenLayout(QWidget* child, QWidget* parent = nullptr);
  ~PexaScreenLayout() override;

  QWidget* child() const { return _child; }
  ResponsiveBuilder* builder() const { return _builder; }

 private:
  QWidget* _child;
  ResponsiveBuilder* _builder = nullptr;

  Q_DISABLE_COPY_MOVE(PexaScreenLayout)
};
