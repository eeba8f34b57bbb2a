#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QScrollArea;

// One page of the scanner's help: a title and a builder of its body.
struct ScanCodeHelpPageData {
  QString title;
  std::function<QWidget*(QWidget* parent)> builder;
};

// The scanner's help sheet: help pages swiped sideways, with page dots under them when there is
// more than one (the current one solid grey, the others 20 % opaque).
class ScanCodeHelpWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 400;
  static constexpr int kPictureWidth = 343;
  static constexpr int kPictureHeight = 173;

  explicit ScanCodeHelpWidget(QList<ScanCodeHelpPageData> pages, QWidget* parent = nullptr);
  ~ScanCodeHelpWidget() override;

  // The sheet over the page of `context`, 400 high.
  static QCoro::Task<> showScanCodeHelp(QWidget* context);
  // The help's pages: the SIM label's.
  static QList<ScanCodeHelpPageData> defaultPages(QWidget* parent);

  int pageCount() const { return static_cast<int>(_pages.size()); }
  int currentPage() const { return _current; }
  void setCurrentPage(int index);
  QWidget* dots() const { return _dots; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<ScanCodeHelpPageData> _pages;
  QScrollArea* _strip = nullptr;
  QWidget* _dots = nullptr;
  int _current = 0;

  Q_DISABLE_COPY_MOVE(ScanCodeHelpWidget)
};
