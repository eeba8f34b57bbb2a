/* A native poster written in plain C, to keep the table usable from C libraries. */
#include "vn_native_api.h"

#include <string.h>

int vn_test_post_from_c(void* api_data, VnPortId port, int64_t header_address) {
  const VnNativeApi* api = NULL;
  int32_t rc = vn_native_api_init(api_data, &api);
  if (rc != VN_NATIVE_API_OK) {
    return rc;
  }
  unsigned char header[48];
  memset(header, 0, sizeof header);
  header[0] = 2; /* scope */
  header[4] = 7; /* type */
  char text[] = "payload";
  VnValue bytes = vn_value_bytes(header, (int64_t)sizeof header);
  VnValue words = vn_value_string(text);
  VnValue address = vn_value_int64(header_address);
  VnValue* first[] = {&bytes, &words};
  VnValue* second[] = {&address};
  VnValue a = vn_value_array(first, 2);
  VnValue b = vn_value_array(second, 1);
  if (!api->post(port, &a)) {
    return 1;
  }
  text[0] = 'X'; /* already copied */
  return api->post(port, &b) ? 0 : 2;
}
