#include "standin_ctl.h"

int main(int argc, char** argv) {
  return vn::standin::runControlTool(
      argc, argv, "vn-passless-sdk-ctl", "vn-passless-sdk-standin.sock",
      "Commands:\n"
      "  {\"cmd\":\"script\",\"initialize\":N,\"shutdown\":N}   results of those calls from now on\n"
      "  {\"cmd\":\"callback\",\"requestId\":N,\"resultJson\":\"...\"}   fires the registered callback\n"
      "      from the library's thread (\"resultJson\":null passes a null text)");
}
