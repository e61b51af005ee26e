// The Windows DLL entry routine: nothing to set up or tear down.
#ifdef _WIN32
#include <windows.h>

// C linkage, or the runtime would call its own default routine instead.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID);
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
