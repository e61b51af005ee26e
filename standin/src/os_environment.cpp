// Operating-system services: the settings environment as the API reads and writes it,
// the data and program directories, and network path construction.
#include "nls_internal.h"
#include "standin.h"

#include <notesapi/nsf.h>
#include <notesapi/os.h>

#include "shared_library.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using standin::Call;

namespace standin {
namespace {

#ifdef _WIN32
// Windows accepts both separators in a path, while elsewhere a backslash is an ordinary file name
// character.
constexpr char kPathSeparators[] = "\\/";
#else
constexpr char kPathSeparators[] = "/";
#endif

// Copies `text` and a terminator into a MAXPATH buffer: its length, or 0 and an empty
// text when it does not fit.
WORD copyPath(const std::string& text, char* out) {
  // A text of exactly MAXPATH bytes is refused as well, since the terminator needs the last byte.
  if (text.size() >= MAXPATH) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return static_cast<WORD>(text.size());
}

// The whole text as a decimal LONG with an optional sign, else 0.
LONG parseLong(const std::string& text) {
  if (text.empty()) return 0;
  const char* begin = text.c_str();
  // strtoll would skip leading blanks, so the first character is checked here: " 5" and a lone "-"
  // give 0, while "+12" gives 12.
  if (!(std::isdigit(static_cast<unsigned char>(begin[0])) ||
        ((begin[0] == '-' || begin[0] == '+') && std::isdigit(static_cast<unsigned char>(begin[1])))))
    return 0;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(begin, &end, 10);
  // Trailing characters and values outside 32 bits give 0 instead of a partial or wrapped number:
  // "12a" and "2147483648" both do.
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<LONG>(v);
}

}  // namespace
}  // namespace standin

BOOL OSGetEnvironmentString(const char* name, char* retValue, WORD bufferLength) {
  Call call(__func__);
  call.text("name", name).ptr("retValue", retValue).arg("bufferLength", bufferLength);
  if (call.begin()) return FALSE;
  if (retValue == nullptr) return FALSE;
  // Emptied before the name is checked, so a null name or an unknown setting leaves an empty
  // string behind the FALSE. A call refused by begin leaves the buffer as it was.
  retValue[0] = '\0';
  if (name == nullptr) return FALSE;
  const std::optional<std::string> value = standin::environmentGet(name);
  if (!value) return FALSE;
  const size_t n = standin::lmbcsPrefix(*value, bufferLength);
  std::memcpy(retValue, value->data(), n);
  retValue[n] = '\0';
  return TRUE;
}

LONG OSGetEnvironmentLong(const char* name) {
  Call call(__func__);
  call.text("name", name);
  if (call.begin() || name == nullptr) return 0;
  // An unset name reads as empty text and so gives 0, which the caller cannot tell from a stored
  // "0".
  return standin::parseLong(standin::environmentGet(name).value_or(""));
}

void OSSetEnvironmentInt(const char* name, int value) {
  Call call(__func__);
  call.text("name", name).arg("value", value);
  if (call.begin() || name == nullptr) return;
  // Stored as decimal text, the form parseLong accepts, so -5 is kept as "-5" and
  // OSGetEnvironmentLong reads it back as -5.
  standin::environmentSet(name, std::to_string(value));
}

void OSSetEnvironmentVariable(const char* name, const char* value) {
  Call call(__func__);
  call.text("name", name).text("value", value);
  if (call.begin() || name == nullptr) return;
  // Null removes the setting, whereas an empty string is stored as an empty value.
  if (value == nullptr) {
    standin::environmentRemove(name);
  } else {
    standin::environmentSet(name, value);
  }
}

WORD OSGetDataDirectory(char* retPathName) {
  Call call(__func__);
  call.ptr("retPathName", retPathName);
  if (call.begin() || retPathName == nullptr) return 0;
  std::string dir = standin::environmentGet("Directory").value_or("");
  // An empty setting counts as unset. Trailing separators are then stripped, so "/data//" becomes
  // "/data", but a lone "/" survives because the loop stops at one character.
  if (dir.empty()) dir = "/local/notesdata";
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return standin::copyPath(dir, retPathName);
}

// The directory this library was loaded from, as the program directory holds the
// server's own library.
WORD OSGetExecutableDirectory(char* retPathName) {
  Call call(__func__);
  call.ptr("retPathName", retPathName);
  if (call.begin() || retPathName == nullptr) return 0;
  // The function passes its own address, which lies inside the library whose file is wanted.
  std::string dir = standin::libraryFileOf(reinterpret_cast<const void*>(&OSGetExecutableDirectory));
  if (!dir.empty()) {
    const size_t slash = dir.find_last_of(standin::kPathSeparators);
    // "/opt/x/lib.so" gives "/opt/x", a file directly under the root gives "/", and a bare file
    // name gives ".". If no library file was found, the text stays empty and the result is 0.
    dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
  }
  return standin::copyPath(dir, retPathName);
}

STATUS OSPathNetConstruct(const char* portName, const char* serverName, const char* fileName,
                          char* retPathName) {
  Call call(__func__);
  call.text("portName", portName).text("serverName", serverName).text("fileName", fileName);
  call.ptr("retPathName", retPathName);
  if (STATUS s = call.begin()) return s;
  if (fileName == nullptr || retPathName == nullptr) return ERR_INVALID_ARGUMENT;
  std::string path;
  // The port counts only together with a server: "LAN0", "srv" and "a.nsf" give
  // "LAN0!!!srv!!a.nsf", without the port "srv!!a.nsf", and without the server just "a.nsf".
  if (serverName != nullptr && *serverName != '\0') {
    if (portName != nullptr && *portName != '\0') path = std::string(portName) + "!!!";
    path += std::string(serverName) + "!!";
  }
  path += fileName;
  // The length is checked on the finished path, before anything is written, so the caller's buffer
  // is unchanged on this error.
  if (path.size() >= MAXPATH) return ERR_PATH_TOO_LONG;
  std::memcpy(retPathName, path.c_str(), path.size() + 1);
  return NOERROR;
}
