#include "standin_ctl.h"

int main(int argc, char** argv) {
  return vn::standin::runControlTool(
      argc, argv, "vn-pointer-ctl", "vn-pointer-standin.sock",
      "Commands:\n"
      "  {\"cmd\":\"inject\",\"message\":\"update|down|up|enter|leave\",\"type\":\"pen|touch|mouse\",\n"
      "   \"x\":X,\"y\":Y (screen, physical pixels) or \"clientX\":X,\"clientY\":Y,\n"
      "   \"pointerFlags\":N,\"penFlags\":N,\"penMask\":N,\"pressure\":N,\"tiltX\":N,\"tiltY\":N,\n"
      "   \"rotation\":N,\"pointerId\":N,\"hwnd\":N}   all but message optional\n"
      "  {\"cmd\":\"missing\",\"functions\":[\"GetPointerType\",\"GetPointerPenInfo\"]}\n"
      "  {\"cmd\":\"log\",\"messages\":true}   writes each pointer message to the call log");
}
