/* <dlfcn.h> for the tests' Windows build: dlopen and its family over LoadLibrary. */
#include "posix_compat.h"
