#pragma once

// Marks a function the stand-in exports under its C name.
#define VN_STANDIN_EXPORT extern "C" __attribute__((visibility("default")))
