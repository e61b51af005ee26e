// HTML conversion over the document store: a converter builds an HTML tree with libxml2
// (which does all the escaping) from a note, an item or one element, and keeps the text it
// serialises and the references found in it (links in text, attachments). A reference is
// handed out as a memory block of the converter's that holds an HTMLAPIReference followed
// by its arrays and strings; locking it writes the block's own addresses into its
// pointers. Converters and their blocks are counted ("htmlconverter", "memory").
#include "nsf_store.h"
#include "xml_text.h"

#include <notesapi/html.h>

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

using standin::Call;
namespace store = standin::store;

namespace standin {
namespace {

// Initialise calls less terminate calls. Only HTMLCreateConverter looks at it, so converters that
// already exist go on working after the count drops to zero.
std::atomic<int> engineNesting{0};

// type decides which member carries the value, text or unid; buildBlock reads only that one.
struct Target {
  LONG id = HTMLAPI_TARGET_URL;
  LONG type = HTMLAPI_VALUE_STRING;
  std::string text;        // for a string value (UTF-8)
  UNIVERSALNOTEID unid{};  // for a UNID value
};

struct Reference {
  LONG type = HTMLAPI_REF_HREF;
  LONG command = HTMLAPI_CMD_NONE;
  std::string text;  // the link as it stands in the HTML (UTF-8)
  std::string fragment;
  std::vector<Target> targets;  // the last one is the primary target
  // Owned by the document, so it is valid only until reset() frees the tree; refs and doc must go
  // together.
  xmlNodePtr anchor = nullptr;  // the <a> element in the converter's tree
  // Not the owner of the block: Converter::blocks is, so setting this back to NULLHANDLE loses
  // nothing.
  DHANDLE block = NULLHANDLE;   // handed out by HTMLGetReference, rebuilt after a change
};

// The mutex guards the other members. Converters are held by shared_ptr, so a call that has looked
// one up can finish with it even if another thread destroys the handle meanwhile.
struct Converter {
  std::mutex mutex;
  bool itemHeadings = true;
  std::vector<std::string> options;
  xmlDocPtr doc = nullptr;
  std::string html;
  std::vector<Reference> refs;
  std::vector<HTMLAPI_URLArg> args;  // of the last HTMLConvertNote, copied byte for byte
  std::vector<DHANDLE> blocks;       // every reference block handed out, freed with the converter

  ~Converter() { reset(); }
  void reset();
};

using ConverterPtr = std::shared_ptr<Converter>;

// Allocated once and never deleted, so calls made while the process is shutting down still find
// the table.
HandleTable<ConverterPtr>& converters() {
  static auto* table = new HandleTable<ConverterPtr>("htmlconverter");
  return *table;
}

// Copies the shared_ptr out, so the converter stays alive after the table access ends. An unknown
// handle gives a null pointer.
ConverterPtr lookup(HTMLHANDLE h) {
  ConverterPtr found;
  converters().with(h, [&](ConverterPtr& p) { found = p; });
  return found;
}

// Where the pointers of each reference block point: pairs of (offset of the pointer field,
// offset of what it points to) within the block.
struct Fixups {
  // Offsets are kept instead of addresses because the address of a block is known only once it is
  // locked. The mutex is separate from the converters' own, as HTMLLockAndFixupReference gets a
  // block handle and no converter.
  std::mutex mutex;
  std::map<DHANDLE, std::vector<std::pair<size_t, size_t>>> byBlock;
};

Fixups& fixups() {
  static auto* f = new Fixups;
  return *f;
}

// Returns the converter to its state before any conversion but keeps the options and itemHeadings.
// Every reference block handed out so far is freed, so callers' handles end here too. Except in
// the destructor, the caller holds the converter's mutex.
void Converter::reset() {
  for (DHANDLE b : blocks) {
    memoryFree(b);
    std::lock_guard<std::mutex> hold(fixups().mutex);
    fixups().byBlock.erase(b);
  }
  blocks.clear();
  refs.clear();
  html.clear();
  args.clear();
  if (doc != nullptr) xmlFreeDoc(doc);
  doc = nullptr;
}

// ---- Building the tree ----

std::string utf8Of(const std::string& lmbcs) {
  // A failed conversion may leave part of its output behind, hence the clear. In the fallback each
  // byte outside ASCII becomes its own '?', so a two-byte character shows as two.
  std::string out;
  if (lmbcsToUtf8(lmbcs, out)) return out;
  out.clear();  // not LMBCS: keep what is plain ASCII
  for (char c : lmbcs)
    out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
  return out;
}

// Drops what HTML cannot carry (C0 controls other than tab and line breaks).
std::string printable(const std::string& utf8) {
  // Tested as unsigned, so the bytes of multi-byte UTF-8 characters pass. NUL is dropped as well,
  // which matters because libxml2 takes the text as a C string and would stop there.
  std::string out;
  for (char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
  }
  return out;
}

// Fills the converter's tree and its refs side by side: each link or attachment adds an anchor
// element and the Reference that points to it. It works on the Converter directly, so the caller
// must hold the mutex and have reset it first.
class Builder {
 public:
  Builder(Converter& c, const std::string& dbPath, const std::string& unid, const UNIVERSALNOTEID& id)
      : c_(c), dbPath_(dbPath), unid_(unid), id_(id) {
    c_.doc = htmlNewDocNoDtD(nullptr, nullptr);
    if (c_.doc == nullptr) return;
    // The root is attached to the document as soon as it exists, so that freeing the document
    // frees the whole tree. A failure leaves root_ null, which ok() reports and the caller must
    // check before adding anything.
    root_ = xmlNewDocNode(c_.doc, nullptr, BAD_CAST "div", nullptr);
    if (root_ == nullptr) return;
    xmlDocSetRootElement(c_.doc, root_);
    xmlNewProp(root_, BAD_CAST "class", BAD_CAST "note");
  }
  bool ok() const { return root_ != nullptr; }

  void item(const store::Item& item, bool heading) {
    xmlNodePtr box = xmlNewChild(root_, nullptr, BAD_CAST "div", nullptr);
    const std::string name = printable(utf8Of(item.name));
    xmlNewProp(box, BAD_CAST "data-item", BAD_CAST name.c_str());
    // xmlNewTextChild takes the name as plain text; xmlNewChild would read an & in it as the start
    // of an entity.
    if (heading) xmlNewTextChild(box, nullptr, BAD_CAST "h2", BAD_CAST name.c_str());
    switch (item.type) {
      case TYPE_TEXT:
        text(box, item.data);
        break;
      case TYPE_TEXT_LIST: {
        std::vector<std::string> entries;
        // A list that can't be parsed leaves the item's box in place with no list in it; a number
        // of the wrong size below is treated the same way.
        if (!store::parseTextList(item.data, entries)) break;
        xmlNodePtr list = xmlNewChild(box, nullptr, BAD_CAST "ul", nullptr);
        for (const auto& e : entries) text(xmlNewChild(list, nullptr, BAD_CAST "li", nullptr), e);
        break;
      }
      case TYPE_NUMBER: {
        double v;
        if (item.data.size() != sizeof v) break;
        std::memcpy(&v, item.data.data(), sizeof v);
        char buf[64];
        // The shortest digits that read back as the same double, so the output can differ from the
        // formula engine's fifteen digits: 0.1 + 0.2 is "0.30000000000000004" here. to_chars
        // writes no terminating NUL, so the end comes from r.ptr.
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        plain(box, std::string(buf, r.ptr));
        break;
      }
      case TYPE_OBJECT:
        attachment(box, item.data);
        break;
      default:
        break;  // times and other types have no HTML form here
    }
  }

  // One element: an entry of a text list, or the text itself, from a byte offset on.
  STATUS element(const store::Item& item, DWORD index, DWORD offset) {
    // index counts list entries from 0, and a plain text has only entry 0. offset counts bytes of
    // the stored text, before its conversion to UTF-8; one equal to the length is accepted and
    // gives an empty result.
    std::string value;
    if (item.type == TYPE_TEXT_LIST) {
      std::vector<std::string> entries;
      if (!store::parseTextList(item.data, entries) || index >= entries.size()) return ERR_INVALID_ARGUMENT;
      value = entries[index];
    } else if (item.type == TYPE_TEXT && index == 0) {
      value = item.data;
    } else {
      return ERR_INVALID_ARGUMENT;
    }
    if (offset > value.size()) return ERR_INVALID_ARGUMENT;
    // Goes straight under the root, without the box and heading that item() makes.
    text(root_, value.substr(offset));
    return NOERROR;
  }

 private:
  // xmlAddChild may merge the new node into a text node just before it and free it, so the node
  // must not be used afterwards.
  void plain(xmlNodePtr parent, const std::string& utf8) {
    if (!utf8.empty()) xmlAddChild(parent, xmlNewDocText(c_.doc, BAD_CAST utf8.c_str()));
  }

  // Lines become <br>-separated text; http and https links become references.
  void text(xmlNodePtr parent, const std::string& lmbcs) {
    // Cleaned and converted once for the whole text, so offsets from here on are in UTF-8 bytes
    // and line() can pass its pieces on unchanged.
    const std::string s = printable(utf8Of(lmbcs));
    size_t at = 0;
    while (at < s.size()) {
      const size_t eol = s.find_first_of("\r\n", at);
      const size_t end = eol == std::string::npos ? s.size() : eol;
      line(parent, s.substr(at, end - at));
      if (eol == std::string::npos) break;
      // CR LF counts as one break: in "a\r\nb" the break is found at 1 and the next line starts at
      // 3, with one br between. Two LFs in a row give two, and a break at the very end still gives
      // its br.
      at = eol + ((s[eol] == '\r' && eol + 1 < s.size() && s[eol + 1] == '\n') ? 2 : 1);
      xmlNewChild(parent, nullptr, BAD_CAST "br", nullptr);
    }
  }

  void line(xmlNodePtr parent, const std::string& s) {
    size_t at = 0;
    while (at < s.size()) {
      // npos is the largest size_t, so min picks whichever scheme is found first and is npos only
      // if neither is there.
      size_t link = std::min(s.find("http://", at), s.find("https://", at));
      if (link == std::string::npos) {
        plain(parent, s.substr(at));
        return;
      }
      size_t end = s.find_first_of(" \t<>\"'", link);
      if (end == std::string::npos) end = s.size();
      plain(parent, s.substr(at, link - at));
      const std::string url = s.substr(link, end - link);
      Reference ref;
      ref.text = url;
      const size_t hash = url.find('#');
      // The fragment is kept without its #. If it is empty, buildBlock leaves the Fragment pointer
      // null.
      if (hash != std::string::npos) ref.fragment = url.substr(hash + 1);
      Target t;
      t.text = url;
      ref.targets.push_back(t);
      anchor(parent, ref, url);
      at = end;
    }
  }

  // The fixed part is 4 + 4 + 2 + 2 = 12 bytes, with the name length at offset 10. Data too short
  // for the header or for the name it announces adds nothing.
  void attachment(xmlNodePtr parent, const std::string& data) {
    // DWORD object ID, DWORD size, WORD encoding, WORD name length, name.
    if (data.size() < 12) return;
    WORD length;
    std::memcpy(&length, data.data() + 10, sizeof length);
    if (data.size() < 12u + length) return;
    const std::string name = printable(utf8Of(data.substr(12, length)));
    Reference ref;
    ref.type = HTMLAPI_REF_ATTACHMENT;
    ref.command = HTMLAPI_CMD_OPENELEMENT;
    ref.text = "/" + dbPath_ + "/" + unid_ + "/$FILE/" + name + "?OpenElement";
    Target db, doc, field, element;
    db.id = HTMLAPI_TARGET_DATABASE;
    db.text = dbPath_;
    doc.id = HTMLAPI_TARGET_DOCUMENT;
    doc.type = HTMLAPI_VALUE_UNID;
    doc.unid = id_;
    field.id = HTMLAPI_TARGET_FIELD;
    field.text = "$FILE";
    element.id = HTMLAPI_TARGET_ELEMENT;
    element.text = name;
    // From the outermost to the innermost, with the file name last, because the last target is
    // copied as the primary one.
    ref.targets = {db, doc, field, element};
    anchor(parent, ref, name);
  }

  void anchor(xmlNodePtr parent, Reference& ref, const std::string& label) {
    // The element is remembered so that HTMLSetReferenceText can change its href later. References
    // are added in the order of the text, and that position is the Index callers use. ref is moved
    // from and must not be used after this call.
    xmlNodePtr a = xmlNewTextChild(parent, nullptr, BAD_CAST "a", BAD_CAST label.c_str());
    xmlNewProp(a, BAD_CAST "href", BAD_CAST ref.text.c_str());
    ref.anchor = a;
    c_.refs.push_back(std::move(ref));
  }

  Converter& c_;
  std::string dbPath_;
  std::string unid_;
  UNIVERSALNOTEID id_;
  xmlNodePtr root_ = nullptr;
};

// Dumps only the root element, so the text has no doctype around it. html is replaced only on
// success, and the buffer is freed either way.
bool serialise(Converter& c) {
  xmlBufferPtr buffer = xmlBufferCreate();
  if (buffer == nullptr) return false;
  const bool ok = htmlNodeDump(buffer, c.doc, xmlDocGetRootElement(c.doc)) >= 0;
  if (ok) c.html.assign(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return ok;
}

// What a conversion reads, copied under the store mutex.
struct Source {
  // Full copies, so building the tree needs neither the store's mutex nor the open note.
  std::vector<store::Item> items;
  std::string dbPath;
  UNIVERSALNOTEID unid{};
};

STATUS readSource(DHANDLE hDB, DHANDLE hNote, Source& out) {
  STATUS s = store::withDatabase(hDB, [&](store::Database& db) { out.dbPath = db.canonical; });
  if (s != NOERROR) return s;
  return store::withNote(hNote, [&](store::OpenNote& n) {
    out.unid = UNIVERSALNOTEID{n.header.oid.File, n.header.oid.Note};
    for (const auto& open : n.items) out.items.push_back(open.item);
  });
}

std::string unidText(const UNIVERSALNOTEID& u) {
  // Four groups of eight hex digits and the terminating NUL. In both halves Innards[1] comes
  // before Innards[0].
  char buf[33];
  std::snprintf(buf, sizeof buf, "%08X%08X%08X%08X", u.File.Innards[1], u.File.Innards[0],
                u.Note.Innards[1], u.Note.Innards[0]);
  return buf;
}

// Runs one conversion: `body(Builder&)` fills the tree, which then becomes the text. The
// previous conversion's text and references are gone afterwards, even on failure.
template <class Body>
STATUS convert(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote, Body&& body) {
  ConverterPtr c = lookup(hHTML);
  if (!c) return ERR_INVALID_HANDLE;
  Source source;
  // The source is read before the converter is locked and reset, so the two mutexes aren't held
  // together here, and a bad database or note handle leaves the previous conversion as it was.
  if (STATUS s = readSource(hDB, hNote, source)) return s;
  std::lock_guard<std::mutex> hold(c->mutex);
  c->reset();
  Builder builder(*c, source.dbPath, unidText(source.unid), source.unid);
  if (!builder.ok()) return ERR_INSUFFICIENT_MEMORY;
  STATUS s = body(builder, source.items, *c);
  if (s == NOERROR && !serialise(*c)) s = ERR_INSUFFICIENT_MEMORY;
  // A body that fails midway may have added elements and references; the reset drops them so that
  // no half-built result can be read.
  if (s != NOERROR) c->reset();
  return s;
}

// A note may hold several items of one name; the first is used. The result points into items and
// lives no longer than that vector.
const store::Item* findItem(const std::vector<store::Item>& items, const char* name) {
  for (const auto& i : items)
    if (store::sameName(i.name, name, std::strlen(name))) return &i;
  return nullptr;
}

// The block of one reference: the record, the targets, the arguments, then the strings,
// with the offsets its pointers take when it is locked.
STATUS buildBlock(Converter& c, Reference& ref, DHANDLE* out) {
  const size_t nTargets = ref.targets.size();
  const size_t nArgs = c.args.size();
  // The fixed part of the block. Arguments are counted at the size of a target component, so
  // HTMLAPI_URLArg has to have that size.
  size_t size = sizeof(HTMLAPIReference) + (nTargets + nArgs) * sizeof(HTMLAPI_URLTargetComponent);
  std::vector<std::pair<size_t, size_t>> pointers;
  std::string strings;
  auto addString = [&](const std::string& s) {
    // Strings follow the fixed part, so size must stay unchanged until the last one is added;
    // their length goes in only afterwards.
    const size_t at = size + strings.size();
    strings += s;
    strings += '\0';
    return at;
  };
  const size_t textAt = addString(ref.text);
  pointers.push_back({offsetof(HTMLAPIReference, RefText), textAt});
  if (!ref.fragment.empty())
    pointers.push_back({offsetof(HTMLAPIReference, Fragment), addString(ref.fragment)});
  const size_t targetsAt = sizeof(HTMLAPIReference);
  const size_t argsAt = targetsAt + nTargets * sizeof(HTMLAPI_URLTargetComponent);
  if (nTargets > 0) pointers.push_back({offsetof(HTMLAPIReference, Targets), targetsAt});
  if (nArgs > 0) pointers.push_back({offsetof(HTMLAPIReference, Args), argsAt});
  std::vector<size_t> targetStrings(nTargets, 0);
  for (size_t i = 0; i < nTargets; ++i) {
    // A UNID stands in the component itself, so it has no string and needs no pointer.
    if (ref.targets[i].type != HTMLAPI_VALUE_STRING) continue;
    targetStrings[i] = addString(ref.targets[i].text);
    pointers.push_back({targetsAt + i * sizeof(HTMLAPI_URLTargetComponent) +
                            offsetof(HTMLAPI_URLTargetComponent, Value),
                        targetStrings[i]});
  }
  // Primary is a copy of the last target inside the record, with a pointer field of its own, so it
  // needs its own entry leading to the same string. An attachment converted without arguments thus
  // has six pointers: RefText, Targets, three string targets and Primary.
  if (nTargets > 0 && ref.targets.back().type == HTMLAPI_VALUE_STRING)
    pointers.push_back({offsetof(HTMLAPIReference, Primary) + offsetof(HTMLAPI_URLTargetComponent, Value),
                        targetStrings.back()});
  size += strings.size();
  if (size > kMaxBlockSize) return ERR_INSUFFICIENT_MEMORY;

  // Zero-filled, like the record and each component, so a pointer without a fixup reads as null.
  std::string bytes(size, '\0');
  HTMLAPIReference record{};
  record.RefType = ref.type;
  record.TargetCount = static_cast<DWORD>(nTargets);
  record.ArgCount = static_cast<DWORD>(nArgs);
  record.CommandId = ref.command;
  for (size_t i = 0; i < nTargets; ++i) {
    HTMLAPI_URLTargetComponent t{};
    t.Id = ref.targets[i].id;
    t.Type = ref.targets[i].type;
    if (t.Type == HTMLAPI_VALUE_UNID) t.Value.UNID = ref.targets[i].unid;
    std::memcpy(&bytes[targetsAt + i * sizeof t], &t, sizeof t);
    if (i + 1 == nTargets) record.Primary = t;
  }
  if (nArgs > 0) std::memcpy(&bytes[argsAt], c.args.data(), nArgs * sizeof(HTMLAPI_URLArg));
  std::memcpy(&bytes[0], &record, sizeof record);
  std::memcpy(&bytes[size - strings.size()], strings.data(), strings.size());
  // The block is copied first because its handle is the key for the fixups; without an entry there
  // HTMLLockAndFixupReference refuses the handle. out is set only on success, so a failed attempt
  // is repeated by the next HTMLGetReference.
  DHANDLE h = memoryCopy(bytes.data(), bytes.size());
  if (h == NULLHANDLE) return ERR_INSUFFICIENT_MEMORY;
  {
    std::lock_guard<std::mutex> hold(fixups().mutex);
    fixups().byBlock[h] = std::move(pointers);
  }
  c.blocks.push_back(h);
  *out = h;
  return NOERROR;
}

}  // namespace
}  // namespace standin

using standin::ConverterPtr;

// Calls nest, each one raising the count. libxml2 is made ready first, so no converter can be
// created before it is.
STATUS HTMLProcessInitialize(void) {
  Call call(__func__);
  if (STATUS s = call.begin()) return s;
  standin::xmlReady();
  ++standin::engineNesting;
  return NOERROR;
}

void HTMLProcessTerminate(void) {
  Call call(__func__);
  if (call.begin()) return;
  // Lowers the count but never below zero, so surplus calls do nothing. A plain check followed by
  // a decrement could let two threads both see 1 and end at -1; here the loser of the exchange
  // gets the new value in n and tests again.
  int n = standin::engineNesting.load();
  while (n > 0 && !standin::engineNesting.compare_exchange_weak(n, n - 1)) {
  }
}

STATUS HTMLCreateConverter(HTMLHANDLE* phHTML) {
  Call call(__func__);
  call.ptr("phHTML", phHTML);
  if (STATUS s = call.begin()) return s;
  if (phHTML == nullptr) return ERR_INVALID_ARGUMENT;
  if (standin::engineNesting.load() <= 0) return ERR_HTML_NOT_INITIALIZED;
  *phHTML = standin::converters().add(std::make_shared<standin::Converter>());
  return NOERROR;
}

STATUS HTMLDestroyConverter(HTMLHANDLE hHTML) {
  Call call(__func__);
  call.handle("hHTML", hHTML);
  if (STATUS s = call.begin()) return s;
  // Taken out of the table first, so later calls no longer find the handle, while the lock waits
  // for one already at work. taken is declared before hold, so the mutex is released before the
  // converter, and the mutex with it, can be deleted.
  auto taken = standin::converters().take(hHTML);
  if (!taken) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> hold((*taken)->mutex);
  (*taken)->reset();
  return NOERROR;
}

STATUS HTMLSetHTMLOptions(HTMLHANDLE hHTML, const char* const* optionList) {
  Call call(__func__);
  call.handle("hHTML", hHTML).ptr("optionList", optionList);
  size_t count = 0;
  // The list ends with a null pointer. It is counted and recorded before begin(), and a null list
  // counts as empty until it is refused below.
  for (; optionList != nullptr && optionList[count] != nullptr; ++count) {
    const std::string key = "option[" + std::to_string(count) + "]";
    call.text(key.c_str(), optionList[count]);
  }
  call.arg("count", count);
  if (STATUS s = call.begin()) return s;
  if (optionList == nullptr) return ERR_INVALID_ARGUMENT;
  ConverterPtr c = standin::lookup(hHTML);
  if (!c) return ERR_INVALID_HANDLE;
  std::vector<std::string> options;
  bool headings = true;
  // All options are checked before anything is stored, so one bad entry leaves the earlier
  // settings in force. "abc" and "=1" are refused, "abc=" is accepted.
  for (size_t i = 0; i < count; ++i) {
    const std::string option = optionList[i];
    const size_t eq = option.find('=');
    if (eq == std::string::npos || eq == 0) return ERR_HTML_OPTION;
    // Only the value "0" turns headings off, and if the option is repeated the last one counts. A
    // list without it turns them back on. The text already converted doesn't change.
    if (option.compare(0, eq, "ItemHeadings") == 0) headings = option.substr(eq + 1) != "0";
    options.push_back(option);
  }
  std::lock_guard<std::mutex> hold(c->mutex);
  c->options = std::move(options);
  c->itemHeadings = headings;
  return NOERROR;
}

STATUS HTMLGetProperty(HTMLHANDLE hHTML, HTMLAPI_PROP_TYPE PropertyType, void* pProperty) {
  Call call(__func__);
  call.handle("hHTML", hHTML).arg("PropertyType", PropertyType).ptr("pProperty", pProperty);
  if (STATUS s = call.begin()) return s;
  ConverterPtr c = standin::lookup(hHTML);
  if (!c) return ERR_INVALID_HANDLE;
  // The type is checked before the pointer, so an unknown property is reported as such even with a
  // null pProperty.
  if (PropertyType != HTMLAPI_PROP_TEXTLENGTH && PropertyType != HTMLAPI_PROP_NUMREFS)
    return ERR_HTML_PROPERTY;
  if (pProperty == nullptr) return ERR_INVALID_ARGUMENT;
  std::lock_guard<std::mutex> hold(c->mutex);
  *static_cast<DWORD*>(pProperty) = static_cast<DWORD>(
      PropertyType == HTMLAPI_PROP_TEXTLENGTH ? c->html.size() : c->refs.size());
  return NOERROR;
}

// Nothing can be set, so this always returns an error: read-only for the two known properties,
// unknown property for the rest.
STATUS HTMLSetProperty(HTMLHANDLE hHTML, HTMLAPI_PROP_TYPE PropertyType, void* pProperty) {
  Call call(__func__);
  call.handle("hHTML", hHTML).arg("PropertyType", PropertyType).ptr("pProperty", pProperty);
  if (STATUS s = call.begin()) return s;
  if (!standin::lookup(hHTML)) return ERR_INVALID_HANDLE;
  if (PropertyType == HTMLAPI_PROP_TEXTLENGTH || PropertyType == HTMLAPI_PROP_NUMREFS)
    return ERR_PROPERTY_READ_ONLY;
  return ERR_HTML_PROPERTY;
}

STATUS HTMLConvertNote(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote, DWORD NumArgs,
                       HTMLAPI_URLArg* pArgs) {
  Call call(__func__);
  call.handle("hHTML", hHTML).handle("hDB", hDB).handle("hNote", hNote).arg("NumArgs", NumArgs)
      .ptr("pArgs", pArgs);
  if (STATUS s = call.begin()) return s;
  if (NumArgs > 0 && pArgs == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::convert(hHTML, hDB, hNote,
                          [&](standin::Builder& b, const std::vector<store::Item>& items,
                              standin::Converter& c) {
                            // Stored inside the body because convert() resets the converter first,
                            // which clears args. That is also why references from the item and
                            // element conversions carry no arguments.
                            c.args.assign(pArgs, pArgs + NumArgs);
                            for (const auto& item : items) b.item(item, c.itemHeadings);
                            return NOERROR;
                          });
}

STATUS HTMLConvertItem(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote, const char* pszItemName) {
  Call call(__func__);
  call.handle("hHTML", hHTML).handle("hDB", hDB).handle("hNote", hNote).text("pszItemName", pszItemName);
  if (STATUS s = call.begin()) return s;
  if (pszItemName == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::convert(hHTML, hDB, hNote,
                          [&](standin::Builder& b, const std::vector<store::Item>& items,
                              standin::Converter& c) {
                            const store::Item* item = standin::findItem(items, pszItemName);
                            if (item == nullptr) return ERR_ITEM_NOT_FOUND;
                            b.item(*item, c.itemHeadings);
                            return NOERROR;
                          });
}

STATUS HTMLConvertElement(HTMLHANDLE hHTML, DHANDLE hDB, DHANDLE hNote, const char* pszItemName,
                          DWORD ItemIndex, DWORD Offset) {
  Call call(__func__);
  call.handle("hHTML", hHTML).handle("hDB", hDB).handle("hNote", hNote).text("pszItemName", pszItemName)
      .arg("ItemIndex", ItemIndex).arg("Offset", Offset);
  if (STATUS s = call.begin()) return s;
  if (pszItemName == nullptr) return ERR_INVALID_ARGUMENT;
  return standin::convert(hHTML, hDB, hNote,
                          [&](standin::Builder& b, const std::vector<store::Item>& items,
                              standin::Converter&) {
                            const store::Item* item = standin::findItem(items, pszItemName);
                            if (item == nullptr) return ERR_ITEM_NOT_FOUND;
                            return b.element(*item, ItemIndex, Offset);
                          });
}

STATUS HTMLGetText(HTMLHANDLE hHTML, DWORD StartingOffset, DWORD* pTextLength, char* pText) {
  Call call(__func__);
  call.handle("hHTML", hHTML).arg("StartingOffset", StartingOffset).ptr("pTextLength", pTextLength);
  if (pTextLength != nullptr) call.arg("*pTextLength", *pTextLength);
  call.ptr("pText", pText);
  if (STATUS s = call.begin()) return s;
  if (pTextLength == nullptr) return ERR_INVALID_ARGUMENT;
  ConverterPtr c = standin::lookup(hHTML);
  if (!c) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> hold(c->mutex);
  if (StartingOffset > c->html.size()) return ERR_INVALID_ARGUMENT;
  // pTextLength is the buffer size on entry and the number of bytes copied on return. With 100
  // bytes of text, offset 90 and room for 64, 10 are copied. No NUL is added, and an offset equal
  // to the length returns 0, which ends a loop reading in pieces.
  const size_t n = std::min<size_t>(*pTextLength, c->html.size() - StartingOffset);
  if (n > 0 && pText == nullptr) return ERR_INVALID_ARGUMENT;
  if (n > 0) std::memcpy(pText, c->html.data() + StartingOffset, n);
  *pTextLength = static_cast<DWORD>(n);
  return NOERROR;
}

STATUS HTMLGetReference(HTMLHANDLE hHTML, DWORD Index, DHANDLE* phRef) {
  Call call(__func__);
  call.handle("hHTML", hHTML).arg("Index", Index).ptr("phRef", phRef);
  if (STATUS s = call.begin()) return s;
  if (phRef == nullptr) return ERR_INVALID_ARGUMENT;
  ConverterPtr c = standin::lookup(hHTML);
  if (!c) return ERR_INVALID_HANDLE;
  std::lock_guard<std::mutex> hold(c->mutex);
  if (Index >= c->refs.size()) return ERR_HTML_NO_REFERENCE;
  standin::Reference& ref = c->refs[Index];
  // Built on first request and then kept, so asking again gives the same handle. The converter
  // owns the block, which lasts until the next conversion or until the converter is destroyed.
  if (ref.block == NULLHANDLE) {
    if (STATUS s = standin::buildBlock(*c, ref, &ref.block)) return s;
  }
  *phRef = ref.block;
  return NOERROR;
}

STATUS HTMLLockAndFixupReference(DHANDLE hRef, HTMLAPIReference** ppRef) {
  Call call(__func__);
  call.handle("hRef", hRef).ptr("ppRef", ppRef);
  if (STATUS s = call.begin()) return s;
  if (ppRef == nullptr) return ERR_INVALID_ARGUMENT;
  std::lock_guard<std::mutex> hold(standin::fixups().mutex);
  // Looked up before locking, so a handle that isn't a reference block is refused without leaving
  // a lock on it.
  auto it = standin::fixups().byBlock.find(hRef);
  if (it == standin::fixups().byBlock.end()) return ERR_HTML_NO_REFERENCE;
  auto* base = static_cast<unsigned char*>(standin::memoryLock(hRef));
  if (base == nullptr) return ERR_HTML_NO_REFERENCE;  // freed by its holder meanwhile
  // Each pair turns into an address within this block, whatever the field's pointer type. The
  // pointers are written anew on each call, so they are right for the address this lock returned.
  for (const auto& [field, target] : it->second) {
    unsigned char* address = base + target;
    std::memcpy(base + field, &address, sizeof address);
  }
  *ppRef = reinterpret_cast<HTMLAPIReference*>(base);
  return NOERROR;
}

STATUS HTMLSetReferenceText(HTMLHANDLE hHTML, DWORD Index, const char* pszRefText) {
  Call call(__func__);
  call.handle("hHTML", hHTML).arg("Index", Index).text("pszRefText", pszRefText);
  if (STATUS s = call.begin()) return s;
  if (pszRefText == nullptr) return ERR_INVALID_ARGUMENT;
  ConverterPtr c = standin::lookup(hHTML);
  if (!c) return ERR_INVALID_HANDLE;
  const std::string text = standin::printable(standin::utf8Of(pszRefText));
  std::lock_guard<std::mutex> hold(c->mutex);
  if (Index >= c->refs.size()) return ERR_HTML_NO_REFERENCE;
  standin::Reference& ref = c->refs[Index];
  // xmlSetProp replaces the existing href, where xmlNewProp would add a second one. The visible
  // label and the targets stay as they were.
  xmlSetProp(ref.anchor, BAD_CAST "href", BAD_CAST text.c_str());
  ref.text = text;
  const size_t hash = text.find('#');
  ref.fragment = hash != std::string::npos ? text.substr(hash + 1) : "";
  // The old block stays in the converter's list, so a caller still holding it can go on reading
  // the old text until the next reset.
  ref.block = NULLHANDLE;  // the next HTMLGetReference builds a block with the new text
  // The length and offsets of the text may have changed, so a caller reading it in pieces has to
  // start again.
  return standin::serialise(*c) ? NOERROR : ERR_INSUFFICIENT_MEMORY;
}
