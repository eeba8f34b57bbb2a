#pragma once

#include <QtCore/QString>

namespace vn::platform {

// The product's own program, which starts the resident local service ("--mod=helper
// --cmd=service.start"): the installation setting [platform] product_program (a relative path is
// taken from the installation folder), else "<parent of the installation folder>/Tarvel", where
// the product's installer puts it beside the app's folder.
QString productProgramPath();

}  // namespace vn::platform
