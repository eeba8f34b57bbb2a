// The module's resource script: the built-in placeholder picture as resource 101 (RT_RCDATA).
#include "gdiplus_api.h"
#include "placeholder.h"

#define VCAM_STRINGIFY2(x) #x
#define VCAM_STRINGIFY(x) VCAM_STRINGIFY2(x)

__asm__(".section .rodata\n"
        ".balign 16\n"
        ".type vcam_placeholder_png_begin, @object\n"
        "vcam_placeholder_png_begin:\n"
        ".incbin \"" VCAM_STRINGIFY(VCAM_PLACEHOLDER_PNG) "\"\n"
        "vcam_placeholder_png_end:\n"
        ".previous\n");

extern "C" const unsigned char vcam_placeholder_png_begin[];
extern "C" const unsigned char vcam_placeholder_png_end[];

namespace {
const bool placeholderResourceRegistered = [] {
  vn::w32::RegisterModuleResource(vn::w32::ModuleFromAddress(vcam_placeholder_png_begin), kPlaceholderResourceId,
                                  vn::w32::RT_RCDATA, vcam_placeholder_png_begin,
                                  static_cast<vn::w32::DWORD>(vcam_placeholder_png_end - vcam_placeholder_png_begin));
  return true;
}();
}  // namespace
