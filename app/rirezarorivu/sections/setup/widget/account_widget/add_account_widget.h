#pragma once

#include <QtWidgets/QWidget>

// "/addAccount": the sign-in page in its add-account form, topped by its 56-high bar with the
// back button and the title "Add Account".
class AddAccountWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AddAccountWidget(QWidget* parent = nullptr);
};
