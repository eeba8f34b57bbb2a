#pragma once

// Records that cross the boundary with the core library (and, with the same layout, the service's
// RPC library). Native, little-endian, natural alignment; every offset is part of the interface.

#include <cstddef>
#include <cstdint>

extern "C" {

struct VN_Int32_COORD_ {
  int16_t X;
  int16_t Y;
};

struct VN_Int64_RECT_ {
  int16_t Left;
  int16_t Top;
  int16_t Right;
  int16_t Bottom;
};

struct VN_UInt32_4_ {
  uint8_t byte[4];
};

struct VN_Struct_UInt32_ {
  uint16_t h16;
  uint16_t l16;
};

union VN_Union_Int32_ {
  int32_t asInt32;
  uint32_t asUInt32;
  VN_Int32_COORD_ asCoord;
  VN_UInt32_4_ asUInt32_4;
  VN_Struct_UInt32_ asUnionU32;
};

// Read as one little-endian 64-bit integer, h32 holds the low-order half.
struct VN_Struct_Int64_ {
  VN_Union_Int32_ h32;
  VN_Union_Int32_ l32;
};

union VN_Union_Int64_ {
  VN_Struct_Int64_ asUnion64;
  VN_Int64_RECT_ asRect;
  int64_t asInt64;
};

struct VN_MsgHeader_ {
  uint32_t scope;
  uint32_t type;
  uint32_t id;
  uint32_t reserved;
  VN_Union_Int64_ args[4];
};

struct VN_POINT_ {
  int32_t x;
  int32_t y;
};

struct VN_SIZE_ {
  int32_t width;
  int32_t height;
};

// Passed on without reading its fields.
struct VN_POSITION_ {
  int64_t value;
};

union VN_ParamData_ {
  int32_t asInt32;
  uint32_t asUInt32;
  int64_t asInt64;
  float asFloat;
  double asDouble;
  const char* asText;
  VN_POINT_ asPoint;
  VN_SIZE_ asSize;
  VN_POSITION_ asPosition;
  VN_Struct_Int64_ asStruct64;
};

struct VN_PropertyParam_ {
  int32_t type;
  VN_ParamData_ data;
};

}  // extern "C"

static_assert(sizeof(VN_Int32_COORD_) == 4);
static_assert(offsetof(VN_Int32_COORD_, X) == 0 && offsetof(VN_Int32_COORD_, Y) == 2);
static_assert(sizeof(VN_Int64_RECT_) == 8);
static_assert(offsetof(VN_Int64_RECT_, Left) == 0 && offsetof(VN_Int64_RECT_, Top) == 2 &&
              offsetof(VN_Int64_RECT_, Right) == 4 && offsetof(VN_Int64_RECT_, Bottom) == 6);
static_assert(sizeof(VN_UInt32_4_) == 4 && offsetof(VN_UInt32_4_, byte) == 0);
static_assert(sizeof(VN_Struct_UInt32_) == 4);
static_assert(offsetof(VN_Struct_UInt32_, h16) == 0 && offsetof(VN_Struct_UInt32_, l16) == 2);
static_assert(sizeof(VN_Union_Int32_) == 4);
static_assert(offsetof(VN_Union_Int32_, asInt32) == 0 && offsetof(VN_Union_Int32_, asUInt32) == 0 &&
              offsetof(VN_Union_Int32_, asCoord) == 0 && offsetof(VN_Union_Int32_, asUInt32_4) == 0 &&
              offsetof(VN_Union_Int32_, asUnionU32) == 0);
static_assert(sizeof(VN_Struct_Int64_) == 8);
static_assert(offsetof(VN_Struct_Int64_, h32) == 0 && offsetof(VN_Struct_Int64_, l32) == 4);
static_assert(sizeof(VN_Union_Int64_) == 8);
static_assert(offsetof(VN_Union_Int64_, asUnion64) == 0 && offsetof(VN_Union_Int64_, asRect) == 0 &&
              offsetof(VN_Union_Int64_, asInt64) == 0);
static_assert(sizeof(VN_MsgHeader_) == 48);
static_assert(offsetof(VN_MsgHeader_, scope) == 0 && offsetof(VN_MsgHeader_, type) == 4 &&
              offsetof(VN_MsgHeader_, id) == 8 && offsetof(VN_MsgHeader_, reserved) == 12 &&
              offsetof(VN_MsgHeader_, args) == 16);
static_assert(sizeof(VN_POINT_) == 8 && offsetof(VN_POINT_, x) == 0 && offsetof(VN_POINT_, y) == 4);
static_assert(sizeof(VN_SIZE_) == 8 && offsetof(VN_SIZE_, width) == 0 &&
              offsetof(VN_SIZE_, height) == 4);
static_assert(sizeof(VN_POSITION_) == 8);
static_assert(sizeof(VN_ParamData_) == 8);
static_assert(offsetof(VN_ParamData_, asInt32) == 0 && offsetof(VN_ParamData_, asText) == 0 &&
              offsetof(VN_ParamData_, asPoint) == 0 && offsetof(VN_ParamData_, asSize) == 0 &&
              offsetof(VN_ParamData_, asPosition) == 0 && offsetof(VN_ParamData_, asStruct64) == 0);
static_assert(sizeof(VN_PropertyParam_) == 16);
static_assert(offsetof(VN_PropertyParam_, type) == 0 && offsetof(VN_PropertyParam_, data) == 8);
