#pragma once
// The picture shown while no writer frame is available: "placeholder.png" beside the module, else
// the module's built-in picture (resource 101). Loaded once per process, then only read.

#include <cstdint>
#include <vector>

struct PlaceholderPicture {
  std::vector<uint8_t> nv12;
  int width = 0;
  int height = 0;
};

// Whether a placeholder is available; loads it on the first successful call. Safe from any thread.
bool LoadPlaceholder();
// The loaded picture, or null before a successful load.
const PlaceholderPicture* Placeholder();
// 24-bit rows (B, G, R in memory) to NV12. An odd last row or column is left out.
bool RgbToNv12(const uint8_t* rows, int stride, int width, int height, PlaceholderPicture& out);

constexpr int kPlaceholderResourceId = 101;
