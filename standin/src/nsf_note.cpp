// Notes of the in-memory document store: open copies with pooled items, update, delete,
// header fields, signatures, attachments, and the compute and compile error callbacks.
#include "nsf_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

using store::Database;
using store::DatabasePtr;
using store::OpenNote;
using store::OpenNotePtr;

constexpr const char* kSignatureItem = "$Signature";
constexpr const char* kDefaultFileItem = "$FILE";
constexpr const char* kRequiredFieldsItem = "$RequiredFields";
constexpr const char* kScriptItem = "$Script";
constexpr const char* kScriptErrorMarker = "#error";
constexpr size_t kExtractChunk = 16 * 1024;

STATUS openNote(DHANDLE hDB, NOTEID noteID, DHANDLE* rethNote) {
  if (rethNote == nullptr) return ERR_INVALID_ARGUMENT;
  OpenNotePtr n;
  STATUS s = store::withDatabase(hDB, [&](Database& db) {
    const store::Note* stored = store::findNote(db, noteID);
    if (stored == nullptr) return ERR_NOTE_NOT_FOUND;
    if (stored->deleted) return ERR_NOTE_DELETED;
    return store::openCopy(db.shared_from_this(), hDB, *stored, n);
  });
  if (s != NOERROR) return s;
  *rethNote = store::openNote(std::move(n));
  return NOERROR;
}

// Makes the open note the stored one: a new note takes the next note ID and its
// added-to-file time; every update takes a fresh modified time and a sequence one higher.
STATUS update(DHANDLE hNote) {
  return store::withNote(hNote, [](OpenNote& n) {
    Database& db = *n.db;
    if (db.removed) return ERR_FILE_NOT_FOUND;
    store::Note& h = n.header;
    const store::Note* stored = h.id != 0 ? store::findNote(db, h.id) : nullptr;
    if (stored != nullptr && stored->deleted) return ERR_NOTE_DELETED;
    store::stampUpdate(db, h);
    store::Note copy = h;
    for (const auto& item : n.items) copy.items.push_back(item.item);
    db.state.notes[h.id] = std::move(copy);
    return NOERROR;
  });
}

// A deletion stub keeps the ID, UNID, class and parent; it loses its items and takes a
// fresh modified time, so modified-note tables report it.
STATUS deleteNote(DHANDLE hDB, NOTEID noteID) {
  return store::withDatabase(hDB, [&](Database& db) {
    store::Note* stored = store::findNote(db, noteID);
    if (stored == nullptr) return ERR_NOTE_NOT_FOUND;
    if (stored->deleted) return ERR_NOTE_DELETED;
    store::makeStub(db, *stored);
    return NOERROR;
  });
}

// FNV-1a over every item but signatures, by name (case-insensitive), in note order.
DWORD digest(const OpenNote& n) {
  std::vector<const store::Item*> items;
  for (const auto& i : n.items)
    if (i.item.type != TYPE_SIGNATURE) items.push_back(&i.item);
  std::stable_sort(items.begin(), items.end(), [](const store::Item* a, const store::Item* b) {
    return std::lexicographical_compare(
        a->name.begin(), a->name.end(), b->name.begin(), b->name.end(), [](char x, char y) {
          return std::tolower(static_cast<unsigned char>(x)) <
                 std::tolower(static_cast<unsigned char>(y));
        });
  });
  DWORD h = 2166136261u;
  auto mix = [&h](const void* p, size_t size) {
    for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const BYTE*>(p)[i]) * 16777619u;
  };
  for (const store::Item* i : items) {
    for (char c : i->name) {
      char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      mix(&l, 1);
    }
    mix(&i->type, sizeof i->type);
    mix(i->data.data(), i->data.size());
  }
  return h;
}

long findItem(const OpenNote& n, const char* name, size_t length) {
  for (size_t i = 0; i < n.items.size(); ++i)
    if (store::sameName(n.items[i].item.name, name, length)) return static_cast<long>(i);
  return -1;
}

// An attachment item's value: DWORD object ID, DWORD size, WORD encoding, WORD name
// length, then the file name without its directory.
struct Attachment {
  DWORD objectId = 0;
  DWORD size = 0;
};

bool parseAttachment(const store::Item& item, Attachment& out) {
  if (item.type != TYPE_OBJECT || item.data.size() < 12) return false;
  std::memcpy(&out.objectId, item.data.data(), 4);
  std::memcpy(&out.size, item.data.data() + 4, 4);
  return true;
}

// Copies the object data of the attachment at bhItem out of the store.
STATUS attachmentData(DHANDLE hNote, BLOCKID bhItem, std::string& data) {
  return store::withNote(hNote, [&](OpenNote& n) {
    long index = store::itemByPool(n, bhItem.pool);
    if (index < 0) return ERR_ITEM_NOT_FOUND;
    Attachment a;
    if (!parseAttachment(n.items[static_cast<size_t>(index)].item, a)) return ERR_NOT_ATTACHMENT;
    auto it = n.db->state.objects.find(a.objectId);
    if (it == n.db->state.objects.end()) return ERR_OBJECT_NOT_FOUND;
    data = it->second.data;
    return NOERROR;
  });
}

// The entries of a text or text-list item; nothing for other types.
std::vector<std::string> textEntries(const store::Item& item) {
  std::vector<std::string> out;
  if (item.type == TYPE_TEXT) out.push_back(item.data);
  if (item.type == TYPE_TEXT_LIST) store::parseTextList(item.data, out);
  return out;
}

bool valid(const store::Item& item) {
  std::vector<std::string> entries;
  switch (item.type) {
    case TYPE_TEXT_LIST: return store::parseTextList(item.data, entries);
    case TYPE_NUMBER: return item.data.size() == sizeof(NUMBER);
    case TYPE_TIME: return item.data.size() == sizeof(TIMEDATE);
    case TYPE_OBJECT: return item.data.size() >= 12;
    default: return true;
  }
}

}  // namespace
}  // namespace standin

using standin::store::Database;
using standin::store::OpenNote;
using standin::store::OpenNotePtr;

// ---- Opening, creating, updating, deleting ----

// The open flags are accepted and not used.
STATUS NSFNoteOpen(DHANDLE hDB, NOTEID noteID, WORD openFlags, DHANDLE* rethNote) {
  Call call(__func__);
  call.handle("hDB", hDB).arg("noteID", noteID).arg("openFlags", openFlags).ptr("rethNote", rethNote);
  if (STATUS s = call.begin()) return s;
  return standin::openNote(hDB, noteID, rethNote);
}

STATUS NSFNoteOpenExt(DHANDLE hDB, NOTEID noteID, DWORD openFlags, DHANDLE* rethNote) {
  Call call(__func__);
  call.handle("hDB", hDB).arg("noteID", noteID).arg("openFlags", openFlags).ptr("rethNote", rethNote);
  if (STATUS s = call.begin()) return s;
  return standin::openNote(hDB, noteID, rethNote);
}

// A new document: note ID 0 until its first update, a fresh UNID, sequence 0.
STATUS NSFNoteCreate(DHANDLE hDB, DHANDLE* rethNote) {
  Call call(__func__);
  call.handle("hDB", hDB).ptr("rethNote", rethNote);
  if (STATUS s = call.begin()) return s;
  if (rethNote == nullptr) return ERR_INVALID_ARGUMENT;
  auto n = std::make_shared<OpenNote>();
  STATUS s = store::withDatabase(hDB, [&](Database& db) {
    n->db = db.shared_from_this();
    n->hDB = hDB;
    n->header.oid.File = db.replica.ID;
    n->header.oid.Note = standin::clockTick();
  });
  if (s != NOERROR) return s;
  *rethNote = store::openNote(std::move(n));
  return NOERROR;
}

STATUS NSFNoteClose(DHANDLE hNote) {
  Call call(__func__);
  call.handle("hNote", hNote);
  if (STATUS s = call.begin()) return s;
  return store::closeNote(hNote) ? NOERROR : ERR_INVALID_HANDLE;
}

// The update flags are accepted and not used.
STATUS NSFNoteUpdate(DHANDLE hNote, WORD updateFlags) {
  Call call(__func__);
  call.handle("hNote", hNote).arg("updateFlags", updateFlags);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = standin::update(hNote);
  standin::extensionEvent(EM_NSFNOTEUPDATE, s, hNote, updateFlags);
  return s;
}

STATUS NSFNoteUpdateExtended(DHANDLE hNote, DWORD updateFlags) {
  Call call(__func__);
  call.handle("hNote", hNote).arg("updateFlags", updateFlags);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = standin::update(hNote);
  standin::extensionEvent(EM_NSFNOTEUPDATEXTENDED, s, hNote, updateFlags);
  return s;
}

STATUS NSFNoteDeleteExtended(DHANDLE hDB, NOTEID noteID, DWORD updateFlags) {
  Call call(__func__);
  call.handle("hDB", hDB).arg("noteID", noteID).arg("updateFlags", updateFlags);
  STATUS s = call.begin();
  if (standin::unannounced(s)) return s;
  if (s == NOERROR) s = standin::deleteNote(hDB, noteID);
  standin::extensionEvent(EM_NSFNOTEDELETE, s, hDB, noteID, updateFlags);
  return s;
}

// ---- Header fields ----

// Writes the field's type at retValue; an unknown selector or handle writes nothing.
void NSFNoteGetInfo(DHANDLE hNote, WORD field, void* retValue) {
  Call call(__func__);
  call.handle("hNote", hNote).arg("field", field).ptr("retValue", retValue);
  if (call.begin()) return;
  if (retValue == nullptr) return;
  store::withNote(hNote, [&](OpenNote& n) {
    const store::Note& h = n.header;
    auto put = [retValue](const auto& v) { std::memcpy(retValue, &v, sizeof v); };
    switch (field) {
      case NOTE_FIELD_DB: put(n.hDB); break;
      case NOTE_FIELD_ID: put(h.id); break;
      case NOTE_FIELD_OID: put(h.oid); break;
      case NOTE_FIELD_CLASS: put(h.noteClass); break;
      case NOTE_FIELD_MODIFIED: put(h.modified); break;
      case NOTE_FIELD_FLAGS: put(h.flags); break;
      case NOTE_FIELD_PARENT: put(h.parent); break;
      case NOTE_FIELD_ADDED: put(h.added); break;
      case NOTE_FIELD_RESPONSES: {
        DWORD count = 0;
        if (h.id != 0)
          for (const auto& [id, other] : n.db->state.notes)
            if (!other.deleted && other.parent == h.id && id != h.id) ++count;
        put(count);
        break;
      }
      default: break;
    }
  });
}

// Class, flags, parent, OID, modified and added may be set; the database, the note ID
// and the response count are read only. An update overwrites modified and the sequence.
void NSFNoteSetInfo(DHANDLE hNote, WORD field, void* value) {
  Call call(__func__);
  call.handle("hNote", hNote).arg("field", field).ptr("value", value);
  if (call.begin()) return;
  if (value == nullptr) return;
  store::withNote(hNote, [&](OpenNote& n) {
    store::Note& h = n.header;
    auto get = [value](auto& v) { std::memcpy(&v, value, sizeof v); };
    switch (field) {
      case NOTE_FIELD_OID: get(h.oid); break;
      case NOTE_FIELD_CLASS: get(h.noteClass); break;
      case NOTE_FIELD_MODIFIED: get(h.modified); break;
      case NOTE_FIELD_FLAGS: get(h.flags); break;
      case NOTE_FIELD_PARENT: get(h.parent); break;
      case NOTE_FIELD_ADDED: get(h.added); break;
      default: break;
    }
  });
}

// Every item's value must fit its type: a text list its counts and lengths, a number or
// a time 8 bytes, an attachment its descriptor.
STATUS NSFNoteCheck(DHANDLE hNote) {
  Call call(__func__);
  call.handle("hNote", hNote);
  if (STATUS s = call.begin()) return s;
  return store::withNote(hNote, [](OpenNote& n) {
    for (const auto& item : n.items)
      if (!standin::valid(item.item)) return ERR_INVALID_ITEM;
    return NOERROR;
  });
}

// ---- Signatures: "$Signature", type TYPE_SIGNATURE: TIMEDATE, DWORD digest, signer ----

STATUS NSFNoteSign(DHANDLE hNote) {
  Call call(__func__);
  call.handle("hNote", hNote);
  if (STATUS s = call.begin()) return s;
  return store::withNote(hNote, [](OpenNote& n) {
    for (size_t i = n.items.size(); i-- > 0;)
      if (n.items[i].item.type == TYPE_SIGNATURE) store::retireItem(n, i);
    TIMEDATE when = standin::clockTick();
    DWORD d = standin::digest(n);
    store::Item sig;
    sig.name = standin::kSignatureItem;
    sig.flags = ITEM_SEAL;
    sig.type = TYPE_SIGNATURE;
    sig.data.append(reinterpret_cast<const char*>(&when), sizeof when);
    sig.data.append(reinterpret_cast<const char*>(&d), sizeof d);
    sig.data += store::userName();
    return store::addItem(n, std::move(sig), n.items.size()) ? NOERROR : ERR_INSUFFICIENT_MEMORY;
  });
}

// The certifier is the signer's name after its first component ("O=Velkora").
STATUS NSFNoteVerifySignature(DHANDLE hNote, const char* signatureItemName,
                              TIMEDATE* retWhenSigned, char* retSigner, char* retCertifier) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .text("signatureItemName", signatureItemName)
      .ptr("retWhenSigned", retWhenSigned)
      .ptr("retSigner", retSigner)
      .ptr("retCertifier", retCertifier);
  if (STATUS s = call.begin()) return s;
  const char* name = signatureItemName != nullptr && *signatureItemName ? signatureItemName
                                                                        : standin::kSignatureItem;
  return store::withNote(hNote, [&](OpenNote& n) {
    long index = standin::findItem(n, name, std::strlen(name));
    if (index < 0) return ERR_NOT_SIGNED;
    const store::Item& sig = n.items[static_cast<size_t>(index)].item;
    if (sig.type != TYPE_SIGNATURE || sig.data.size() < 12) return ERR_NOT_SIGNED;
    DWORD d;
    std::memcpy(&d, sig.data.data() + 8, 4);
    if (d != standin::digest(n)) return ERR_SIGNATURE_INVALID;
    std::string signer = sig.data.substr(12);
    size_t slash = signer.find('/');
    if (retWhenSigned != nullptr) std::memcpy(retWhenSigned, sig.data.data(), sizeof(TIMEDATE));
    store::copyText(signer, retSigner, MAXPATH);
    store::copyText(slash == std::string::npos ? "" : signer.substr(slash + 1), retCertifier,
                    MAXPATH);
    return NOERROR;
  });
}

// ---- Attachments: the file's bytes become a database object ----

// A null or empty item name gives "$FILE". The item records the file name of
// originalPathName (pathName when null) without its directory.
STATUS NSFNoteAttachFile(DHANDLE hNote, const char* itemName, WORD itemNameLength,
                         const char* pathName, const char* originalPathName, WORD encodingType) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .text("itemName", itemName, itemName ? itemNameLength : 0)
      .arg("itemNameLength", itemNameLength)
      .text("pathName", pathName)
      .text("originalPathName", originalPathName)
      .arg("encodingType", encodingType);
  if (STATUS s = call.begin()) return s;
  if (pathName == nullptr || *pathName == '\0') return ERR_INVALID_ARGUMENT;
  if (itemName != nullptr && itemNameLength > 255) return ERR_INVALID_ARGUMENT;
  // The handle is checked before the file is read, and the file read without the store
  // mutex held; the accessor below checks the handle once more.
  if (!store::note(hNote)) return ERR_INVALID_HANDLE;
  std::ifstream file(pathName, std::ios::binary);
  if (!file) return ERR_FILE_NOT_FOUND;
  std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (data.size() > standin::kMaxBlockSize) return ERR_INSUFFICIENT_MEMORY;
  std::string fileName = originalPathName != nullptr && *originalPathName ? originalPathName : pathName;
  size_t cut = fileName.find_last_of("/\\");
  if (cut != std::string::npos) fileName = fileName.substr(cut + 1);
  if (fileName.size() > 255) fileName.resize(255);

  return store::withNote(hNote, [&](OpenNote& n) {
    Database& db = *n.db;
    DWORD objectId = db.state.nextObjectId++;
    db.state.objects[objectId] = store::Object{std::move(data), TYPE_OBJECT, n.header.noteClass};
    DWORD size = static_cast<DWORD>(db.state.objects[objectId].data.size());
    WORD nameLength = static_cast<WORD>(fileName.size());
    store::Item item;
    item.name = itemName != nullptr && itemNameLength != 0 ? std::string(itemName, itemNameLength)
                                                           : standin::kDefaultFileItem;
    item.type = TYPE_OBJECT;
    item.data.append(reinterpret_cast<const char*>(&objectId), 4);
    item.data.append(reinterpret_cast<const char*>(&size), 4);
    item.data.append(reinterpret_cast<const char*>(&encodingType), 2);
    item.data.append(reinterpret_cast<const char*>(&nameLength), 2);
    item.data += fileName;
    return store::addItem(n, std::move(item), n.items.size()) ? NOERROR : ERR_INSUFFICIENT_MEMORY;
  });
}

// Removes the attachment item from the open note; the object stays in the database.
STATUS NSFNoteDetachFile(DHANDLE hNote, BLOCKID bhItem) {
  Call call(__func__);
  call.handle("hNote", hNote).handle("bhItem.pool", bhItem.pool).arg("bhItem.block", bhItem.block);
  if (STATUS s = call.begin()) return s;
  return store::withNote(hNote, [&](OpenNote& n) {
    long index = store::itemByPool(n, bhItem.pool);
    if (index < 0) return ERR_ITEM_NOT_FOUND;
    standin::Attachment a;
    if (!standin::parseAttachment(n.items[static_cast<size_t>(index)].item, a))
      return ERR_NOT_ATTACHMENT;
    store::retireItem(n, static_cast<size_t>(index));
    return NOERROR;
  });
}

BOOL NSFNoteHasObjects(DHANDLE hNote, BLOCKID* bhFirstObjectItem) {
  Call call(__func__);
  call.handle("hNote", hNote).ptr("bhFirstObjectItem", bhFirstObjectItem);
  if (call.begin()) return FALSE;
  BOOL found = FALSE;
  store::withNote(hNote, [&](OpenNote& n) {
    for (const auto& item : n.items) {
      if (item.item.type == TYPE_OBJECT) {
        if (bhFirstObjectItem != nullptr) *bhFirstObjectItem = BLOCKID{item.pool, 0};
        found = TRUE;
        return;
      }
    }
  });
  return found;
}

BOOL NSFNoteHasMIME(DHANDLE hNote) {
  Call call(__func__);
  call.handle("hNote", hNote);
  if (call.begin()) return FALSE;
  BOOL found = FALSE;
  store::withNote(hNote, [&](OpenNote& n) {
    for (const auto& item : n.items) {
      if (item.item.type == TYPE_MIME_PART) {
        found = TRUE;
        return;
      }
    }
  });
  return found;
}

// Nothing is encrypted in the store: success for any note, retTimeDate untouched.
STATUS NSFNoteCipherDecrypt(DHANDLE hNote, void* hKeyFile, DWORD flags, TIMEDATE* retTimeDate,
                            DWORD reserved, void* reserved2) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .ptr("hKeyFile", hKeyFile)
      .arg("flags", flags)
      .ptr("retTimeDate", retTimeDate)
      .arg("reserved", reserved)
      .ptr("reserved2", reserved2);
  if (STATUS s = call.begin()) return s;
  return store::note(hNote) ? NOERROR : ERR_INVALID_HANDLE;
}

STATUS NSFNoteCipherExtractFile(DHANDLE hNote, BLOCKID bhItem, DWORD extractFlags,
                                DHANDLE hDecryptionCipher, const char* fileName, DWORD reserved,
                                void* reserved2) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .handle("bhItem.pool", bhItem.pool)
      .arg("bhItem.block", bhItem.block)
      .arg("extractFlags", extractFlags)
      .handle("hDecryptionCipher", hDecryptionCipher)
      .text("fileName", fileName)
      .arg("reserved", reserved)
      .ptr("reserved2", reserved2);
  if (STATUS s = call.begin()) return s;
  if (fileName == nullptr || *fileName == '\0') return ERR_INVALID_ARGUMENT;
  std::string data;
  if (STATUS s = standin::attachmentData(hNote, bhItem, data)) return s;
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) return ERR_FILE_WRITE;
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  return out ? NOERROR : ERR_FILE_WRITE;
}

// Hands the data over in chunks of 16 KiB (an empty file: no call); the first non-zero
// answer stops and is returned.
STATUS NSFNoteCipherExtractWithCallback(DHANDLE hNote, BLOCKID bhItem, DWORD extractFlags,
                                        DHANDLE hDecryptionCipher, NOTEEXTRACTCALLBACK callback,
                                        void* context, DWORD reserved, void* reserved2) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .handle("bhItem.pool", bhItem.pool)
      .arg("bhItem.block", bhItem.block)
      .arg("extractFlags", extractFlags)
      .handle("hDecryptionCipher", hDecryptionCipher)
      .ptr("callback", callback)
      .ptr("context", context)
      .arg("reserved", reserved)
      .ptr("reserved2", reserved2);
  if (STATUS s = call.begin()) return s;
  if (callback == nullptr) return ERR_INVALID_ARGUMENT;
  std::string data;
  if (STATUS s = standin::attachmentData(hNote, bhItem, data)) return s;
  for (size_t at = 0; at < data.size(); at += standin::kExtractChunk) {
    size_t n = std::min(standin::kExtractChunk, data.size() - at);
    if (STATUS s = callback(reinterpret_cast<const BYTE*>(data.data() + at), static_cast<DWORD>(n),
                            context))
      return s;
  }
  return NOERROR;
}

// ---- Compute with form, compile ----

// The form lists its required fields in "$RequiredFields" (text or text list). For each
// one the note lacks, the routine gets the field's zero-terminated name as `field`, phase
// CWF_PHASE_VALIDATE, ERR_FIELD_REQUIRED and a memory handle of the text "Field <name> is
// required" (freed when the routine returns). Its first non-zero answer is returned;
// without a routine the first missing field answers ERR_FIELD_REQUIRED. A form handle of 0
// requires nothing.
STATUS NSFNoteComputeWithForm(DHANDLE hNote, DHANDLE hFormNote, DWORD flags,
                              CWF_ERROR_PROC errorRoutine, void* context) {
  Call call(__func__);
  call.handle("hNote", hNote)
      .handle("hFormNote", hFormNote)
      .arg("flags", flags)
      .ptr("errorRoutine", errorRoutine)
      .ptr("context", context);
  if (STATUS s = call.begin()) return s;
  std::vector<std::string> missing;
  STATUS s = store::withNote(hNote, [&](OpenNote& n) {
    if (hFormNote == NULLHANDLE) return NOERROR;
    OpenNotePtr form = store::note(hFormNote);
    if (!form) return ERR_INVALID_HANDLE;
    long index = standin::findItem(*form, standin::kRequiredFieldsItem,
                                   std::strlen(standin::kRequiredFieldsItem));
    if (index >= 0)
      for (const auto& field : standin::textEntries(form->items[static_cast<size_t>(index)].item))
        if (!field.empty() && standin::findItem(n, field.data(), field.size()) < 0)
          missing.push_back(field);
    return NOERROR;
  });
  if (s != NOERROR) return s;
  for (const auto& field : missing) {
    if (errorRoutine == nullptr) return ERR_FIELD_REQUIRED;
    std::string text = "Field " + field + " is required";
    DHANDLE hText = standin::memoryCopy(text.c_str(), text.size() + 1);
    s = errorRoutine(field.c_str(), CWF_PHASE_VALIDATE, ERR_FIELD_REQUIRED, hText,
                     static_cast<WORD>(text.size()), context);
    if (hText != NULLHANDLE) standin::memoryFree(hText);
    if (s != NOERROR) return s;
  }
  return NOERROR;
}

// The script is the note's "$Script" item (text, or a text list joined by line feeds).
// Every line holding "#error" is a compile error: the routine gets Version 1, the line
// number (from 1), ErrText the rest of the line after the marker, trimmed ("Syntax
// error" when empty), ErrFile "$Script". Its first non-zero answer is returned; without
// a routine the first error line answers ERR_SCRIPT_ERROR.
STATUS NSFNoteLSCompileExt(DHANDLE hDB, DHANDLE hNote, DWORD flags, LSCOMPILEERRPROC errorRoutine,
                           void* context) {
  Call call(__func__);
  call.handle("hDB", hDB)
      .handle("hNote", hNote)
      .arg("flags", flags)
      .ptr("errorRoutine", errorRoutine)
      .ptr("context", context);
  if (STATUS s = call.begin()) return s;
  if (!store::database(hDB)) return ERR_INVALID_HANDLE;
  std::string script;
  STATUS s = store::withNote(hNote, [&](OpenNote& n) {
    long index = standin::findItem(n, standin::kScriptItem, std::strlen(standin::kScriptItem));
    if (index >= 0) {
      auto entries = standin::textEntries(n.items[static_cast<size_t>(index)].item);
      for (size_t i = 0; i < entries.size(); ++i) script += (i ? "\n" : "") + entries[i];
    }
  });
  if (s != NOERROR) return s;
  WORD line = 0;
  size_t start = 0;
  while (start <= script.size() && !script.empty()) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    std::string text = script.substr(start, end - start);
    ++line;
    size_t marker = text.find(standin::kScriptErrorMarker);
    if (marker != std::string::npos) {
      if (errorRoutine == nullptr) return ERR_SCRIPT_ERROR;
      std::string message = text.substr(marker + std::strlen(standin::kScriptErrorMarker));
      size_t b = message.find_first_not_of(" \t\r:");
      size_t e = message.find_last_not_of(" \t\r");
      message = b == std::string::npos ? "Syntax error" : message.substr(b, e - b + 1);
      LSCOMPILE_ERR_INFO info{};
      info.Version = 1;
      info.Line = line;
      info.ErrText = message.c_str();
      info.ErrFile = standin::kScriptItem;
      s = errorRoutine(&info, context);
      if (s != NOERROR) return s;
    }
    start = end + 1;
  }
  return NOERROR;
}
