/*
 * Wraps a hover text that floats a picture, taking the picture path from the caller or, when that
 * is empty, from the authorisation model once at construction.
 */
#include "credit_download_app_widget.h"

#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "credit_app_auth_model.h"
#include "hover/text_with_floating_image_and_text_on_hover.h"
#include "kit/kit_theme.h"
#include "pexa_theme_extension.h"

using namespace Qt::Literals::StringLiterals;

CreditDownloadAppWidget::CreditDownloadAppWidget(const QString& text, double offset, QWidget* parent,
                                                 QString picturePath)
    : QWidget(parent),
      _picturePath(picturePath.isEmpty() ? CreditAppAuthModel::_instance().getCreditQrCodeImagePath()
                                         : std::move(picturePath)) {
  // The body can rely on _picturePath being settled, since the initialiser list has already chosen
  // between argument and model; a later change in the model does not reach this widget.
  setObjectName(u"creditDownloadAppWidget"_s);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _hover = new TextWithFloatingImageAndTextOnHover(
      {.text = text,
       .image = _picturePath,
       .style = {.color = theme.primary, .fontSize = 14, .weight = std::nullopt},
       .hoverStyle = {.color = theme.primaryHover, .fontSize = 14, .weight = std::nullopt},
       .imageLeft = offset},
      this);
  _hover->setObjectName(u"creditDownloadText"_s);
  layout->addWidget(_hover);
}

CreditDownloadAppWidget::~CreditDownloadAppWidget() = default;

// Forwards the text's own hint, so a surrounding layout gives this wrapper the text's size.
QSize CreditDownloadAppWidget::sizeHint() const { return _hover->sizeHint(); }
