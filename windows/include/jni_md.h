/* The JNI machine header for Windows x64, used with the JDK's jni.h when cross-building:
 * the JDK installed here is Linux's, and its jni_md.h declares the wrong exports and a
 * 64-bit jint base type for a platform whose C long is 32 bits. */
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

#ifndef _WIN32
#error "this jni_md.h is for Windows builds only"
#endif

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

/* As in the Windows JDK: jint is a C long (32 bits on Windows x64). */
typedef long jint;
typedef __int64 jlong;
typedef signed char jbyte;

#endif
