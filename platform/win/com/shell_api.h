#pragma once
// Starting programs (with the elevation prompt), the machine's processor and console control events.
// What the prompt answers and which processor is reported are scripted through vn-com-ctl.

#include "win_base.h"

namespace vn::w32 {

constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr int SW_HIDE = 0;

struct SHELLEXECUTEINFOW {
  DWORD cbSize = sizeof(SHELLEXECUTEINFOW);
  DWORD fMask = 0;
  void* hwnd = nullptr;
  LPCWSTR lpVerb = nullptr;
  LPCWSTR lpFile = nullptr;
  LPCWSTR lpParameters = nullptr;
  LPCWSTR lpDirectory = nullptr;
  int nShow = 0;
  HINSTANCE hInstApp = nullptr;
  HANDLE hProcess = nullptr;
};

// "runas" asks the scripted elevation answer first; declined fails with ERROR_CANCELLED. The
// parameters are split like a command line (double quotes group). hProcess is waited with
// WaitForSingleObject and read with GetExitCodeProcess.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;
struct SYSTEM_INFO {
  WORD wProcessorArchitecture = 0;
  WORD wReserved = 0;
  DWORD dwPageSize = 0;
  DWORD dwNumberOfProcessors = 0;
};
// From the machine (x86_64 gives 9, aarch64 12, anything else 0) unless the control file sets one.
void GetNativeSystemInfo(SYSTEM_INFO* info);

constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_BREAK_EVENT = 1;
constexpr DWORD CTRL_CLOSE_EVENT = 2;
using PHANDLER_ROUTINE = BOOL (*)(DWORD ctrlType);
// SIGINT arrives as CTRL_C_EVENT, SIGTERM as CTRL_BREAK_EVENT, SIGHUP as CTRL_CLOSE_EVENT; the
// handlers run on a thread of their own, newest first, until one reports handled.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

}  // namespace vn::w32
