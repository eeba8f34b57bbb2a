#pragma once

#include <QtWidgets/QWidget>

// Shows its child and nothing else. The connect screen wraps its two-tab authorisation page in
// it and recognises that page by this type: while it is shown, the layout does not shrink for an
// on-screen keyboard.
class PersonalCreditPage final : public QWidget {
  Q_OBJECT

 public:
  // Takes `child` over.
  explicit PersonalCreditPage(QWidget* child, QWidget* parent = nullptr);

  QWidget* child() const { return _child; }
  // Whether `page` is, or sits inside, such a page.
  static bool isPersonalCreditPage(const QWidget* page);

 private:
  QWidget* _child;

  Q_DISABLE_COPY_MOVE(PersonalCreditPage)
};
