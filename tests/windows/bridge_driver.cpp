// nsfbridge.dll as the Java VM loads it, on the Windows stand-in, driven through a
// hand-made JNIEnv: the load hook, the late-bound entry points found (or missed) through
// GetProcAddress in nnotes.dll, and the natives whose width follows the C long.
//
//   bridge_driver <path of nnotes.dll> present|missing
// The given nnotes.dll is loaded first, so the bridge's import and its late binding
// resolve to it: the full stand-in, or the build without OSSetThreadDebug.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fake_jvm.h"

namespace {

std::string notesPath;
bool expectSetThreadDebug = true;

struct Modules {
  HMODULE notes;
  HMODULE bridge;
};

const Modules& modules() {
  static const Modules m = [] {
    Modules loaded{};
    loaded.notes = LoadLibraryA(notesPath.c_str());
    loaded.bridge = LoadLibraryA("nsfbridge.dll");
    return loaded;
  }();
  return m;
}

template <class Fn>
Fn bridge(const char* name) {
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(modules().bridge, name)));
  if (fn == nullptr) throw std::runtime_error(std::string("nsfbridge.dll lacks ") + name);
  return fn;
}

template <class Fn>
Fn notes(const char* name) {
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(modules().notes, name)));
  if (fn == nullptr) throw std::runtime_error(std::string("nnotes.dll lacks ") + name);
  return fn;
}

std::string openHandles() {
  char buffer[256] = "";
  notes<size_t (*)(char*, size_t)>("StandinOpenHandles")(buffer, sizeof buffer);
  return buffer;
}

#define API(name) "Java_com_velkora_domino_napi_DominoAPIImpl_" name
#define C_API(name) "Java_com_velkora_domino_napi_c_C_" name

using StaticBool = jboolean(JNICALL*)(JNIEnv*, jclass);
using StaticVoid = void(JNICALL*)(JNIEnv*, jclass);

TEST(BridgeDll, LoadsAgainstTheChosenPlatformLibrary) {
  ASSERT_NE(modules().notes, nullptr) << notesPath;
  ASSERT_NE(modules().bridge, nullptr) << "LoadLibrary(nsfbridge.dll): error " << GetLastError();
  EXPECT_EQ(GetModuleHandleA("nnotes.dll"), modules().notes) << "the bridge's import is the preloaded one";
  EXPECT_EQ(GetProcAddress(modules().notes, "OSSetThreadDebug") != nullptr, expectSetThreadDebug);
}

// The whole road of a late-bound wrapper: the load hook binds JNIUtils, NotesInit starts
// the runtime, the first OSSetThreadDebug call loads "nnotes.dll" under the JNIUtils
// monitor and looks the name up with GetProcAddress; the unload hook frees the library.
TEST(LateBinding, ResolvesThroughGetProcAddressOnce) {
  fakejvm::Jvm jvm;
  JNIEnv* env = jvm.env();
  using OnLoad = jint(JNICALL*)(JavaVM*, void*);
  ASSERT_EQ(bridge<OnLoad>("JNI_OnLoad")(jvm.vm(), nullptr), JNI_VERSION_1_2);
  EXPECT_EQ(jvm.lookups.size(), 9u) << "the nine JNIUtils methods";
  ASSERT_NE(jvm.jniUtils, nullptr);

  ASSERT_TRUE(bridge<StaticBool>(API("NotesInit"))(env, nullptr));
  auto setDebug = bridge<jboolean(JNICALL*)(JNIEnv*, jclass, jlong)>(API("OSSetThreadDebug"));
  auto getDebug = bridge<jlong(JNICALL*)(JNIEnv*, jclass)>(API("OSGetThreadDebug"));

  if (expectSetThreadDebug) {
    EXPECT_TRUE(setDebug(env, nullptr, 0x15));
    EXPECT_TRUE(jvm.thrown.empty()) << jvm.thrown.front();
    EXPECT_EQ(getDebug(env, nullptr), 0x15);
  } else {
    EXPECT_FALSE(setDebug(env, nullptr, 0x15));
    ASSERT_EQ(jvm.thrown.size(), 1u);
    EXPECT_EQ(jvm.thrown[0], "Enable to load dynamic function OSSetThreadDebug");
    ASSERT_EQ(jvm.created.size(), 1u);
    EXPECT_EQ(jvm.created[0],
              "createException(65536, Enable to load dynamic function OSSetThreadDebug)");
    jvm.pending = nullptr;  // as Java would have taken it
    EXPECT_FALSE(setDebug(env, nullptr, 0x15)) << "the empty slot is kept";
    EXPECT_EQ(jvm.thrown.size(), 1u) << "and raises no second time";
    EXPECT_EQ(getDebug(env, nullptr), 0) << "the other entry point is there";
  }
  EXPECT_EQ(jvm.monitorEnters, 1) << "the library is loaded once, under the JNIUtils monitor";
  EXPECT_EQ(jvm.monitorExits, jvm.monitorEnters);
  EXPECT_EQ(openHandles(), "library=1\n") << "the bridge's own load of nnotes.dll";

  using OnUnload = void(JNICALL*)(JavaVM*, void*);
  bridge<OnUnload>("JNI_OnUnload")(jvm.vm(), nullptr);
  EXPECT_EQ(openHandles(), "") << "released by the unload hook";
  bridge<StaticVoid>(API("NotesTerm"))(env, nullptr);
}

// getLong and setLong move the platform's C long, 4 bytes on Windows x64, sign-extended
// into the Java long; getPointer beside them moves all 8.
TEST(CLong, GetLongAndSetLongMoveFourBytes) {
  static_assert(sizeof(long) == 4, "Windows x64: LLP64");
  auto getLong = bridge<jlong(JNICALL*)(JNIEnv*, jclass, jlong, jint)>(C_API("getLong"));
  auto setLong = bridge<void(JNICALL*)(JNIEnv*, jclass, jlong, jint, jlong)>(C_API("setLong"));
  auto getPointer = bridge<jlong(JNICALL*)(JNIEnv*, jclass, jlong, jint)>(C_API("getPointer"));
  auto address = [](const void* p) { return static_cast<jlong>(reinterpret_cast<uintptr_t>(p)); };

  struct Read {
    const char* name;
    uint8_t bytes[9];  // read at offset 1: unaligned on purpose
    jlong value;
  } reads[] = {
      {"minimum, upper bytes ignored", {0, 0x00, 0x00, 0x00, 0x80, 0x11, 0x22, 0x33, 0x44}, -2147483648LL},
      {"maximum", {0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}, 2147483647LL},
      {"minus one", {0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}, -1},
      {"one", {0, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(getLong(nullptr, nullptr, address(r.bytes), 1), r.value);
  }
  const uint8_t eight[] = {0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(getPointer(nullptr, nullptr, address(eight), 0), static_cast<jlong>(0xFFFFFFFF00000001ULL));

  struct Write {
    const char* name;
    jlong value;
    uint8_t bytes[8];  // after the store into eight bytes of 0xAA
  } writes[] = {
      {"minus two", -2, {0xFE, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"beyond 32 bits: the low 32", 0x123456789LL, {0x89, 0x67, 0x45, 0x23, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"minimum", -2147483648LL, {0x00, 0x00, 0x00, 0x80, 0xAA, 0xAA, 0xAA, 0xAA}},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    uint8_t memory[8];
    std::memset(memory, 0xAA, sizeof memory);
    setLong(nullptr, nullptr, address(memory), 0, w.value);
    EXPECT_EQ(std::memcmp(memory, w.bytes, sizeof memory), 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 3 || (std::strcmp(argv[2], "present") != 0 && std::strcmp(argv[2], "missing") != 0)) {
    std::fprintf(stderr, "usage: bridge_driver <nnotes.dll> present|missing\n");
    return 2;
  }
  notesPath = argv[1];
  expectSetThreadDebug = std::strcmp(argv[2], "present") == 0;
  return RUN_ALL_TESTS();
}
