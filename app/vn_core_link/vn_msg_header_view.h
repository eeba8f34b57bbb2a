#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "listener_values.h"
#include "vn_core_link_types.h"

// Views that read the core's records in place, at the fixed offsets of vn_core_link_types.h,
// without copying. A member view lies over the same memory at the member's offset, so every view
// is valid only as long as the memory under it. Reads go through memcpy: a header may sit in a
// byte buffer without the record's alignment.
namespace vn::core_link {

class RecordView {
 public:
  explicit RecordView(const void* address) : _base(static_cast<const std::byte*>(address)) {}
  const void* address() const { return _base; }

 protected:
  template <typename T>
  T read(size_t offset) const {
    T value;
    std::memcpy(&value, _base + offset, sizeof(T));
    return value;
  }
  const void* at(size_t offset) const { return _base + offset; }

 private:
  const std::byte* _base;
};

class VNInt32CoordView : public RecordView {
 public:
  using RecordView::RecordView;
  int16_t X() const { return read<int16_t>(offsetof(VN_Int32_COORD_, X)); }
  int16_t Y() const { return read<int16_t>(offsetof(VN_Int32_COORD_, Y)); }
  Coord toCoord() const { return Coord{X(), Y()}; }
};

class VNInt64RectView : public RecordView {
 public:
  using RecordView::RecordView;
  int16_t Left() const { return read<int16_t>(offsetof(VN_Int64_RECT_, Left)); }
  int16_t Top() const { return read<int16_t>(offsetof(VN_Int64_RECT_, Top)); }
  int16_t Right() const { return read<int16_t>(offsetof(VN_Int64_RECT_, Right)); }
  int16_t Bottom() const { return read<int16_t>(offsetof(VN_Int64_RECT_, Bottom)); }
  SmallRect toSmallRect() const { return SmallRect{Left(), Top(), Right(), Bottom()}; }
};

class VNUInt32x4View : public RecordView {
 public:
  using RecordView::RecordView;
  uint8_t byte(size_t k) const { return read<uint8_t>(offsetof(VN_UInt32_4_, byte) + (k & 3U)); }
};

class VNStructUInt32View : public RecordView {
 public:
  using RecordView::RecordView;
  uint16_t h16() const { return read<uint16_t>(offsetof(VN_Struct_UInt32_, h16)); }
  uint16_t l16() const { return read<uint16_t>(offsetof(VN_Struct_UInt32_, l16)); }
};

class VNUnionInt32View : public RecordView {
 public:
  using RecordView::RecordView;
  int32_t asInt32() const { return read<int32_t>(offsetof(VN_Union_Int32_, asInt32)); }
  uint32_t asUInt32() const { return read<uint32_t>(offsetof(VN_Union_Int32_, asUInt32)); }
  VNInt32CoordView asCoord() const { return VNInt32CoordView(at(offsetof(VN_Union_Int32_, asCoord))); }
  VNUInt32x4View asUInt32_4() const {
    return VNUInt32x4View(at(offsetof(VN_Union_Int32_, asUInt32_4)));
  }
  VNStructUInt32View asUnionU32() const {
    return VNStructUInt32View(at(offsetof(VN_Union_Int32_, asUnionU32)));
  }
};

class VNStructInt64View : public RecordView {
 public:
  using RecordView::RecordView;
  VNUnionInt32View h32() const { return VNUnionInt32View(at(offsetof(VN_Struct_Int64_, h32))); }
  VNUnionInt32View l32() const { return VNUnionInt32View(at(offsetof(VN_Struct_Int64_, l32))); }
};

// One 8-byte argument, with the shorthand of the decoders: h/l are the signed halves, hu the
// unsigned first half, q the whole as a signed 64-bit value.
class VNUnionInt64View : public RecordView {
 public:
  using RecordView::RecordView;
  VNStructInt64View asUnion64() const {
    return VNStructInt64View(at(offsetof(VN_Union_Int64_, asUnion64)));
  }
  VNInt64RectView asRect() const { return VNInt64RectView(at(offsetof(VN_Union_Int64_, asRect))); }
  int64_t asInt64() const { return read<int64_t>(offsetof(VN_Union_Int64_, asInt64)); }

  int h() const { return asUnion64().h32().asInt32(); }
  int l() const { return asUnion64().l32().asInt32(); }
  quint32 hu() const { return asUnion64().h32().asUInt32(); }
  qint64 q() const { return asInt64(); }
  Coord hCoord() const { return asUnion64().h32().asCoord().toCoord(); }
  Coord lCoord() const { return asUnion64().l32().asCoord().toCoord(); }
  SmallRect rect() const { return asRect().toSmallRect(); }
  bool lByte(size_t k) const { return asUnion64().l32().asUInt32_4().byte(k) != 0; }
};

class VNMsgHeaderView : public RecordView {
 public:
  static constexpr size_t kSize = sizeof(VN_MsgHeader_);
  using RecordView::RecordView;
  uint32_t scope() const { return read<uint32_t>(offsetof(VN_MsgHeader_, scope)); }
  uint32_t type() const { return read<uint32_t>(offsetof(VN_MsgHeader_, type)); }
  uint32_t id() const { return read<uint32_t>(offsetof(VN_MsgHeader_, id)); }
  uint32_t reserved() const { return read<uint32_t>(offsetof(VN_MsgHeader_, reserved)); }
  // Argument `n` (0 to 3).
  VNUnionInt64View args(size_t n) const {
    return VNUnionInt64View(at(offsetof(VN_MsgHeader_, args) + sizeof(VN_Union_Int64_) * (n & 3U)));
  }
};

class VNPointView : public RecordView {
 public:
  using RecordView::RecordView;
  int32_t x() const { return read<int32_t>(offsetof(VN_POINT_, x)); }
  int32_t y() const { return read<int32_t>(offsetof(VN_POINT_, y)); }
};

class VNSizeView : public RecordView {
 public:
  using RecordView::RecordView;
  int32_t width() const { return read<int32_t>(offsetof(VN_SIZE_, width)); }
  int32_t height() const { return read<int32_t>(offsetof(VN_SIZE_, height)); }
};

class VNParamDataView : public RecordView {
 public:
  using RecordView::RecordView;
  int32_t asInt32() const { return read<int32_t>(offsetof(VN_ParamData_, asInt32)); }
  uint32_t asUInt32() const { return read<uint32_t>(offsetof(VN_ParamData_, asUInt32)); }
  int64_t asInt64() const { return read<int64_t>(offsetof(VN_ParamData_, asInt64)); }
  float asFloat() const { return read<float>(offsetof(VN_ParamData_, asFloat)); }
  double asDouble() const { return read<double>(offsetof(VN_ParamData_, asDouble)); }
  const char* asText() const { return read<const char*>(offsetof(VN_ParamData_, asText)); }
  VNPointView asPoint() const { return VNPointView(at(offsetof(VN_ParamData_, asPoint))); }
  VNSizeView asSize() const { return VNSizeView(at(offsetof(VN_ParamData_, asSize))); }
  const void* asPosition() const { return at(offsetof(VN_ParamData_, asPosition)); }
  VNStructInt64View asStruct64() const {
    return VNStructInt64View(at(offsetof(VN_ParamData_, asStruct64)));
  }
};

class VNPropertyParamView : public RecordView {
 public:
  using RecordView::RecordView;
  int32_t type() const { return read<int32_t>(offsetof(VN_PropertyParam_, type)); }
  VNParamDataView data() const { return VNParamDataView(at(offsetof(VN_PropertyParam_, data))); }
};

// bool(v) of the decoders: 1 or more is true; 0 and negative values are false.
inline bool vnBool(int value) { return value >= 1; }

}  // namespace vn::core_link
