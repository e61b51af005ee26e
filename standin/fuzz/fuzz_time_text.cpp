// libFuzzer target of the time-text parser: any bytes as a TFMT, a zone, a maximum length
// and a text that has no terminator (libFuzzer's copy is exactly the input's size, so a
// read past it is reported). The parser must read within the length, move the pointer
// only forward and no further, answer success or ERR_TIME_TEXT (ERR_INVALID_ARGUMENT for a
// TFMT out of range), write the value only on success, and a value it made must format
// and read back.
#include <notesapi/os.h>
#include <notesapi/standin_control.h>
#include <notesapi/timedate.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

const char* const kZones[] = {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = NotesInit() == NOERROR;
  check(started);
  if (size < 6) return 0;
  // Formats mostly in range, so that the parser itself is what runs.
  const TFMT format{static_cast<BYTE>(data[0] % 5), static_cast<BYTE>(data[1] % 5),
                    static_cast<BYTE>(data[2] % 3), static_cast<BYTE>(data[3] % 4)};
  StandinSetSetting("StandinTimeZone", kZones[data[4] % 4]);
  const size_t length = size - 6;
  const WORD maxLength = static_cast<WORD>(data[5] % 2 == 0 ? length : length * data[5] / 256);
  // Exactly the text, no terminator; a real address even for an empty one.
  std::unique_ptr<char[]> text(new char[length]);
  if (length != 0) std::memcpy(text.get(), data + 6, length);

  char* p = text.get();
  TIMEDATE td{{0x12345678, 0x9ABCDEF0}};
  const STATUS s = ConvertTextToTIMEDATE(nullptr, &format, &p, maxLength, &td);
  const bool inRange = format.Date <= TDFMT_DPARTIAL && format.Time <= TTFMT_FULL_MAX &&
                       format.Structure <= TSFMT_DATETIME;
  check(inRange ? (s == NOERROR || s == ERR_TIME_TEXT) : s == ERR_INVALID_ARGUMENT);
  check(p >= text.get() && p <= text.get() + maxLength);
  if (s != NOERROR) {
    check(p == text.get() && td.Innards[0] == 0x12345678 && td.Innards[1] == 0x9ABCDEF0);
    return 0;
  }
  check(p > text.get());

  char shown[80];
  WORD shownLength = 0;
  check(ConvertTIMEDATEToText(nullptr, &format, &td, shown, sizeof shown, &shownLength) == NOERROR);
  std::vector<char> again(shown, shown + shownLength);
  char* q = again.data();
  TIMEDATE back{};
  if (shownLength != 0) {
    check(ConvertTextToTIMEDATE(nullptr, &format, &q, shownLength, &back) == NOERROR);
    check(q == again.data() + shownLength);
  }
  return 0;
}
