// Items of open notes: lookups by name or BLOCKID, text conversion, setting, appending,
// deleting and scanning. Names compare without regard to case; several items may share
// a name (each append adds one), the Set functions replace every item of the name.
#include "nsf_store.h"

#include <cstdio>
#include <cstring>

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

using store::OpenNote;
using store::OpenNotePtr;

constexpr size_t kMaxNameLength = 255;

// 2026-12-16 08:30:00.00, from the Julian day and hundredths (GMT).
std::string formatTime(const TIMEDATE& t) {
  long j = static_cast<long>(t.Innards[1] & 0x00FFFFFFu);
  long l = j + 68569;
  long n = 4 * l / 146097;
  l -= (146097 * n + 3) / 4;
  long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  long k = 80 * l / 2447;
  long day = l - 2447 * k / 80;
  l = k / 11;
  long month = k + 2 - 12 * l;
  long year = 100 * (n - 49) + i + l;
  DWORD h = t.Innards[0];
  char out[48];
  std::snprintf(out, sizeof out, "%04ld-%02ld-%02ld %02u:%02u:%02u.%02u", year, month, day,
                h / 360000, h / 6000 % 60, h / 100 % 60, h % 100);
  return out;
}

std::string formatNumber(const std::string& data) {
  NUMBER v;
  std::memcpy(&v, data.data(), sizeof v);
  char out[40];
  std::snprintf(out, sizeof out, "%.15g", v);
  return out;
}

// The value as text: text lists joined by `separator` (first entry only when `all` is
// false), numbers and times formatted, other types empty.
std::string asText(const store::Item& item, bool all, char separator) {
  switch (item.type) {
    case TYPE_TEXT: return item.data;
    case TYPE_TEXT_LIST: {
      std::vector<std::string> entries;
      if (!store::parseTextList(item.data, entries) || entries.empty()) return "";
      if (!all) return entries[0];
      std::string out;
      for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += separator;
        out += entries[i];
      }
      return out;
    }
    case TYPE_NUMBER: return item.data.size() == sizeof(NUMBER) ? formatNumber(item.data) : "";
    case TYPE_TIME: {
      if (item.data.size() != sizeof(TIMEDATE)) return "";
      TIMEDATE t;
      std::memcpy(&t, item.data.data(), sizeof t);
      return formatTime(t);
    }
    default: return "";
  }
}

long find(const OpenNote& n, const char* name, size_t length, size_t from = 0) {
  for (size_t i = from; i < n.items.size(); ++i)
    if (name == nullptr || store::sameName(n.items[i].item.name, name, length))
      return static_cast<long>(i);
  return -1;
}

void describe(const store::OpenItem& item, BLOCKID* retbhItem, WORD* retDataType,
              BLOCKID* retbhValue, DWORD* retValueLength) {
  if (retbhItem != nullptr) *retbhItem = BLOCKID{item.pool, 0};
  if (retDataType != nullptr) *retDataType = item.item.type;
  if (retbhValue != nullptr) *retbhValue = BLOCKID{item.pool, store::kValueOffset};
  if (retValueLength != nullptr) *retValueLength = static_cast<DWORD>(item.item.data.size() + 2);
}

// Replaces every item of the name with one new item, where the first of them stood.
STATUS replace(DHANDLE hNote, const char* name, WORD flags, WORD type, std::string data) {
  if (name == nullptr || *name == '\0' || std::strlen(name) > kMaxNameLength)
    return ERR_INVALID_ARGUMENT;
  size_t length = std::strlen(name);
  return store::withNote(hNote, [&](OpenNote& n) {
    long first = find(n, name, length);
    size_t position = first < 0 ? n.items.size() : static_cast<size_t>(first);
    for (long i = static_cast<long>(n.items.size()) - 1; i >= 0; --i)
      if (store::sameName(n.items[static_cast<size_t>(i)].item.name, name, length))
        store::retireItem(n, static_cast<size_t>(i));
    store::Item item{name, flags, type, std::move(data)};
    return store::addItem(n, std::move(item), position) ? NOERROR : ERR_INSUFFICIENT_MEMORY;
  });
}

STATUS append(DHANDLE hNote, WORD flags, const char* name, WORD nameLength, WORD type,
              std::string data, BLOCKID* retbhItem) {
  if (name == nullptr || nameLength == 0 || nameLength > kMaxNameLength) return ERR_INVALID_ARGUMENT;
  return store::withNote(hNote, [&](OpenNote& n) {
    store::Item item{std::string(name, nameLength), flags, type, std::move(data)};
    if (!store::addItem(n, std::move(item), n.items.size())) return ERR_INSUFFICIENT_MEMORY;
    if (retbhItem != nullptr) *retbhItem = BLOCKID{n.items.back().pool, 0};
    return NOERROR;
  });
}

}  // namespace
}  // namespace standin

using standin::store::OpenNote;

// A null name (or length 0) finds the note's first item, so NSFItemInfoNext with a null
// name walks every item.
STATUS NSFItemInfo(DHANDLE hNote, const char* name, WORD nameLength, BLOCKID* retbhItem,
                   WORD* retDataType, BLOCKID* retbhValue, DWORD* retValueLength) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .text("name", name, name ? nameLength : 0)
      .arg("nameLength", nameLength)
      .ptr("retbhItem", retbhItem)
      .ptr("retDataType", retDataType)
      .ptr("retbhValue", retbhValue)
      .ptr("retValueLength", retValueLength);
  if (STATUS s = call.begin()) return s;
  return store::withNote(hNote, [&](OpenNote& n) {
    long i = standin::find(n, nameLength != 0 ? name : nullptr, nameLength);
    if (i < 0) return ERR_ITEM_NOT_FOUND;
    standin::describe(n.items[static_cast<size_t>(i)], retbhItem, retDataType, retbhValue,
                      retValueLength);
    return NOERROR;
  });
}

// The next item after nextItem of that name (of any name when null); 546 when none, or
// when nextItem is not an item of this note.
STATUS NSFItemInfoNext(DHANDLE hNote, BLOCKID nextItem, const char* name, WORD nameLength,
                       BLOCKID* retbhItem, WORD* retDataType, BLOCKID* retbhValue,
                       DWORD* retValueLength) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .handle("nextItem.pool", nextItem.pool)
      .arg("nextItem.block", nextItem.block)
      .text("name", name, name ? nameLength : 0)
      .arg("nameLength", nameLength)
      .ptr("retbhItem", retbhItem)
      .ptr("retDataType", retDataType)
      .ptr("retbhValue", retbhValue)
      .ptr("retValueLength", retValueLength);
  if (STATUS s = call.begin()) return s;
  return store::withNote(hNote, [&](OpenNote& n) {
    long at = store::itemByPool(n, nextItem.pool);
    if (at < 0) return ERR_ITEM_NOT_FOUND;
    long i = standin::find(n, nameLength != 0 ? name : nullptr, nameLength,
                           static_cast<size_t>(at) + 1);
    if (i < 0) return ERR_ITEM_NOT_FOUND;
    standin::describe(n.items[static_cast<size_t>(i)], retbhItem, retDataType, retbhValue,
                      retValueLength);
    return NOERROR;
  });
}

// Copies at most itemNameBufferLength bytes of the name, terminated when there is room;
// *retItemNameLength is the whole name's length. *retSeqByte is 1; *retDupItemID counts
// the earlier items of the same name. An unknown item writes nothing.
void NSFItemQueryEx(DHANDLE hNote, BLOCKID bhItem, char* retItemName, WORD itemNameBufferLength,
                    WORD* retItemNameLength, WORD* retItemFlags, WORD* retDataType,
                    BLOCKID* retbhValue, DWORD* retValueLength, BYTE* retSeqByte,
                    BYTE* retDupItemID) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .handle("bhItem.pool", bhItem.pool)
      .arg("bhItem.block", bhItem.block)
      .ptr("retItemName", retItemName)
      .arg("itemNameBufferLength", itemNameBufferLength)
      .ptr("retItemNameLength", retItemNameLength)
      .ptr("retItemFlags", retItemFlags)
      .ptr("retDataType", retDataType)
      .ptr("retbhValue", retbhValue)
      .ptr("retValueLength", retValueLength)
      .ptr("retSeqByte", retSeqByte)
      .ptr("retDupItemID", retDupItemID);
  if (call.begin()) return;
  store::withNote(hNote, [&](OpenNote& n) {
    long i = store::itemByPool(n, bhItem.pool);
    if (i < 0) return;
    const store::OpenItem& item = n.items[static_cast<size_t>(i)];
    const std::string& name = item.item.name;
    if (retItemName != nullptr && itemNameBufferLength > 0) {
      size_t copied = std::min<size_t>(name.size(), itemNameBufferLength);
      std::memcpy(retItemName, name.data(), copied);
      if (copied < itemNameBufferLength) retItemName[copied] = '\0';
    }
    if (retItemNameLength != nullptr) *retItemNameLength = static_cast<WORD>(name.size());
    if (retItemFlags != nullptr) *retItemFlags = item.item.flags;
    standin::describe(item, nullptr, retDataType, retbhValue, retValueLength);
    if (retSeqByte != nullptr) *retSeqByte = item.seq;
    if (retDupItemID != nullptr) {
      BYTE dup = 0;
      for (long k = 0; k < i; ++k)
        if (store::sameName(n.items[static_cast<size_t>(k)].item.name, name.data(), name.size()))
          ++dup;
      *retDupItemID = dup;
    }
  });
}

namespace {

WORD itemText(DHANDLE hNote, const char* itemName, char* retBuffer, WORD bufferLength, bool all,
              char separator) {
  if (retBuffer == nullptr || bufferLength == 0) return 0;
  retBuffer[0] = '\0';
  if (itemName == nullptr) return 0;
  std::string text;
  STATUS s = store::withNote(hNote, [&](OpenNote& n) {
    long i = standin::find(n, itemName, std::strlen(itemName));
    if (i < 0) return ERR_ITEM_NOT_FOUND;
    text = standin::asText(n.items[static_cast<size_t>(i)].item, all, separator);
    return NOERROR;
  });
  if (s != NOERROR) return 0;
  return store::copyText(text, retBuffer, bufferLength);
}

}  // namespace

// Text: the text; text list: its first entry; number ("%.15g") and time
// ("2026-12-16 08:30:00.00", GMT): formatted; other types and missing items: "". At most
// bufferLength - 1 bytes and a terminator; answers the bytes of text.
WORD NSFItemGetText(DHANDLE hNote, const char* itemName, char* retBuffer, WORD bufferLength) {
  Call call(__func__);
  call.handle("hNote", hNote).text("itemName", itemName).ptr("retBuffer", retBuffer).arg("bufferLength", bufferLength);
  if (call.begin()) {
    if (retBuffer != nullptr && bufferLength > 0) retBuffer[0] = '\0';
    return 0;
  }
  return itemText(hNote, itemName, retBuffer, bufferLength, false, '\0');
}

// As NSFItemGetText, but every entry of a text list, joined by the separator byte (a NUL
// separator is written as a NUL).
WORD NSFItemConvertToText(DHANDLE hNote, const char* itemName, char* retBuffer, WORD bufferLength,
                          char separator) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .text("itemName", itemName)
      .ptr("retBuffer", retBuffer)
      .arg("bufferLength", bufferLength)
      .arg("separator", static_cast<BYTE>(separator));
  if (call.begin()) {
    if (retBuffer != nullptr && bufferLength > 0) retBuffer[0] = '\0';
    return 0;
  }
  return itemText(hNote, itemName, retBuffer, bufferLength, true, separator);
}

// A null text is the empty text. Summary flag set.
STATUS NSFItemSetText(DHANDLE hNote, const char* itemName, const char* text, WORD textLength) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .text("itemName", itemName)
      .text("text", text, text ? textLength : 0)
      .arg("textLength", textLength);
  if (STATUS s = call.begin()) return s;
  return standin::replace(hNote, itemName, ITEM_SUMMARY, TYPE_TEXT,
                          text != nullptr ? std::string(text, textLength) : std::string());
}

STATUS NSFItemSetTextSummary(DHANDLE hNote, const char* itemName, const char* text,
                             WORD textLength, BOOL summary) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .text("itemName", itemName)
      .text("text", text, text ? textLength : 0)
      .arg("textLength", textLength)
      .arg("summary", summary);
  if (STATUS s = call.begin()) return s;
  return standin::replace(hNote, itemName, summary ? ITEM_SUMMARY : 0, TYPE_TEXT,
                          text != nullptr ? std::string(text, textLength) : std::string());
}

STATUS NSFItemSetTime(DHANDLE hNote, const char* itemName, const TIMEDATE* time) {
  Call call(__func__);
  call.handle("hNote", hNote).text("itemName", itemName).ptr("time", time);
  if (STATUS s = call.begin()) return s;
  if (time == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::replace(hNote, itemName, ITEM_SUMMARY, TYPE_TIME,
                          std::string(reinterpret_cast<const char*>(time), sizeof *time));
}

STATUS NSFItemSetNumber(DHANDLE hNote, const char* itemName, const NUMBER* number) {
  Call call(__func__);
  call.handle("hNote", hNote).text("itemName", itemName).ptr("number", number);
  if (STATUS s = call.begin()) return s;
  if (number == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::replace(hNote, itemName, ITEM_SUMMARY, TYPE_NUMBER,
                          std::string(reinterpret_cast<const char*>(number), sizeof *number));
}

// `value` is the value without its type word; a new item is added even when one of the
// name exists.
STATUS NSFItemAppend(DHANDLE hNote, WORD itemFlags, const char* name, WORD nameLength,
                     WORD dataType, const void* value, DWORD valueLength) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .arg("itemFlags", itemFlags)
      .text("name", name, name ? nameLength : 0)
      .arg("nameLength", nameLength)
      .arg("dataType", dataType)
      .ptr("value", value)
      .arg("valueLength", valueLength);
  if (STATUS s = call.begin()) return s;
  if (value == nullptr && valueLength != 0) return ERR_INVALID_ARGUMENT;
  if (valueLength > standin::kMaxBlockSize - 1024) return ERR_INSUFFICIENT_MEMORY;
  std::string data = valueLength != 0 ? std::string(static_cast<const char*>(value), valueLength)
                                      : std::string();
  return standin::append(hNote, itemFlags, name, nameLength, dataType, std::move(data), nullptr);
}

// bhValue addresses a value in any memory block or item pool, type word first;
// valueLength counts the type word.
STATUS NSFItemAppendByBLOCKID(DHANDLE hNote, WORD itemFlags, const char* name, WORD nameLength,
                              BLOCKID bhValue, DWORD valueLength, BLOCKID* retbhItem) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .arg("itemFlags", itemFlags)
      .text("name", name, name ? nameLength : 0)
      .arg("nameLength", nameLength)
      .handle("bhValue.pool", bhValue.pool)
      .arg("bhValue.block", bhValue.block)
      .arg("valueLength", valueLength)
      .ptr("retbhItem", retbhItem);
  if (STATUS s = call.begin()) return s;
  if (valueLength < sizeof(WORD)) return ERR_INVALID_ARGUMENT;
  std::string value;
  if (!standin::memoryRead(bhValue.pool, bhValue.block, valueLength, value))
    return standin::memoryRead(bhValue.pool, 0, 0, value) ? ERR_INVALID_ARGUMENT
                                                           : ERR_INVALID_HANDLE;
  WORD type;
  std::memcpy(&type, value.data(), sizeof type);
  return standin::append(hNote, itemFlags, name, nameLength, type, value.substr(2), retbhItem);
}

// Deletes every item of the name; 546 when there is none.
STATUS NSFItemDelete(DHANDLE hNote, const char* name, WORD nameLength) {
  Call call(__func__);
  call.handle("hNote", hNote).text("name", name, name ? nameLength : 0).arg("nameLength", nameLength);
  if (STATUS s = call.begin()) return s;
  return store::withNote(hNote, [&](OpenNote& n) {
    if (name == nullptr || nameLength == 0) return ERR_ITEM_NOT_FOUND;
    bool any = false;
    for (long i = static_cast<long>(n.items.size()) - 1; i >= 0; --i) {
      if (store::sameName(n.items[static_cast<size_t>(i)].item.name, name, nameLength)) {
        store::retireItem(n, static_cast<size_t>(i));
        any = true;
      }
    }
    return any ? NOERROR : ERR_ITEM_NOT_FOUND;
  });
}

STATUS NSFItemDeleteByBLOCKID(DHANDLE hNote, BLOCKID bhItem) {
  Call call(__func__);
  call.handle("hNote", hNote).handle("bhItem.pool", bhItem.pool).arg("bhItem.block", bhItem.block);
  if (STATUS s = call.begin()) return s;
  return store::withNote(hNote, [&](OpenNote& n) {
    long i = store::itemByPool(n, bhItem.pool);
    if (i < 0) return ERR_ITEM_NOT_FOUND;
    store::retireItem(n, static_cast<size_t>(i));
    return NOERROR;
  });
}

// Calls the routine once per item, in note order, with the name inside the item's pool
// (followed by '|', not by a NUL) and its value there (type word first, the length counting it).
// The items are those present at the start; removed ones stay readable until the note
// is closed.
STATUS NSFItemScan(DHANDLE hNote, NSFITEMSCANPROC actionRoutine, void* context) {
  Call call(__func__);
  call.handle("hNote", hNote).ptr("actionRoutine", actionRoutine).ptr("context", context);
  if (STATUS s = call.begin()) return s;
  if (actionRoutine == nullptr) return ERR_INVALID_ARGUMENT;
  struct Visit {
    WORD flags;
    char* name;
    WORD nameLength;
    void* value;
    DWORD valueLength;
  };
  std::vector<Visit> visits;
  STATUS s = store::withNote(hNote, [&](OpenNote& n) {
    for (const auto& item : n.items) {
      auto* base = static_cast<char*>(const_cast<void*>(standin::poolAddress(item.pool)));
      if (base == nullptr) continue;
      DWORD valueLength = static_cast<DWORD>(item.item.data.size() + 2);
      visits.push_back({item.item.flags, base + store::kValueOffset + valueLength,
                        static_cast<WORD>(item.item.name.size()), base + store::kValueOffset,
                        valueLength});
    }
  });
  if (s != NOERROR) return s;
  for (const Visit& v : visits) {
    s = actionRoutine(0, v.flags, v.name, v.nameLength, v.value, v.valueLength, context);
    if (s != NOERROR) return s;
  }
  return NOERROR;
}

// The part is a new memory handle holding a copy of the item's value without its type
// word, whatever the type.
STATUS NSFMimePartGetPart(BLOCKID bhItem, DHANDLE* rethPart) {
  Call call(__func__);
  call.handle("bhItem.pool", bhItem.pool).arg("bhItem.block", bhItem.block).ptr("rethPart", rethPart);
  if (STATUS s = call.begin()) return s;
  if (rethPart == nullptr) return ERR_INVALID_ARGUMENT;
  if (!standin::isPool(bhItem.pool)) return ERR_INVALID_HANDLE;
  std::string head;
  if (!standin::memoryRead(bhItem.pool, 0, 8, head)) return ERR_INVALID_HANDLE;
  DWORD valueLength;
  std::memcpy(&valueLength, head.data() + 4, 4);
  std::string value;
  if (valueLength < 2 ||
      !standin::memoryRead(bhItem.pool, store::kValueOffset + 2, valueLength - 2, value))
    return ERR_INVALID_HANDLE;
  DHANDLE h = standin::memoryCopy(value.data(), value.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  *rethPart = h;
  return NOERROR;
}
