#pragma once

class QAbstractScrollArea;

// The scroll behaviour of the app's scrollables: besides the wheel, every kind of pointer drags
// the content (mouse, touch, pen and trackpad; on desktop systems touch and pen reach widgets as
// a left-button drag), with the platform's kinetic flick.
class MyCustomScrollBehavior final {
 public:
  MyCustomScrollBehavior() = delete;

  static void apply(QAbstractScrollArea* area);
  static bool isApplied(const QAbstractScrollArea* area);
};
