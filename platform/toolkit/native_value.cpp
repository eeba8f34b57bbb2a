/*
 * Turns a tree of native values into a QVariant that owns copies of all its data, so the poster
 * may free its memory afterwards. nativeValueToVariant() starts the recursion, toVariant()
 * descends through arrays, and typed data goes to typedDataToVariant(). One malformed part at any
 * level makes the whole conversion fail.
 */
#include "native_port.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstring>
#include <limits>

namespace vn::toolkit {

namespace native_value_detail {

// Bytes per element; 0 marks an unknown type and must be ruled out before dividing by the result.
int elementSize(int32_t type) {
  switch (type) {
    case VN_TYPED_DATA_UINT8:
    case VN_TYPED_DATA_INT8:
      return 1;
    case VN_TYPED_DATA_UINT16:
    case VN_TYPED_DATA_INT16:
      return 2;
    case VN_TYPED_DATA_UINT32:
    case VN_TYPED_DATA_INT32:
    case VN_TYPED_DATA_FLOAT32:
      return 4;
    case VN_TYPED_DATA_UINT64:
    case VN_TYPED_DATA_INT64:
    case VN_TYPED_DATA_FLOAT64:
      return 8;
    default:
      return 0;
  }
}

// Reads element i with memcpy: the poster's array need not be aligned for its element type.
template <typename T>
T elementAt(const void* values, qsizetype i) {
  T v;
  std::memcpy(&v, static_cast<const char*>(values) + i * static_cast<qsizetype>(sizeof(T)), sizeof(T));
  return v;
}

// T is the type in the poster's memory, Out the one receivers see. Widening uint32 to qint64 keeps
// 4294967295 positive; uint64 needs quint64 because its upper half does not fit.
template <typename T, typename Out>
QVariantList numbersOf(const void* values, qsizetype length) {
  QVariantList list;
  list.reserve(length);
  for (qsizetype i = 0; i < length; ++i) {
    list.append(QVariant::fromValue(static_cast<Out>(elementAt<T>(values, i))));
  }
  return list;
}

bool typedDataToVariant(const VnTypedData& data, QVariant& out) {
  const int size = elementSize(data.type);
  // The size test must stay first, since the last test divides by it. That division bounds length
  // * size without computing a product that could overflow. A null pointer is accepted only with
  // length 0.
  if (size == 0 || data.length < 0 || (data.length > 0 && data.values == nullptr) ||
      data.length > std::numeric_limits<qsizetype>::max() / size) {
    return false;
  }
  const auto length = static_cast<qsizetype>(data.length);
  switch (data.type) {
    case VN_TYPED_DATA_UINT8:
    case VN_TYPED_DATA_INT8:
      // Signed and unsigned bytes are both copied raw, so an int8 of -1 arrives as byte 0xFF.
      out = length == 0 ? QByteArray() : QByteArray(static_cast<const char*>(data.values), length);
      return true;
    case VN_TYPED_DATA_UINT16:
      out = numbersOf<uint16_t, qint64>(data.values, length);
      return true;
    case VN_TYPED_DATA_INT16:
      out = numbersOf<int16_t, qint64>(data.values, length);
      return true;
    case VN_TYPED_DATA_UINT32:
      out = numbersOf<uint32_t, qint64>(data.values, length);
      return true;
    case VN_TYPED_DATA_INT32:
      out = numbersOf<int32_t, qint64>(data.values, length);
      return true;
    case VN_TYPED_DATA_UINT64:
      out = numbersOf<uint64_t, quint64>(data.values, length);
      return true;
    case VN_TYPED_DATA_INT64:
      out = numbersOf<int64_t, qint64>(data.values, length);
      return true;
    case VN_TYPED_DATA_FLOAT32:
      out = numbersOf<float, double>(data.values, length);
      return true;
    case VN_TYPED_DATA_FLOAT64:
      out = numbersOf<double, double>(data.values, length);
      return true;
    default:
      return false;
  }
}

bool toVariant(const VnValue* value, QVariant& out, int depth) {
  // The root counts as depth 1 and its elements as 2, so exactly VN_NATIVE_API_MAX_DEPTH levels
  // pass. The limit also ends the recursion for an array that contains itself. A null element
  // pointer fails here too; a null value needs VN_VALUE_NULL.
  if (value == nullptr || depth > VN_NATIVE_API_MAX_DEPTH) {
    return false;
  }
  switch (value->type) {
    case VN_VALUE_NULL:
      out = QVariant();
      return true;
    case VN_VALUE_BOOL:
      out = QVariant(value->value.as_bool);
      return true;
    case VN_VALUE_INT64:
      out = QVariant::fromValue(static_cast<qint64>(value->value.as_int64));
      return true;
    case VN_VALUE_DOUBLE:
      out = QVariant(value->value.as_double);
      return true;
    case VN_VALUE_STRING:
      if (value->value.as_string == nullptr) {
        return false;
      }
      // Reads up to the terminating zero. Invalid UTF-8 does not fail the conversion: Qt puts
      // replacement characters in its place.
      out = QString::fromUtf8(value->value.as_string);
      return true;
    case VN_VALUE_TYPED_DATA:
      return typedDataToVariant(value->value.as_typed_data, out);
    case VN_VALUE_ARRAY: {
      const VnArray& array = value->value.as_array;
      if (array.length < 0 || (array.length > 0 && array.values == nullptr)) {
        return false;
      }
      QVariantList list;
      list.reserve(static_cast<qsizetype>(array.length));
      for (int64_t i = 0; i < array.length; ++i) {
        QVariant element;
        if (!toVariant(array.values[i], element, depth + 1)) {
          return false;
        }
        list.append(std::move(element));
      }
      out = std::move(list);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace native_value_detail

bool nativeValueToVariant(const VnValue* value, QVariant& out) {
  // Converting into a local and moving it out only on success is what leaves the caller's variant
  // unchanged after a failure.
  QVariant converted;
  if (!native_value_detail::toVariant(value, converted, 1)) {
    return false;
  }
  out = std::move(converted);
  return true;
}

}  // namespace vn::toolkit
