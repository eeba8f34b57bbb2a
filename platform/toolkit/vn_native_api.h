/*
 * The table through which native libraries post messages to the program's native ports.
 *
 * The program hands native code an opaque data pointer (for example as the first argument of a
 * library's init function together with a port number). The library passes that pointer to
 * vn_native_api_init() once, keeps the table it gets back and calls table->post() from any of its
 * threads. A message is a VnValue of type VN_VALUE_ARRAY (a list of values). post() copies the
 * whole value before it returns, so the caller may free or reuse its memory right afterwards.
 *
 * Plain C, header only: a native library needs nothing else to post.
 */
#ifndef VN_NATIVE_API_H
#define VN_NATIVE_API_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A table's major version changes when the layout of an existing member changes; new members
 * are only appended and raise the minor version. */
#define VN_NATIVE_API_MAJOR_VERSION 1
#define VN_NATIVE_API_MINOR_VERSION 0

/* The number of a native port. 0 is never a valid port. */
typedef int64_t VnPortId;

typedef enum VnValueType {
  VN_VALUE_NULL = 0,
  VN_VALUE_BOOL = 1,
  VN_VALUE_INT64 = 2,
  VN_VALUE_DOUBLE = 3,
  VN_VALUE_STRING = 4,     /* NUL-terminated UTF-8 */
  VN_VALUE_TYPED_DATA = 5, /* a flat array of numbers, see VnTypedDataType */
  VN_VALUE_ARRAY = 6       /* a list of values, which may nest */
} VnValueType;

/* Element type of a typed byte array. VN_TYPED_DATA_UINT8 is the plain byte list. */
typedef enum VnTypedDataType {
  VN_TYPED_DATA_UINT8 = 0,
  VN_TYPED_DATA_INT8 = 1,
  VN_TYPED_DATA_UINT16 = 2,
  VN_TYPED_DATA_INT16 = 3,
  VN_TYPED_DATA_UINT32 = 4,
  VN_TYPED_DATA_INT32 = 5,
  VN_TYPED_DATA_UINT64 = 6,
  VN_TYPED_DATA_INT64 = 7,
  VN_TYPED_DATA_FLOAT32 = 8,
  VN_TYPED_DATA_FLOAT64 = 9
} VnTypedDataType;

typedef struct VnValue VnValue;

typedef struct VnTypedData {
  int32_t type;          /* a VnTypedDataType */
  int64_t length;        /* number of elements, not bytes */
  const void* values;    /* native byte order; may be NULL only when length is 0 */
} VnTypedData;

typedef struct VnArray {
  int64_t length;
  VnValue* const* values; /* length pointers, none of them NULL */
} VnArray;

struct VnValue {
  int32_t type; /* a VnValueType */
  union {
    bool as_bool;
    int64_t as_int64;
    double as_double;
    const char* as_string;
    VnTypedData as_typed_data;
    VnArray as_array;
  } value;
};

/* Nesting deeper than this is refused by post(). */
#define VN_NATIVE_API_MAX_DEPTH 64

/*
 * post(port, message): copies `message` and queues it for the port's owner. Returns true when the
 * message was queued; false when the port is closed or unknown, or the message is malformed (not an
 * array, unknown type tag, NULL string, negative length, NULL element, nesting deeper than
 * VN_NATIVE_API_MAX_DEPTH).
 * Callable from any thread, never blocks for long, never calls back into the caller.
 */
typedef bool (*VnPostFunction)(VnPortId port, const VnValue* message);

typedef struct VnNativeApi {
  int32_t major_version;
  int32_t minor_version;
  size_t size; /* sizeof(VnNativeApi) of the program that built the table */
  VnPostFunction post;
} VnNativeApi;

/* Results of vn_native_api_init. */
#define VN_NATIVE_API_OK 0
#define VN_NATIVE_API_NULL_DATA (-1)
#define VN_NATIVE_API_VERSION_MISMATCH (-2)

/*
 * Checks the data pointer handed over by the program and, on success, stores the table in *api.
 * Returns VN_NATIVE_API_OK, VN_NATIVE_API_NULL_DATA or VN_NATIVE_API_VERSION_MISMATCH; *api is
 * set to NULL on failure.
 */
static inline int32_t vn_native_api_init(void* data, const VnNativeApi** api) {
  const VnNativeApi* table = (const VnNativeApi*)data;
  if (api != NULL) {
    *api = NULL;
  }
  if (table == NULL || table->post == NULL) {
    return VN_NATIVE_API_NULL_DATA;
  }
  if (table->major_version != VN_NATIVE_API_MAJOR_VERSION || table->size < sizeof(VnNativeApi)) {
    return VN_NATIVE_API_VERSION_MISMATCH;
  }
  if (api != NULL) {
    *api = table;
  }
  return VN_NATIVE_API_OK;
}

/* Value builders, for brevity at the posting site. */
static inline VnValue vn_value_null(void) {
  VnValue v;
  v.type = VN_VALUE_NULL;
  v.value.as_int64 = 0;
  return v;
}
static inline VnValue vn_value_bool(bool b) {
  VnValue v;
  v.type = VN_VALUE_BOOL;
  v.value.as_int64 = 0;
  v.value.as_bool = b;
  return v;
}
static inline VnValue vn_value_int64(int64_t i) {
  VnValue v;
  v.type = VN_VALUE_INT64;
  v.value.as_int64 = i;
  return v;
}
static inline VnValue vn_value_double(double d) {
  VnValue v;
  v.type = VN_VALUE_DOUBLE;
  v.value.as_double = d;
  return v;
}
static inline VnValue vn_value_string(const char* utf8) {
  VnValue v;
  v.type = VN_VALUE_STRING;
  v.value.as_string = utf8;
  return v;
}
static inline VnValue vn_value_bytes(const void* bytes, int64_t length) {
  VnValue v;
  v.type = VN_VALUE_TYPED_DATA;
  v.value.as_typed_data.type = VN_TYPED_DATA_UINT8;
  v.value.as_typed_data.length = length;
  v.value.as_typed_data.values = bytes;
  return v;
}
static inline VnValue vn_value_typed_data(int32_t element_type, const void* values, int64_t length) {
  VnValue v;
  v.type = VN_VALUE_TYPED_DATA;
  v.value.as_typed_data.type = element_type;
  v.value.as_typed_data.length = length;
  v.value.as_typed_data.values = values;
  return v;
}
static inline VnValue vn_value_array(VnValue* const* values, int64_t length) {
  VnValue v;
  v.type = VN_VALUE_ARRAY;
  v.value.as_array.length = length;
  v.value.as_array.values = values;
  return v;
}

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* VN_NATIVE_API_H */
