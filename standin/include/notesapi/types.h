/* Basic types of the Domino C API as the native layer uses them (Linux x86_64 and Windows x64). */
#ifndef NOTESAPI_TYPES_H
#define NOTESAPI_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define NOTESAPI_EXTERN_C extern "C"
#else
#define NOTESAPI_EXTERN_C
#endif

#if defined(_WIN32) && defined(NOTESAPI_BUILDING)
#define NOTESAPI_EXPORT __declspec(dllexport)
#elif defined(_WIN32)
#define NOTESAPI_EXPORT __declspec(dllimport)
#elif defined(NOTESAPI_BUILDING)
#define NOTESAPI_EXPORT __attribute__((visibility("default")))
#else
#define NOTESAPI_EXPORT
#endif

/* Every entry point of the API: C linkage, exported from the platform library. */
#define NOTESAPI NOTESAPI_EXTERN_C NOTESAPI_EXPORT

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef int16_t SWORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int32_t BOOL; /* 4 bytes; only the lowest byte is meaningful to callers */
typedef double NUMBER;
typedef DWORD FONTID;

/* 0 is success; the low 14 bits are the error code, the top two bits flags. */
typedef WORD STATUS;
#define NOERROR ((STATUS)0)
#define ERR_MASK ((STATUS)0x3FFF)
#define ERR(status) ((STATUS)((status) & ERR_MASK))

/* 32-bit handles; 0 is none. */
typedef DWORD DHANDLE;
typedef DWORD MEMHANDLE;
#define NULLHANDLE ((DHANDLE)0)

/* A loaded library (dlopen handle on Linux, HMODULE on Windows). */
typedef void *HMODULE;

typedef DWORD NOTEID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#endif
