// libFuzzer target of the message formatter: any pattern, up to ten arguments (some
// null) and any room. The answer must equal a plain string model of the same rules cut to
// the room, and nothing may be written past the room (the sanitizer sees its real end).
#include "runtime/format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The formatter's rules without its room: "{d}" with an argument becomes the argument,
// any other three bytes "{x}" stay as written; the room only cuts the result.
std::string model(const std::string& pattern, const std::vector<const char*>& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
      const char d = pattern[i + 1];
      const size_t index = static_cast<size_t>(d - '0');
      if (d >= '0' && d <= '9' && index < args.size() && args[index] != nullptr)
        out += args[index];
      else
        out.append(pattern, i, 3);
      i += 3;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

}  // namespace

// Input: room (1 byte), argument count and null mask (2 bytes), then NUL-separated
// pattern and arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t room = size_t{data[0]} + 1;
  const size_t argc = data[1] % 11;
  const unsigned nullMask = data[2];
  std::vector<std::string> parts(1);
  for (size_t i = 3; i < size; ++i) {
    if (data[i] == '\0')
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  const std::string& pattern = parts[0];
  std::vector<const char*> args(argc, nullptr);
  for (size_t i = 0; i < argc; ++i) {
    const bool isNull = i < 8 && (nullMask >> i & 1);
    if (!isNull) args[i] = i + 1 < parts.size() ? parts[i + 1].c_str() : "";
  }

  // The room exactly as large as promised, on the heap, so a byte past it is caught.
  char* out = static_cast<char*>(std::malloc(room));
  check(out != nullptr);
  char* answer;
  switch (argc) {  // the formatter takes a braced list
    case 0: answer = nsfbridge::formatMessage(out, room, pattern.c_str()); break;
    case 1: answer = nsfbridge::formatMessage(out, room, pattern.c_str(), {args[0]}); break;
    case 2: answer = nsfbridge::formatMessage(out, room, pattern.c_str(), {args[0], args[1]}); break;
    case 3:
      answer = nsfbridge::formatMessage(out, room, pattern.c_str(), {args[0], args[1], args[2]});
      break;
    default: {
      args.resize(10, nullptr);
      answer = nsfbridge::formatMessage(out, room, pattern.c_str(),
                                        {args[0], args[1], args[2], args[3], args[4], args[5],
                                         args[6], args[7], args[8], args[9]});
      args.resize(argc);
    }
  }
  check(answer == out);
  const std::string expected = model(pattern, args).substr(0, room - 1);
  check(std::strlen(out) == expected.size() && expected.compare(out) == 0);
  std::free(out);
  return 0;
}
