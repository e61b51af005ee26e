// National-language services: character-set descriptors and NLS_translate, and the native
// modes of OSTranslate. Every character set is an ICU converter; LMBCS is ICU's LMBCS-1,
// the one OSTranslate uses. Translation always goes through UTF-16.
#include "nls_internal.h"
#include "standin.h"

#include <notesapi/nls.h>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

using standin::Call;

struct NLS_INFO {
  WORD csid;
  std::string converter;  // ICU name
};

namespace standin {
namespace {

struct Charset {
  WORD csid;
  const char* converter;
};

constexpr Charset kCharsets[] = {
    {NLS_CS_LMBCS, "LMBCS-1"},         {NLS_CS_UTF8, "UTF-8"},
    {NLS_CS_UNICODE, "UTF16_PlatformEndian"}, {NLS_CS_ISO8859_1, "ISO-8859-1"},
    {NLS_CS_CP1252, "windows-1252"},   {NLS_CS_SJIS, "Shift_JIS"},
    {NLS_CS_GBK, "GBK"},               {NLS_CS_BIG5, "Big5"},
    {NLS_CS_KOI8R, "KOI8-R"},
};

constexpr WORD kKnownFlags = NLS_NULLTERMINATE | NLS_STRIPUNKNOWN | NLS_TARGETISLMBCS;

// Loaded descriptors, the library's own ones, and the leak count of the loaded.
struct Descriptors {
  std::mutex mutex;
  std::set<const NLS_INFO*> loaded;
  std::map<std::string, std::unique_ptr<NLS_INFO>> builtIn;  // by converter name
  HandleKind kind{"charset"};
};

Descriptors& descriptors() {
  static auto* d = new Descriptors;
  return *d;
}

// The descriptor behind pInfo when it is live (a copy, so no lock is held while converting).
std::optional<NLS_INFO> live(NLS_PINFO pInfo) {
  Descriptors& d = descriptors();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (d.loaded.count(pInfo) != 0) return *pInfo;
  for (const auto& [name, info] : d.builtIn)
    if (info.get() == pInfo) return *pInfo;
  return std::nullopt;
}

NLS_PINFO builtIn(const std::string& converter, WORD csid) {
  Descriptors& d = descriptors();
  std::lock_guard<std::mutex> lock(d.mutex);
  auto& slot = d.builtIn[converter];
  if (!slot) slot.reset(new NLS_INFO{csid, converter});
  return slot.get();
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first character it cannot read or write (or skips those
// it cannot write, when `skipUnmappable`).
Converter open(const std::string& name, bool skipUnmappable) {
  UErrorCode err = U_ZERO_ERROR;
  Converter c(ucnv_open(name.c_str(), &err));
  if (U_FAILURE(err)) return nullptr;
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  ucnv_setFromUCallBack(c.get(), skipUnmappable ? UCNV_FROM_U_CALLBACK_SKIP : UCNV_FROM_U_CALLBACK_STOP,
                        nullptr, nullptr, nullptr, &err);
  return U_FAILURE(err) ? nullptr : std::move(c);
}

// The whole of `in` in UTF-16; NLS_INVALIDDATA when it is not valid in its set.
NLS_STATUS toUnicode(UConverter* from, const char* in, size_t length, std::u16string& out) {
  out.assign(length + 1, u'\0');  // one unit per byte at most, for every set here
  UErrorCode err = U_ZERO_ERROR;
  UChar* target = reinterpret_cast<UChar*>(out.data());
  const char* source = in;
  ucnv_toUnicode(from, &target, target + out.size(), &source, in + length, nullptr, true, &err);
  if (U_FAILURE(err)) return NLS_INVALIDDATA;
  out.resize(static_cast<size_t>(target - reinterpret_cast<UChar*>(out.data())));
  return NLS_SUCCESS;
}

// UTF-16 into the target set, whole; NLS_INVALIDCHARACTER for a character it cannot show,
// NLS_INVALIDDATA for an unpaired surrogate.
NLS_STATUS fromUnicode(UConverter* to, const std::u16string& in, std::string& out) {
  out.assign(in.size() * static_cast<size_t>(ucnv_getMaxCharSize(to)) + 8, '\0');
  UErrorCode err = U_ZERO_ERROR;
  char* target = out.data();
  const UChar* source = reinterpret_cast<const UChar*>(in.data());
  ucnv_fromUnicode(to, &target, out.data() + out.size(), &source, source + in.size(), nullptr,
                   true, &err);
  if (err == U_INVALID_CHAR_FOUND) return NLS_INVALIDCHARACTER;
  if (U_FAILURE(err)) return NLS_INVALIDDATA;
  out.resize(static_cast<size_t>(target - out.data()));
  return NLS_SUCCESS;
}

// The zero character of a set: two bytes in UTF-16, one elsewhere.
size_t terminatorSize(const std::string& converter) {
  return converter.rfind("UTF16", 0) == 0 || converter.rfind("UTF-16", 0) == 0 ? 2 : 1;
}

}  // namespace

// The setting StandinNativeCharset when ICU knows it, else UTF-8 (an unknown name is
// logged once).
std::string nativeConverter() {
  const std::string name = environmentGet("StandinNativeCharset").value_or("UTF-8");
  if (!name.empty()) {
    UErrorCode err = U_ZERO_ERROR;
    Converter probe(ucnv_open(name.c_str(), &err));
    if (U_SUCCESS(err) && probe) return name;
  }
  static auto* reported = new std::set<std::string>;
  static auto* reportedMutex = new std::mutex;
  std::lock_guard<std::mutex> lock(*reportedMutex);
  if (reported->insert(name).second)
    log("Character set \"" + name + "\" is unknown: the native set is UTF-8");
  return "UTF-8";
}

WORD translateNative(bool toLmbcs, const char* in, WORD inLength, char* out, WORD outLength) {
  UErrorCode err = U_ZERO_ERROR;
  const std::string native = nativeConverter();
  Converter from(ucnv_open(toLmbcs ? native.c_str() : "LMBCS-1", &err));
  Converter to(ucnv_open(toLmbcs ? "LMBCS-1" : native.c_str(), &err));
  if (U_FAILURE(err)) return 0;

  std::vector<UChar> units(size_t{inLength} + 1);
  UChar* u = units.data();
  const char* source = in;
  ucnv_toUnicode(from.get(), &u, u + units.size(), &source, in + inLength, nullptr, true, &err);
  if (U_FAILURE(err)) return 0;
  const size_t count = static_cast<size_t>(u - units.data());

  const size_t maxBytes = count * static_cast<size_t>(ucnv_getMaxCharSize(to.get())) + 8;
  std::vector<char> all(maxBytes);
  std::vector<int32_t> offsets(maxBytes);  // the source unit of each byte
  char* target = all.data();
  const UChar* s = units.data();
  ucnv_fromUnicode(to.get(), &target, all.data() + maxBytes, &s, units.data() + count,
                   offsets.data(), true, &err);
  if (U_FAILURE(err)) return 0;
  const size_t total = static_cast<size_t>(target - all.data());
  size_t n = std::min<size_t>(total, outLength);
  while (n > 0 && n < total) {
    if (offsets[n] != offsets[n - 1]) {
      const size_t unit = static_cast<size_t>(offsets[n]);
      const bool insidePair = unit > 0 && U16_IS_TRAIL(units[unit]) && U16_IS_LEAD(units[unit - 1]);
      if (!insidePair) break;
    }
    --n;
  }
  std::memcpy(out, all.data(), n);
  return static_cast<WORD>(n);
}

size_t lmbcsPrefix(const std::string& text, size_t room) {
  if (text.size() <= room) return text.size();
  UErrorCode err = U_ZERO_ERROR;
  Converter cnv(ucnv_open("LMBCS-1", &err));
  if (U_FAILURE(err)) return 0;
  std::vector<UChar> units(text.size() + 1);
  std::vector<int32_t> offsets(units.size());  // the source byte of each unit
  UChar* target = units.data();
  const char* source = text.data();
  ucnv_toUnicode(cnv.get(), &target, target + units.size(), &source, text.data() + text.size(),
                 offsets.data(), true, &err);
  if (U_FAILURE(err)) return 0;
  const size_t count = static_cast<size_t>(target - units.data());
  // The last character start within reach that does not split a surrogate pair.
  size_t best = 0;
  for (size_t k = 0; k < count; ++k) {
    if (static_cast<size_t>(offsets[k]) > room) break;
    if (k > 0 && U16_IS_TRAIL(units[k]) && U16_IS_LEAD(units[k - 1])) continue;
    best = static_cast<size_t>(offsets[k]);
  }
  return best;
}

}  // namespace standin

NLS_STATUS NLS_load_charset(WORD csid, NLS_PINFO* ppInfo) {
  Call call(__func__);
  call.arg("csid", csid).ptr("ppInfo", ppInfo);
  if (STATUS s = call.begin()) return s;
  if (ppInfo == nullptr) return NLS_BADPARM;
  for (const auto& c : standin::kCharsets) {
    if (c.csid != csid) continue;
    auto* info = new (std::nothrow) NLS_INFO{csid, c.converter};
    if (info == nullptr) return NLS_BADPARM;
    standin::Descriptors& d = standin::descriptors();
    {
      std::lock_guard<std::mutex> lock(d.mutex);
      d.loaded.insert(info);
    }
    d.kind.opened();
    *ppInfo = info;
    return NLS_SUCCESS;
  }
  return NLS_TABLENOTFOUND;
}

NLS_STATUS NLS_unload_charset(NLS_PINFO pInfo) {
  Call call(__func__);
  call.ptr("pInfo", pInfo);
  if (STATUS s = call.begin()) return s;
  standin::Descriptors& d = standin::descriptors();
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.loaded.erase(pInfo) == 0) return NLS_BADPARM;  // unknown, unloaded, or built in
  }
  d.kind.closed();
  delete pInfo;
  return NLS_SUCCESS;
}

NLS_STATUS NLS_translate(const BYTE* pString, WORD length, BYTE* pStringTarget, WORD* pSize,
                         WORD controlFlags, NLS_PINFO pInfo) {
  Call call(__func__);
  call.ptr("pString", pString).arg("length", length).ptr("pStringTarget", pStringTarget);
  call.ptr("pSize", pSize);
  if (pSize != nullptr) call.arg("size", *pSize);
  call.arg("controlFlags", controlFlags).ptr("pInfo", pInfo);
  if (STATUS s = call.begin()) return s;
  if (pSize == nullptr || (pString == nullptr && length != 0) ||
      (pStringTarget == nullptr && *pSize != 0) || (controlFlags & ~standin::kKnownFlags) != 0)
    return NLS_BADPARM;
  const std::optional<NLS_INFO> info = standin::live(pInfo);
  if (!info) return NLS_BADPARM;

  const bool toLmbcs = (controlFlags & NLS_TARGETISLMBCS) != 0;
  const std::string& sourceSet = toLmbcs ? info->converter : std::string("LMBCS-1");
  const std::string& targetSet = toLmbcs ? std::string("LMBCS-1") : info->converter;
  auto from = standin::open(sourceSet, false);
  auto to = standin::open(targetSet, (controlFlags & NLS_STRIPUNKNOWN) != 0);
  if (!from || !to) return NLS_TABLENOTFOUND;

  std::u16string units;
  std::string out;
  NLS_STATUS s = standin::toUnicode(from.get(), reinterpret_cast<const char*>(pString), length, units);
  if (s == NLS_SUCCESS) s = standin::fromUnicode(to.get(), units, out);
  if (s != NLS_SUCCESS) {
    *pSize = 0;
    return s;
  }
  if (controlFlags & NLS_NULLTERMINATE) out.append(standin::terminatorSize(targetSet), '\0');
  if (out.size() > *pSize) {
    // 65535 when not even the largest room would do.
    *pSize = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
    return NLS_BUFFERTOOSMALL;
  }
  if (!out.empty()) std::memcpy(pStringTarget, out.data(), out.size());
  *pSize = static_cast<WORD>(out.size());
  return NLS_SUCCESS;
}

NLS_PINFO OSGetLMBCSCLS(void) {
  Call call(__func__);
  if (call.begin()) return nullptr;
  return standin::builtIn("LMBCS-1", NLS_CS_LMBCS);
}

NLS_PINFO OSGetNativeCLS(void) {
  Call call(__func__);
  if (call.begin()) return nullptr;
  return standin::builtIn(standin::nativeConverter(), 0);
}
