/* The POSIX calls the tests make that MinGW lacks (dlopen and its family, dladdr, mkdtemp), over
 * the Windows API, for the tests' Windows build only. Declared without the Windows
 * headers, whose basic types clash with the platform API's; posix_compat.cpp implements
 * them; the Windows test build includes this header in every test source. */
#ifndef VELKORA_TESTS_WINDOWS_POSIX_COMPAT_H
#define VELKORA_TESTS_WINDOWS_POSIX_COMPAT_H

#define RTLD_LAZY 1
#define RTLD_NOW 2
#define RTLD_GLOBAL 0x100
#define RTLD_LOCAL 0

#ifdef __cplusplus
extern "C" {
#endif

void *dlopen(const char *file, int mode);
void *dlsym(void *library, const char *name);
int dlclose(void *library);
typedef struct {
  const char *dli_fname; /* the module's file, valid until the next dladdr of the thread */
  void *dli_fbase;
  const char *dli_sname; /* always null: no symbol names here */
  void *dli_saddr;
} Dl_info;
int dladdr(const void *address, Dl_info *info);
/* Why the last dlopen or dlsym of this thread failed; null once read or when none did. */
char *dlerror(void);

/* Replaces the trailing XXXXXX and creates the directory; null on failure. */
char *mkdtemp(char *name);

#ifdef __cplusplus
}
#endif

#endif
