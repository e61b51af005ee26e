// Rich text: the bounded walk over composite values (the three header sizes, padding,
// every malformed record, answers of the routine) and the on-disk <-> in-memory
// conversion of each structure type.
#include <notesapi/nsf.h>
#include <notesapi/richtext.h>

#include <cstring>
#include <vector>

#include "store_support.h"

using namespace standin_test;

namespace {

using Bytes = std::vector<BYTE>;

// Equality compares all three fields, so the tests can compare whole vectors of visits. The first
// record sits at offset 2, because bytes 0 and 1 hold the type word.
struct Seen {
  size_t offset;  // from the start of the value (its type word)
  WORD type;
  DWORD length;
  bool operator==(const Seen& o) const {
    return offset == o.offset && type == o.type && length == o.length;
  }
};
// GoogleTest finds this overload by argument-dependent lookup and uses it when a comparison fails.
// The stream goes back to decimal after the type, or the length would print in hex.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{at " << s.offset << " type 0x" << std::hex << s.type << std::dec << " length "
      << s.length << "}";
}

// A composite value (type word first) in a memory block of exactly its size.
class Value {
 public:
  // The block is exactly two bytes larger than the records, so a walk that runs past the last
  // record also leaves the requested size. EXPECT is used because ASSERT macros cannot return from
  // a constructor.
  explicit Value(const Bytes& records, WORD type = TYPE_COMPOSITE) {
    size_ = static_cast<DWORD>(records.size() + 2);
    EXPECT_EQ(OSMemAlloc(0, size_, &handle_), NOERROR);
    // The lock is held until the destructor, which keeps start_ valid for the pointer subtraction
    // in walk().
    auto* p = static_cast<BYTE*>(OSLockObject(handle_));
    std::memcpy(p, &type, 2);
    // An empty vector may hand out a null data pointer, which memcpy must not be given even for
    // zero bytes.
    if (!records.empty()) std::memcpy(p + 2, records.data(), records.size());
    start_ = p;
  }
  ~Value() {
    OSUnlockObject(handle_);
    OSMemFree(handle_);
  }
  BLOCKID id() const { return BLOCKID{handle_, 0}; }
  DWORD size() const { return size_; }

  // Walks the first `length` bytes, recording each record; the routine answers `stopAt`'s
  // answer at that record.
  STATUS walk(std::vector<Seen>& seen, DWORD length, size_t stopAt = SIZE_MAX,
              STATUS answer = NOERROR) const {
    // EnumCompositeBuffer takes a plain function pointer, so the lambda below may not capture
    // anything. What it needs travels through the void pointer in this struct.
    struct Context {
      const BYTE* start;
      std::vector<Seen>* seen;
      size_t stopAt;
      STATUS answer;
    } c{start_, &seen, stopAt, answer};
    return EnumCompositeBuffer(
        id(), length,
        [](char* record, WORD type, DWORD len, void* context) -> STATUS {
          auto& c = *static_cast<Context*>(context);
          // Subtracting the block's start turns the record pointer into an offset; this works only
          // while the walk hands out pointers into the block itself. The record is noted before
          // the answer is chosen, so the record that stops the walk is in the list too.
          c.seen->push_back({static_cast<size_t>(reinterpret_cast<BYTE*>(record) - c.start), type, len});
          // size() - 1 is the zero-based index of the record just noted: stopAt 1 answers at the
          // second record. The default SIZE_MAX is never reached, so such a walk gets NOERROR
          // throughout.
          return c.seen->size() - 1 == c.stopAt ? c.answer : NOERROR;
        },
        &c);
  }

 private:
  DHANDLE handle_ = NULLHANDLE;
  DWORD size_ = 0;
  const BYTE* start_ = nullptr;
};

// Records, written out byte by byte.
const Bytes kParagraph = {0x11, 0x02};
// Signature 0xFF12, low byte first, then the length word 0x000B: 4 header bytes, 4 zero bytes and
// 3 letters make 11. The length leaves out the pad byte that brings the next record to an even
// offset.
const Bytes kText = {0x12, 0xFF, 0x0B, 0x00, 0, 0, 0, 0, 'a', 'b', 'c', 0x00 /* pad */};
// A zero high byte in the signature marks the long header, whose length is a DWORD. Here it is 13:
// 6 header bytes, two words of 2 bytes each and the 3 letters; the pad makes 14.
const Bytes kLink = {0x13, 0x00, 0x0D, 0x00, 0x00, 0x00, 0, 0, 0x03, 0x00, 'x', '/', 'y', 0x00};

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct WalkCase {
  const char* name;
  Bytes records;
  STATUS status;
  std::vector<Seen> seen;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkTest : public Started, public ::testing::WithParamInterface<WalkCase> {};

// The list of visits is checked for failing walks as well: records before the malformed one must
// have been reported, and the malformed one must not.
TEST_P(WalkTest, VisitsEachRecordAndStopsAtTheFirstThatDoesNotFit) {
  const WalkCase& c = GetParam();
  {
    // The inner block ends the value's life before the count of open memory blocks is taken.
    Value value(c.records);
    std::vector<Seen> seen;
    EXPECT_EQ(value.walk(seen, value.size()), c.status);
    EXPECT_EQ(seen, c.seen);
  }
  EXPECT_EQ(openCount("memory"), 0);
}

// Offsets follow from the padded sizes: 2 for the type word, 2 + 2 = 4 after the paragraph, 4 + 12
// = 16 after the padded text. The lengths stay the unpadded 11 and 13.
const Seen kP{2, 0x11, 2}, kT{4, 0xFF12, 11}, kL{16, 0x0013, 13};

// The signature's high byte picks the header: 0x00 long, 0xFF word, anything else is itself the
// length. Hence 0xFE is still a byte length, and 254 bytes overrun the 2 that are left; a byte
// header's one possible short length is 1. The header must fit before its length is judged, so
// three bytes of a word header count as truncated, not as overrun. Case names become test names
// and must be letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, WalkTest,
    ::testing::Values(
        WalkCase{"threeHeaderSizesPadded", join({kParagraph, kText, kLink}), NOERROR, {kP, kT, kL}},
        WalkCase{"noRecords", {}, NOERROR, {}},
        WalkCase{"lastOddRecordWithoutItsPad", join({kParagraph, Bytes(kText.begin(), kText.end() - 1)}),
                 NOERROR, {kP, kT}},
        WalkCase{"bsigLengthsUpTo0xFE", {0x21, 0x03, 'z', 0x00, 0x22, 0xFE}, ERR_CD_OVERRUN,
                 {{2, 0x21, 3}}},
        // A header that does not fit in what is left.
        WalkCase{"loneByte", join({kParagraph, {0x11}}), ERR_CD_TRUNCATED_HEADER, {kP}},
        WalkCase{"wsigOf3Bytes", join({kParagraph, {0x12, 0xFF, 0x04}}), ERR_CD_TRUNCATED_HEADER, {kP}},
        WalkCase{"lsigOf5Bytes", join({kParagraph, {0x13, 0x00, 0x06, 0x00, 0x00}}),
                 ERR_CD_TRUNCATED_HEADER, {kP}},
        // A length smaller than its header: 0 included, so nothing can stall the walk.
        WalkCase{"bsigOfLength1", {0x11, 0x01}, ERR_CD_SHORT_RECORD, {}},
        WalkCase{"wsigOfLength0", {0x12, 0xFF, 0x00, 0x00}, ERR_CD_SHORT_RECORD, {}},
        WalkCase{"wsigOfLength3", {0x12, 0xFF, 0x03, 0x00}, ERR_CD_SHORT_RECORD, {}},
        WalkCase{"lsigOfLength0", {0x13, 0x00, 0, 0, 0, 0}, ERR_CD_SHORT_RECORD, {}},
        WalkCase{"lsigOfLength5", {0x13, 0x00, 5, 0, 0, 0}, ERR_CD_SHORT_RECORD, {}},
        // A length running past the end.
        WalkCase{"wsigPastTheEnd", join({kText, {0x12, 0xFF, 0x05, 0x00}}), ERR_CD_OVERRUN,
                 {{2, 0xFF12, 11}}},
        WalkCase{"lsigOfLengthFFFFFFFF", {0x13, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, ERR_CD_OVERRUN, {}},
        WalkCase{"bsigPastTheEnd", {0x11, 0x09, 0, 0}, ERR_CD_OVERRUN, {}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST_F(Started, CompositeWalkEndsWithTheRoutinesFirstAnswer) {
  Value value(join({kParagraph, kText, kLink}));
  // The third answer has its high bit set and must come back unchanged as well.
  for (STATUS answer : {ERR_CALLBACK_STOP, ERR_COMPOSITE_STOP, STATUS{0x8000 | 77}}) {
    std::vector<Seen> seen;
    // Index 1 is the text record, so the link after it must never be reached.
    EXPECT_EQ(value.walk(seen, value.size(), 1, answer), answer);
    EXPECT_EQ(seen, (std::vector<Seen>{kP, kT}));
  }
}

TEST_F(Started, CompositeWalkReadsOnlyTheLengthGiven) {
  Value value(join({kParagraph, kText, kLink}));
  std::vector<Seen> seen;
  // 2 for the type word, 2 for the paragraph and 12 for the padded text give 16, the exact start
  // of the link.
  EXPECT_EQ(value.walk(seen, 16), NOERROR);
  EXPECT_EQ(seen, (std::vector<Seen>{kP, kT}));
  seen.clear();
  EXPECT_EQ(value.walk(seen, 15), NOERROR) << "only the text's pad byte is cut off";
  EXPECT_EQ(seen, (std::vector<Seen>{kP, kT}));
  seen.clear();
  // The text starts at offset 4 and needs 11 bytes, but 10 are left. Its 4-byte header still fits,
  // so the answer is an overrun rather than a truncated header.
  EXPECT_EQ(value.walk(seen, 14), ERR_CD_OVERRUN);
  EXPECT_EQ(seen, (std::vector<Seen>{kP}));
}

TEST_F(Started, CompositeWalkRefusesWhatIsNoCompositeValue) {
  Value value({0x11, 0x02});
  std::vector<Seen> seen;
  // The value is 4 bytes long, so this asks for 5.
  EXPECT_EQ(value.walk(seen, value.size() + 1), ERR_INVALID_ARGUMENT) << "beyond the block";
  EXPECT_EQ(value.walk(seen, 0), ERR_INVALID_ITEM) << "no type word";
  // One byte is half a type word.
  EXPECT_EQ(value.walk(seen, 1), ERR_INVALID_ITEM);
  Value text({'a', 'b'}, TYPE_TEXT);
  EXPECT_EQ(text.walk(seen, text.size()), ERR_INVALID_ITEM);
  // The length of 2 would do for a type word, which leaves the handle as the reason for the
  // refusal.
  EXPECT_EQ(EnumCompositeBuffer(BLOCKID{0x80000000u | 0x7FFFFFF1u, 0}, 2,
                                [](char*, WORD, DWORD, void*) -> STATUS { return NOERROR; }, nullptr),
            ERR_INVALID_HANDLE);
  EXPECT_EQ(EnumCompositeBuffer(value.id(), value.size(), nullptr, nullptr), ERR_INVALID_ARGUMENT);
  // The list was never cleared between the walks above, so one check shows that none of them
  // reached the routine.
  EXPECT_TRUE(seen.empty());
}

// Items live in notes and notes in a database, hence the store fixture with its open db_.
class CompositeItemTest : public StoreTest {};

// Item values are walked where they lie, in the note's item pool.
TEST_F(CompositeItemTest, WalksAnItemValueInPlace) {
  DHANDLE note;
  ASSERT_EQ(NSFNoteCreate(db_, &note), NOERROR);
  const Bytes records = join({kParagraph, kText});
  // The bytes go in without a type word, since the type is an argument of its own. The value
  // handed out by NSFItemInfo starts with that word, as the walk requires.
  ASSERT_EQ(NSFItemAppend(note, 0, "Body", 4, TYPE_COMPOSITE, records.data(),
                          static_cast<DWORD>(records.size())),
            NOERROR);
  BLOCKID value;
  DWORD length = 0;
  ASSERT_EQ(NSFItemInfo(note, "Body", 4, nullptr, nullptr, &value, &length), NOERROR);
  std::vector<WORD> types;
  EXPECT_EQ(EnumCompositeBuffer(value, length,
                                [](char* record, WORD type, DWORD, void* c) -> STATUS {
                                  static_cast<std::vector<WORD>*>(c)->push_back(type);
                                  // The signature is stored low byte first, so a record of type
                                  // 0xFF12 begins with 0x12.
                                  EXPECT_EQ(static_cast<BYTE>(record[0]), type & 0xFF);
                                  return NOERROR;
                                },
                                &types),
            NOERROR);
  EXPECT_EQ(types, (std::vector<WORD>{CDSIG_PARAGRAPH, CDSIG_TEXT}));
  ASSERT_EQ(NSFNoteClose(note), NOERROR);
}

// ---- ODS ----

struct OdsCase {
  const char* name;
  WORD type;
  Bytes memory;  // one structure in memory, padding bytes zero
  Bytes disk;    // the same on disk
};
void PrintTo(const OdsCase& c, std::ostream* os) { *os << c.name; }

// The copy takes in padding bytes too, so a structure that has any must be zeroed before its
// fields are set.
template <class T>
Bytes bytesOf(const T& value) {
  Bytes out(sizeof(T));
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}

// Clearing the structure first gives padding between the 2-byte signature and the 4-byte length a
// known value. The byte-wise comparison in OdsTest relies on that.
Bytes lsigMemory() {
  LSIG s;
  std::memset(&s, 0, sizeof s);
  s.Signature = 0x1234;
  s.Length = 0x89ABCDEF;
  return bytesOf(s);
}

Bytes linkMemory() {
  CDLINK s;
  std::memset(&s, 0, sizeof s);
  s.Header.Signature = CDSIG_LINK;
  s.Header.Length = 0x01020304;
  s.Flags = 0xA1A2;
  s.TargetLength = 0xB1B2;
  return bytesOf(s);
}

// Each field after the signature has its own high digit (0x1_ for the length, 0x2_ for DestSize
// and so on), so a misplaced byte on disk shows which field it came from. Packed, the fields take
// 6 + 4 + 4 + 8 + 2 + 1 + 1 + 2 = 28 bytes.
Bytes graphicMemory() {
  CDGRAPHIC s;
  std::memset(&s, 0, sizeof s);
  s.Header.Signature = 0x0107;
  s.Header.Length = 0x11121314;
  s.DestSize = {0x2122, 0x2324};
  s.CropSize = {0x3132, 0x3334};
  s.CropOffset = {0x4142, 0x4344, 0x4546, 0x4748};
  s.fResize = 0x5152;
  s.Version = 0x61;
  s.bFlags = 0x71;
  s.wReserved = 0x8182;
  return bytesOf(s);
}

// Two DWORDs leave no gap to clear, so there is no memset here.
Bytes timeMemory() {
  TIMEDATE t{{0x01020304, 0xA0B0C0D0}};
  return bytesOf(t);
}

Bytes textMemory() {
  CDTEXT s;
  std::memset(&s, 0, sizeof s);
  s.Header = {CDSIG_TEXT, 0x0A0B};
  s.FontID = 0xF1F2F3F4;
  return bytesOf(s);
}

class OdsTest : public Started, public ::testing::WithParamInterface<OdsCase> {};

TEST_P(OdsTest, WritesThePackedFormAndReadsItBackForSeveralIterations) {
  const OdsCase& c = GetParam();
  // A fatal check, because the buffers and cursor positions below are all worked out from this
  // size.
  ASSERT_EQ(ODSLength(c.type), c.disk.size());
  // More than one structure is needed to show a wrong stride: the disk side must advance by the
  // packed size (6 for an LSIG), the memory side by the structure's full size.
  constexpr WORD kIterations = 3;
  Bytes memory, disk;
  for (int i = 0; i < kIterations; ++i) {
    memory.insert(memory.end(), c.memory.begin(), c.memory.end());
    disk.insert(disk.end(), c.disk.begin(), c.disk.end());
  }
  // Memory -> disk: exactly the packed bytes, and nothing written past them.
  Bytes written(disk.size() + 4, 0xEE);
  // The cursor is passed by address and moved past what was written; for three LSIGs that is 18
  // bytes.
  void* cursor = written.data();
  ODSWriteMemory(&cursor, c.type, memory.data(), kIterations);
  EXPECT_EQ(cursor, written.data() + disk.size());
  EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<long>(disk.size())), disk);
  EXPECT_EQ(Bytes(written.end() - 4, written.end()), Bytes(4, 0xEE));
  // Disk -> memory: the aligned form, padding zeroed.
  Bytes read(memory.size() + 4, 0xEE);
  void* source = disk.data();
  ODSReadMemory(&source, c.type, read.data(), kIterations);
  EXPECT_EQ(source, disk.data() + disk.size());
  // The buffer was filled with 0xEE, so zero padding can match only if the conversion writes it.
  EXPECT_EQ(Bytes(read.begin(), read.begin() + static_cast<long>(memory.size())), memory);
  EXPECT_EQ(Bytes(read.end() - 4, read.end()), Bytes(4, 0xEE));
}

// Disk bytes are spelled out low byte first, independent of the structures: 0x89ABCDEF becomes EF
// CD AB 89.
INSTANTIATE_TEST_SUITE_P(
    Types, OdsTest,
    ::testing::Values(
        OdsCase{"timedate", ODS_TYPE_TIMEDATE, timeMemory(),
                {0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0, 0xB0, 0xA0}},
        OdsCase{"bsig", ODS_TYPE_BSIG, {0x11, 0x02}, {0x11, 0x02}},
        OdsCase{"wsig", ODS_TYPE_WSIG, bytesOf(WSIG{0xFF12, 0x0304}), {0x12, 0xFF, 0x04, 0x03}},
        OdsCase{"lsig", ODS_TYPE_LSIG, lsigMemory(), {0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89}},
        OdsCase{"cdtext", ODS_TYPE_CDTEXT, textMemory(),
                {0x12, 0xFF, 0x0B, 0x0A, 0xF4, 0xF3, 0xF2, 0xF1}},
        OdsCase{"cdparagraph", ODS_TYPE_CDPARAGRAPH, {0x11, 0x02}, {0x11, 0x02}},
        OdsCase{"cdlink", ODS_TYPE_CDLINK, linkMemory(),
                {0x13, 0x00, 0x04, 0x03, 0x02, 0x01, 0xA2, 0xA1, 0xB2, 0xB1}},
        OdsCase{"cdgraphic", ODS_TYPE_CDGRAPHIC, graphicMemory(),
                {0x07, 0x01, 0x14, 0x13, 0x12, 0x11, 0x22, 0x21, 0x24, 0x23, 0x32, 0x31, 0x34, 0x33,
                 0x42, 0x41, 0x44, 0x43, 0x46, 0x45, 0x48, 0x47, 0x52, 0x51, 0x61, 0x71, 0x82, 0x81}}),
    [](const ::testing::TestParamInfo<OdsCase>& info) { return std::string(info.param.name); });

TEST_F(Started, OdsOfAnUnknownTypeDoesNothing) {
  EXPECT_EQ(ODSLength(0), 0);
  EXPECT_EQ(ODSLength(0x7777), 0);
  // Different fill values make a stray copy in either direction visible.
  Bytes from(16, 0x5A), to(16, 0xEE);
  void* cursor = from.data();
  ODSReadMemory(&cursor, 0x7777, to.data(), 2);
  EXPECT_EQ(cursor, from.data());
  EXPECT_EQ(to, Bytes(16, 0xEE));
  cursor = to.data();
  ODSWriteMemory(&cursor, 0x7777, from.data(), 2);
  EXPECT_EQ(cursor, to.data());
  EXPECT_EQ(to, Bytes(16, 0xEE));
  // Zero iterations move nothing either.
  ODSReadMemory(&cursor, ODS_TYPE_LSIG, from.data(), 0);
  // The cursor still points at the start of `to`, where the write above left it.
  EXPECT_EQ(cursor, to.data());
}

}  // namespace
