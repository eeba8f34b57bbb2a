#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <limits>
#include <optional>

#include "pexa_base_page.h"

// Makes a dialog's or sheet's content as a child of `context`, the widget the route gives it.
using PexaDialogBuilder = std::function<QWidget*(QWidget* context)>;

// How a sheet clips its content to its shape.
enum class PexaClip { none, hardEdge, antiAlias, antiAliasWithSaveLayer };

// Size limits of a sheet, in logical pixels.
struct PexaBoxConstraints {
  qreal minWidth = 0;
  qreal maxWidth = std::numeric_limits<qreal>::infinity();
  qreal minHeight = 0;
  qreal maxHeight = std::numeric_limits<qreal>::infinity();
};

// A dialog shown as a page of a router stack: above every page of that stack, closed by name.
// Its route (PexaRouteFactories::dialogRoute) is a dialog route; with barrierTopInset() above 0
// one whose barrier leaves that many logical pixels at the top free (the title bar).
class DialogPage final : public PexaBasePage {
 public:
  DialogPage(PexaDialogBuilder builder, bool barrierDismissible, QColor barrierColor,
             qreal barrierTopInset, QString name);

  QWidget* buildContent(QWidget* context) const;
  bool barrierDismissible() const { return _barrierDismissible; }
  QColor barrierColor() const { return _barrierColor; }
  qreal barrierTopInset() const { return _barrierTopInset; }

  std::unique_ptr<PexaRoute> createRoute() override;

 private:
  PexaDialogBuilder _builder;
  bool _barrierDismissible;
  QColor _barrierColor;
  qreal _barrierTopInset;
};

// A modal bottom sheet shown as a page of a router stack; always named "/modalBottomSheet".
class ModalBottomSheetPage final : public PexaBasePage {
 public:
  ModalBottomSheetPage(PexaDialogBuilder builder, std::optional<QColor> backgroundColor,
                       std::optional<PexaClip> clipBehavior,
                       std::optional<PexaBoxConstraints> constraints,
                       std::optional<QColor> barrierColor, bool isScrollControlled,
                       bool isDismissible);

  static QString pageName() { return QStringLiteral("/modalBottomSheet"); }

  QWidget* buildContent(QWidget* context) const;
  std::optional<QColor> backgroundColor() const { return _backgroundColor; }
  std::optional<PexaClip> clipBehavior() const { return _clipBehavior; }
  std::optional<PexaBoxConstraints> constraints() const { return _constraints; }
  std::optional<QColor> barrierColor() const { return _barrierColor; }
  bool isScrollControlled() const { return _isScrollControlled; }
  bool isDismissible() const { return _isDismissible; }

  std::unique_ptr<PexaRoute> createRoute() override;

 private:
  PexaDialogBuilder _builder;
  std::optional<QColor> _backgroundColor;
  std::optional<PexaClip> _clipBehavior;
  std::optional<PexaBoxConstraints> _constraints;
  std::optional<QColor> _barrierColor;
  bool _isScrollControlled;
  bool _isDismissible;
};
