// Sizes and member offsets of the Domino structures that Java mirrors, as this library's
// compiler lays them out from the API's own declarations. Entry 0 is the size, then one
// offset per member in declaration order.
#include <com_velkora_domino_napi_struct_BLOCKID.h>
#include <com_velkora_domino_napi_struct_COLLATE_DESCRIPTOR.h>
#include <com_velkora_domino_napi_struct_COLLATION.h>
#include <com_velkora_domino_napi_struct_COLLECTIONDATA.h>
#include <com_velkora_domino_napi_struct_COLLECTIONPOSITION.h>
#include <com_velkora_domino_napi_struct_COLLECTIONSTATS.h>
#include <com_velkora_domino_napi_struct_DBREPLICAINFO.h>
#include <com_velkora_domino_napi_struct_FILEOBJECT.h>
#include <com_velkora_domino_napi_struct_GLOBALINSTANCEID.h>
#include <com_velkora_domino_napi_struct_HTMLAPIReference.h>
#include <com_velkora_domino_napi_struct_HTMLAPI_URLArg.h>
#include <com_velkora_domino_napi_struct_HTMLAPI_URLTargetComponent.h>
#include <com_velkora_domino_napi_struct_ITEM.h>
#include <com_velkora_domino_napi_struct_ITEM_TABLE.h>
#include <com_velkora_domino_napi_struct_ITEM_VALUE_TABLE.h>
#include <com_velkora_domino_napi_struct_LIST.h>
#include <com_velkora_domino_napi_struct_LSCOMPILE_ERR_INFO.h>
#include <com_velkora_domino_napi_struct_MIME_PART.h>
#include <com_velkora_domino_napi_struct_NAMES_LIST.h>
#include <com_velkora_domino_napi_struct_NFMT.h>
#include <com_velkora_domino_napi_struct_NUMBER_PAIR.h>
#include <com_velkora_domino_napi_struct_OBJECT_DESCRIPTOR.h>
#include <com_velkora_domino_napi_struct_ODS_ASSISTRUNINFO.h>
#include <com_velkora_domino_napi_struct_ODS_ASSISTRUNOBJECTENTRY.h>
#include <com_velkora_domino_napi_struct_ODS_ASSISTRUNOBJECTHEADER.h>
#include <com_velkora_domino_napi_struct_ODS_ASSISTSTRUCT.h>
#include <com_velkora_domino_napi_struct_OID.h>
#include <com_velkora_domino_napi_struct_RANGE.h>
#include <com_velkora_domino_napi_struct_SEARCH_MATCH.h>
#include <com_velkora_domino_napi_struct_TFMT.h>
#include <com_velkora_domino_napi_struct_TIME.h>
#include <com_velkora_domino_napi_struct_TIMEDATE.h>
#include <com_velkora_domino_napi_struct_TIMEDATE_PAIR.h>
#include <com_velkora_domino_napi_struct_UNIVERSALNOTEID.h>
#include <com_velkora_domino_napi_struct_VIEW_COLUMN_FORMAT.h>
#include <com_velkora_domino_napi_struct_VIEW_COLUMN_FORMAT2.h>
#include <com_velkora_domino_napi_struct_VIEW_FORMAT_HEADER.h>
#include <com_velkora_domino_napi_struct_VIEW_TABLE_FORMAT.h>
#include <com_velkora_domino_napi_struct_VIEW_TABLE_FORMAT2.h>
#include <com_velkora_domino_napi_struct_VIEW_TABLE_FORMAT3.h>
#include <com_velkora_domino_napi_struct_cd_BSIG.h>
#include <com_velkora_domino_napi_struct_cd_CDACTION.h>
#include <com_velkora_domino_napi_struct_cd_CDACTIONEXT.h>
#include <com_velkora_domino_napi_struct_cd_CDBAR.h>
#include <com_velkora_domino_napi_struct_cd_CDBEGINRECORD.h>
#include <com_velkora_domino_napi_struct_cd_CDBLOBPART.h>
#include <com_velkora_domino_napi_struct_cd_CDDATAFLAGS.h>
#include <com_velkora_domino_napi_struct_cd_CDEMBEDDEDCTL.h>
#include <com_velkora_domino_napi_struct_cd_CDENDRECORD.h>
#include <com_velkora_domino_napi_struct_cd_CDEVENT.h>
#include <com_velkora_domino_napi_struct_cd_CDEXT2FIELD.h>
#include <com_velkora_domino_napi_struct_cd_CDEXTFIELD.h>
#include <com_velkora_domino_napi_struct_cd_CDFIELD.h>
#include <com_velkora_domino_napi_struct_cd_CDFIELDHINT.h>
#include <com_velkora_domino_napi_struct_cd_CDFILEHEADER.h>
#include <com_velkora_domino_napi_struct_cd_CDFILESEGMENT.h>
#include <com_velkora_domino_napi_struct_cd_CDGRAPHIC.h>
#include <com_velkora_domino_napi_struct_cd_CDHOTSPOTBEGIN.h>
#include <com_velkora_domino_napi_struct_cd_CDIMAGEHEADER.h>
#include <com_velkora_domino_napi_struct_cd_CDIMAGESEGMENT.h>
#include <com_velkora_domino_napi_struct_cd_CDKEYWORD.h>
#include <com_velkora_domino_napi_struct_cd_CDTEXT.h>
#include <com_velkora_domino_napi_struct_cd_LSIG.h>
#include <com_velkora_domino_napi_struct_cd_WSIG.h>

#include <notesapi/cd.h>
#include <notesapi/structs.h>
#include <notesapi/viewfmt.h>

#include <cstddef>

#include "runtime/status.h"

namespace {

// Writes the size and offsets into the first entries of `layout`, leaving the rest as
// they are. The entries are sized from the list, however long a structure grows. A null
// array raises NullPointerException; a short one ArrayIndexOutOfBoundsException from
// SetIntArrayRegion, which checks the whole region before it writes anything.
template <typename... Values>
void fill(JNIEnv* env, jintArray layout, Values... values) {
  // JNI does not check the array passed to SetIntArrayRegion, so a null here would reach the VM as
  // an invalid reference instead of a Java exception. Testing it first turns that mistake into an
  // ordinary exception in the calling class.
  if (layout == nullptr) {
    // Raising a Java exception does not unwind C++ code; it only becomes pending and surfaces once
    // the native method returns to Java.
    nsfbridge::throwJavaException(env, "java/lang/NullPointerException", "layout");
    // The return is what keeps the null array from the region call below, which also must not run
    // while an exception is pending.
    return;
  }
  // The pack expands in argument order, so the order written at each call is the index order Java
  // sees. The cast is needed because sizeof and offsetof yield size_t, and narrowing a
  // non-constant size_t to jint inside braces does not compile. For BSIG the list holds three
  // values: the size, the offset of Signature and the offset of Length.
  const jint entries[] = {static_cast<jint>(values)...};
  // The length passed is the number of values, not of bytes: sizeof...(Values) is 3 for BSIG. An
  // array of exactly that length is filled completely, and one of five elements keeps its last
  // two. With two elements nothing is written and the exception is left pending for Java, with no
  // clean-up needed here since the list lives on the stack.
  env->SetIntArrayRegion(layout, 0, sizeof...(Values), entries);
}

}  // namespace

extern "C" {

// ---- Identities ------------------------------------------------------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_TIMEDATE_initNative(JNIEnv* env, jclass, jintArray layout) {
  // Innards is an array in the Notes API, so its single offset marks the first element and Java
  // has to step to the second itself. The array needs two elements.
  fill(env, layout, sizeof(TIMEDATE), offsetof(TIMEDATE, Innards));
}

// The exported name ties this function to the static native initNative of the Java class, so
// renaming either side, or moving the class to another package, breaks the lookup and the first
// call fails with UnsatisfiedLinkError. The unnamed jclass argument is there because the method is
// static.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_BLOCKID_initNative(JNIEnv* env, jclass, jintArray layout) {
  // Three elements are needed. The pool offset goes to index 1 and the block offset to index 2,
  // and swapping them would still compile and run but make Java read each member from the other's
  // place.
  fill(env, layout, sizeof(BLOCKID), offsetof(BLOCKID, pool), offsetof(BLOCKID, block));
}

// File and Note land at indexes 1 and 2, the same places they take in the tables for OID and
// GLOBALINSTANCEID, although each structure still reports its own offsets.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_UNIVERSALNOTEID_initNative(JNIEnv* env, jclass,
                                                               jintArray layout) {
  fill(env, layout, sizeof(UNIVERSALNOTEID), offsetof(UNIVERSALNOTEID, File),
       offsetof(UNIVERSALNOTEID, Note));
}

// Needs five elements. Sequence and SequenceTime follow File and Note at indexes 3 and 4.
// SequenceTime is itself a TIMEDATE, so only its start is given, and the offset of Innards within
// it comes from the TIMEDATE table.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_OID_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(OID), offsetof(OID, File), offsetof(OID, Note), offsetof(OID, Sequence),
       offsetof(OID, SequenceTime));
}

// Needs four elements. It differs from OID after the first two members: index 3 here is NoteID,
// not Sequence, so the two tables cannot stand in for one another.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_GLOBALINSTANCEID_initNative(JNIEnv* env, jclass,
                                                                jintArray layout) {
  fill(env, layout, sizeof(GLOBALINSTANCEID), offsetof(GLOBALINSTANCEID, File),
       offsetof(GLOBALINSTANCEID, Note), offsetof(GLOBALINSTANCEID, NoteID));
}

// Needs five elements, with ID at index 1 and Cutoff at index 4. Both are TIMEDATE values, so the
// entries locate the whole nested structure rather than a plain number.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_DBREPLICAINFO_initNative(JNIEnv* env, jclass,
                                                             jintArray layout) {
  fill(env, layout, sizeof(DBREPLICAINFO), offsetof(DBREPLICAINFO, ID),
       offsetof(DBREPLICAINFO, Flags), offsetof(DBREPLICAINFO, CutoffInterval),
       offsetof(DBREPLICAINFO, Cutoff));
}

// ---- Searches, summary buffers, names lists, compile errors ----------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_SEARCH_1MATCH_initNative(JNIEnv* env, jclass,
                                                             jintArray layout) {
  // Seven elements are needed. ID and OriginatorID are nested structures, a GLOBALINSTANCEID and
  // an OID, so a member inside them is found by adding two offsets: the NoteID of a match lies at
  // entry 1 of this table plus entry 3 of the GLOBALINSTANCEID table.
  fill(env, layout, sizeof(SEARCH_MATCH), offsetof(SEARCH_MATCH, ID),
       offsetof(SEARCH_MATCH, OriginatorID), offsetof(SEARCH_MATCH, NoteClass),
       offsetof(SEARCH_MATCH, SERetFlags), offsetof(SEARCH_MATCH, Privileges),
       offsetof(SEARCH_MATCH, SummaryLength));
}

// JNI writes an underscore in a Java name as _1, since a plain underscore separates packages,
// class and method. ITEM_1TABLE therefore stands for the class ITEM_TABLE, and dropping the 1
// would make the VM look for a class TABLE in a package ITEM.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_ITEM_1TABLE_initNative(JNIEnv* env, jclass, jintArray layout) {
  // The size matters as much as the offsets here, because the ITEM entries of a summary buffer
  // begin directly behind this header.
  fill(env, layout, sizeof(ITEM_TABLE), offsetof(ITEM_TABLE, Length), offsetof(ITEM_TABLE, Items));
}

// Both underscores of ITEM_VALUE_TABLE are escaped. The members have the same names as those of
// ITEM_TABLE, but the offsets are taken from this type so that neither table depends on the
// other's declaration.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_ITEM_1VALUE_1TABLE_initNative(JNIEnv* env, jclass,
                                                                  jintArray layout) {
  fill(env, layout, sizeof(ITEM_VALUE_TABLE), offsetof(ITEM_VALUE_TABLE, Length),
       offsetof(ITEM_VALUE_TABLE, Items));
}

// ITEM carries lengths only, not the name or value themselves. Entry 0 is the step from one ITEM
// to the next in an array of them, so a wrong size would shift each descriptor after the first.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_ITEM_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(ITEM), offsetof(ITEM, NameLength), offsetof(ITEM, ValueLength));
}

// Needs four elements. License is a nested structure, which is why the offset of Authenticated is
// taken from the compiler instead of being added up from simple member widths.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_NAMES_1LIST_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(NAMES_LIST), offsetof(NAMES_LIST, NumNames),
       offsetof(NAMES_LIST, License), offsetof(NAMES_LIST, Authenticated));
}

// Needs five elements. Line is at index 2, and ErrText and ErrFile are at 3 and 4. The table
// locates those members inside the structure and says nothing about the text they lead to.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_LSCOMPILE_1ERR_1INFO_initNative(JNIEnv* env, jclass,
                                                                    jintArray layout) {
  fill(env, layout, sizeof(LSCOMPILE_ERR_INFO), offsetof(LSCOMPILE_ERR_INFO, Version),
       offsetof(LSCOMPILE_ERR_INFO, Line), offsetof(LSCOMPILE_ERR_INFO, ErrText),
       offsetof(LSCOMPILE_ERR_INFO, ErrFile));
}

// ---- Time, lists and ranges ------------------------------------------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_TIME_initNative(JNIEnv* env, jclass, jintArray layout) {
  // Needs twelve elements. The ten broken-down fields, year to zone, fill indexes 1 to 10, and GM
  // comes last at index 11. GM is a nested TIMEDATE, so its content is reached through that
  // structure's own table. Note that weekday sits between day and hour.
  fill(env, layout, sizeof(TIME), offsetof(TIME, year), offsetof(TIME, month), offsetof(TIME, day),
       offsetof(TIME, weekday), offsetof(TIME, hour), offsetof(TIME, minute),
       offsetof(TIME, second), offsetof(TIME, hundredth), offsetof(TIME, dst), offsetof(TIME, zone),
       offsetof(TIME, GM));
}

// Two elements suffice, the size and the offset of the entry count. ListEntries is the first
// member, so its offset is 0.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_LIST_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(LIST), offsetof(LIST, ListEntries));
}

// Needs three elements. ListEntries and RangeEntries are two separate counts, and exchanging their
// entries would make Java take the number of single values for the number of pairs.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_RANGE_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(RANGE), offsetof(RANGE, ListEntries), offsetof(RANGE, RangeEntries));
}

// Needs three elements. Lower precedes Upper; both are floating-point numbers of the same width,
// so a swapped pair would give no error, just reversed bounds.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_NUMBER_1PAIR_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(NUMBER_PAIR), offsetof(NUMBER_PAIR, Lower),
       offsetof(NUMBER_PAIR, Upper));
}

// Mirrors the shape of NUMBER_PAIR with TIMEDATE members. To reach the Innards of Upper, entry 2
// of this table is added to entry 1 of the TIMEDATE table.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_TIMEDATE_1PAIR_initNative(JNIEnv* env, jclass,
                                                              jintArray layout) {
  fill(env, layout, sizeof(TIMEDATE_PAIR), offsetof(TIMEDATE_PAIR, Lower),
       offsetof(TIMEDATE_PAIR, Upper));
}

// ---- MIME ------------------------------------------------------------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_MIME_1PART_initNative(JNIEnv* env, jclass, jintArray layout) {
  // Needs ten elements. This layout shows why offsets are not computed by hand: dwFlags is a
  // four-byte member behind the two-byte wVersion, so it starts at 2 if the structure is packed
  // and at 4 if it is naturally aligned. offsetof gives whichever applies to this build, and each
  // later member shifts along with it.
  fill(env, layout, sizeof(MIME_PART), offsetof(MIME_PART, wVersion), offsetof(MIME_PART, dwFlags),
       offsetof(MIME_PART, cPartType), offsetof(MIME_PART, cSpare), offsetof(MIME_PART, wByteCount),
       offsetof(MIME_PART, wBoundaryLen), offsetof(MIME_PART, wHeadersLen),
       offsetof(MIME_PART, wSpare), offsetof(MIME_PART, dwSpare));
}

// ---- Collections -----------------------------------------------------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_COLLECTIONPOSITION_initNative(JNIEnv* env, jclass,
                                                                  jintArray layout) {
  // Needs five elements. Tumbler is an array of DWORD, so index 4 gives the place of its first
  // element and element i lies 4 * i bytes further: the third one is at entry 4 plus 8. The size
  // in entry 0 covers the whole array, not just the levels in use.
  fill(env, layout, sizeof(COLLECTIONPOSITION), offsetof(COLLECTIONPOSITION, Level),
       offsetof(COLLECTIONPOSITION, MinLevel), offsetof(COLLECTIONPOSITION, MaxLevel),
       offsetof(COLLECTIONPOSITION, Tumbler));
}

// Needs seven elements. KeyOffset at index 6 is an array, so the entry marks its start. Spare is
// listed as well, because leaving it out would move KeyOffset to index 5.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_COLLECTIONDATA_initNative(JNIEnv* env, jclass,
                                                              jintArray layout) {
  fill(env, layout, sizeof(COLLECTIONDATA), offsetof(COLLECTIONDATA, DocCount),
       offsetof(COLLECTIONDATA, DocTotalSize), offsetof(COLLECTIONDATA, BTreeLeafNodes),
       offsetof(COLLECTIONDATA, BTreeDepth), offsetof(COLLECTIONDATA, Spare),
       offsetof(COLLECTIONDATA, KeyOffset));
}

// Needs three elements. Reserved gets an entry like a normal member, which keeps indexes in step
// with the declaration.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_COLLECTIONSTATS_initNative(JNIEnv* env, jclass,
                                                               jintArray layout) {
  fill(env, layout, sizeof(COLLECTIONSTATS), offsetof(COLLECTIONSTATS, TopLevelEntries),
       offsetof(COLLECTIONSTATS, Reserved));
}

// ---- View formats and collations -------------------------------------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_VIEW_1FORMAT_1HEADER_initNative(JNIEnv* env, jclass,
                                                                    jintArray layout) {
  // Three elements are needed. This header opens VIEW_TABLE_FORMAT as well, so the offsets given
  // here also apply from the start of that larger structure.
  fill(env, layout, sizeof(VIEW_FORMAT_HEADER), offsetof(VIEW_FORMAT_HEADER, Version),
       offsetof(VIEW_FORMAT_HEADER, Type));
}

// Needs six elements. Header, at index 1, is a nested VIEW_FORMAT_HEADER and the first member, so
// its offset is 0 and the view's Type is found at entry 2 of the header's table. Flags and Flags2
// are separate members with separate entries.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_VIEW_1TABLE_1FORMAT_initNative(JNIEnv* env, jclass,
                                                                   jintArray layout) {
  fill(env, layout, sizeof(VIEW_TABLE_FORMAT), offsetof(VIEW_TABLE_FORMAT, Header),
       offsetof(VIEW_TABLE_FORMAT, Columns), offsetof(VIEW_TABLE_FORMAT, ItemSequenceNumber),
       offsetof(VIEW_TABLE_FORMAT, Flags), offsetof(VIEW_TABLE_FORMAT, Flags2));
}

// The trailing digit is part of the class name and needs no escape; the _1 sequences are the only
// ones that turn into underscores.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_VIEW_1TABLE_1FORMAT2_initNative(JNIEnv* env, jclass,
                                                                    jintArray layout) {
  // Needs sixteen elements. The colours are not grouped together: BackgroundColor is at index 2,
  // AlternateBackgroundColor at 8 and BackgroundColorExt at 12, with fonts, the update interval
  // and wSig in between. Reading them as one run would pick up unrelated members.
  fill(env, layout, sizeof(VIEW_TABLE_FORMAT2), offsetof(VIEW_TABLE_FORMAT2, Length),
       offsetof(VIEW_TABLE_FORMAT2, BackgroundColor), offsetof(VIEW_TABLE_FORMAT2, V2BorderColor),
       offsetof(VIEW_TABLE_FORMAT2, TitleFont), offsetof(VIEW_TABLE_FORMAT2, UnreadFont),
       offsetof(VIEW_TABLE_FORMAT2, TotalsFont), offsetof(VIEW_TABLE_FORMAT2, AutoUpdateSeconds),
       offsetof(VIEW_TABLE_FORMAT2, AlternateBackgroundColor), offsetof(VIEW_TABLE_FORMAT2, wSig),
       offsetof(VIEW_TABLE_FORMAT2, LineCount), offsetof(VIEW_TABLE_FORMAT2, Spacing),
       offsetof(VIEW_TABLE_FORMAT2, BackgroundColorExt),
       offsetof(VIEW_TABLE_FORMAT2, HeaderLineCount), offsetof(VIEW_TABLE_FORMAT2, Flags1),
       offsetof(VIEW_TABLE_FORMAT2, Spare));
}

// Independent of VIEW_TABLE_FORMAT2 despite shared member names: BackgroundColor is at index 3
// here and at index 2 there. Java must use the table filled for the structure it is reading.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_VIEW_1TABLE_1FORMAT3_initNative(JNIEnv* env, jclass,
                                                                    jintArray layout) {
  // Needs eighteen elements. The margins run top, left, bottom, right at indexes 6 to 9, which is
  // easy to mistake for the clockwise order used elsewhere. MarginColor follows at 10, and the two
  // reserved members close the table at 16 and 17.
  fill(env, layout, sizeof(VIEW_TABLE_FORMAT3), offsetof(VIEW_TABLE_FORMAT3, Length),
       offsetof(VIEW_TABLE_FORMAT3, Flags), offsetof(VIEW_TABLE_FORMAT3, BackgroundColor),
       offsetof(VIEW_TABLE_FORMAT3, AlternateBackgroundColor),
       offsetof(VIEW_TABLE_FORMAT3, GridColor), offsetof(VIEW_TABLE_FORMAT3, MarginTop),
       offsetof(VIEW_TABLE_FORMAT3, MarginLeft), offsetof(VIEW_TABLE_FORMAT3, MarginBottom),
       offsetof(VIEW_TABLE_FORMAT3, MarginRight), offsetof(VIEW_TABLE_FORMAT3, MarginColor),
       offsetof(VIEW_TABLE_FORMAT3, HeaderBackgroundColor),
       offsetof(VIEW_TABLE_FORMAT3, HeaderMargin), offsetof(VIEW_TABLE_FORMAT3, UnreadColor),
       offsetof(VIEW_TABLE_FORMAT3, TotalsColor), offsetof(VIEW_TABLE_FORMAT3, MaxRows),
       offsetof(VIEW_TABLE_FORMAT3, Reserved1), offsetof(VIEW_TABLE_FORMAT3, Reserved2));
}

// Describes the fixed part of a column. The four size members tell how long the variable parts
// are, while this table covers only where those sizes are stored.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_VIEW_1COLUMN_1FORMAT_initNative(JNIEnv* env, jclass,
                                                                    jintArray layout) {
  // Needs fourteen elements. Flags1 is at index 2 but Flags2 only at index 9, behind the sizes,
  // the width and the font. NumberFormat and TimeFormat, at 10 and 11, are nested NFMT and TFMT
  // structures, so their members need those tables in addition.
  fill(env, layout, sizeof(VIEW_COLUMN_FORMAT), offsetof(VIEW_COLUMN_FORMAT, Signature),
       offsetof(VIEW_COLUMN_FORMAT, Flags1), offsetof(VIEW_COLUMN_FORMAT, ItemNameSize),
       offsetof(VIEW_COLUMN_FORMAT, TitleSize), offsetof(VIEW_COLUMN_FORMAT, FormulaSize),
       offsetof(VIEW_COLUMN_FORMAT, ConstantValueSize), offsetof(VIEW_COLUMN_FORMAT, DisplayWidth),
       offsetof(VIEW_COLUMN_FORMAT, FontID), offsetof(VIEW_COLUMN_FORMAT, Flags2),
       offsetof(VIEW_COLUMN_FORMAT, NumberFormat), offsetof(VIEW_COLUMN_FORMAT, TimeFormat),
       offsetof(VIEW_COLUMN_FORMAT, FormatDataType), offsetof(VIEW_COLUMN_FORMAT, ListSep));
}

// Java receives this as a layout of its own, not as a continuation of VIEW_COLUMN_FORMAT: offsets
// start again from 0 at Signature.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_VIEW_1COLUMN_1FORMAT2_initNative(JNIEnv* env, jclass,
                                                                     jintArray layout) {
  // Needs twelve elements. Flags3 is at index 5; Flags1 and Flags2 belong to VIEW_COLUMN_FORMAT
  // and have no counterpart here. ResortToViewUNID at index 3 is a nested UNIVERSALNOTEID, so its
  // entry locates the File member and Note lies further in.
  fill(env, layout, sizeof(VIEW_COLUMN_FORMAT2), offsetof(VIEW_COLUMN_FORMAT2, Signature),
       offsetof(VIEW_COLUMN_FORMAT2, HeaderFontID), offsetof(VIEW_COLUMN_FORMAT2, ResortToViewUNID),
       offsetof(VIEW_COLUMN_FORMAT2, SecondResortColumn), offsetof(VIEW_COLUMN_FORMAT2, Flags3),
       offsetof(VIEW_COLUMN_FORMAT2, HideWhenFormulaSize),
       offsetof(VIEW_COLUMN_FORMAT2, TwistieResourceSize),
       offsetof(VIEW_COLUMN_FORMAT2, CustomOrder), offsetof(VIEW_COLUMN_FORMAT2, CustomHiddenFlags),
       offsetof(VIEW_COLUMN_FORMAT2, ColumnColor), offsetof(VIEW_COLUMN_FORMAT2, Reserved));
}

// The four members are single bytes, so there is nothing to pad and Java receives 4, 0, 1, 2, 3.
// Unused is listed because it accounts for the last byte.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_NFMT_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(NFMT), offsetof(NFMT, Digits), offsetof(NFMT, Format),
       offsetof(NFMT, Attributes), offsetof(NFMT, Unused));
}

// Also made of four single bytes, giving 4, 0, 1, 2, 3 like NFMT. The equal numbers do not make
// the two interchangeable, as the bytes mean different things.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_TFMT_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(TFMT), offsetof(TFMT, Date), offsetof(TFMT, Time), offsetof(TFMT, Zone),
       offsetof(TFMT, Structure));
}

// Needs six elements. Three single-byte members come before the two-byte NameOffset, which
// therefore starts at 3 when packed and at 4 when aligned to an even address. The size changes
// with it, and so does the step between consecutive descriptors.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_COLLATE_1DESCRIPTOR_initNative(JNIEnv* env, jclass,
                                                                   jintArray layout) {
  fill(env, layout, sizeof(COLLATE_DESCRIPTOR), offsetof(COLLATE_DESCRIPTOR, Flags),
       offsetof(COLLATE_DESCRIPTOR, signature), offsetof(COLLATE_DESCRIPTOR, keytype),
       offsetof(COLLATE_DESCRIPTOR, NameOffset), offsetof(COLLATE_DESCRIPTOR, NameLength));
}

// Two two-byte members are followed by two single bytes, so the result is 6, 0, 2, 4, 5. Flags and
// signature stand at the end here, whereas COLLATE_DESCRIPTOR starts with them; indexes must not
// be carried over from one to the other.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_COLLATION_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(COLLATION), offsetof(COLLATION, BufferSize), offsetof(COLLATION, Items),
       offsetof(COLLATION, Flags), offsetof(COLLATION, signature));
}

// ---- Objects and attachments -----------------------------------------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_OBJECT_1DESCRIPTOR_initNative(JNIEnv* env, jclass,
                                                                  jintArray layout) {
  // Three elements are needed. RRV is a four-byte member after the two-byte ObjectType, so its
  // offset depends on the packing in force where the API declares the structure.
  fill(env, layout, sizeof(OBJECT_DESCRIPTOR), offsetof(OBJECT_DESCRIPTOR, ObjectType),
       offsetof(OBJECT_DESCRIPTOR, RRV));
}

// Header is a nested OBJECT_DESCRIPTOR at offset 0, so the start of a file object can also be read
// with that structure's table, for instance to check ObjectType first.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_FILEOBJECT_initNative(JNIEnv* env, jclass, jintArray layout) {
  // Needs ten elements. FileSize is at index 7, and the two TIMEDATE members FileCreated and
  // FileModified are at 8 and 9, each given by its start.
  fill(env, layout, sizeof(FILEOBJECT), offsetof(FILEOBJECT, Header),
       offsetof(FILEOBJECT, FileNameLength), offsetof(FILEOBJECT, HostType),
       offsetof(FILEOBJECT, CompressionType), offsetof(FILEOBJECT, FileAttributes),
       offsetof(FILEOBJECT, Flags), offsetof(FILEOBJECT, FileSize),
       offsetof(FILEOBJECT, FileCreated), offsetof(FILEOBJECT, FileModified));
}

// ---- Agents ----------------------------------------------------------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_ODS_1ASSISTSTRUCT_initNative(JNIEnv* env, jclass,
                                                                 jintArray layout) {
  // Needs twelve elements. The schedule members come as two times followed by two dates: StartTime
  // and EndTime at 6 and 7, StartDate and EndDate at 8 and 9. Pairing a start time with the entry
  // next to it therefore gives the end time, not the start date.
  fill(env, layout, sizeof(ODS_ASSISTSTRUCT), offsetof(ODS_ASSISTSTRUCT, Version),
       offsetof(ODS_ASSISTSTRUCT, TriggerType), offsetof(ODS_ASSISTSTRUCT, SearchType),
       offsetof(ODS_ASSISTSTRUCT, IntervalType), offsetof(ODS_ASSISTSTRUCT, Interval),
       offsetof(ODS_ASSISTSTRUCT, StartTime), offsetof(ODS_ASSISTSTRUCT, EndTime),
       offsetof(ODS_ASSISTSTRUCT, StartDate), offsetof(ODS_ASSISTSTRUCT, EndDate),
       offsetof(ODS_ASSISTSTRUCT, Flags), offsetof(ODS_ASSISTSTRUCT, Reserved));
}

// Needs four elements. The name holds one escaped underscore, between ODS and
// ASSISTRUNOBJECTHEADER, as the rest of the class name is one word.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_ODS_1ASSISTRUNOBJECTHEADER_initNative(JNIEnv* env, jclass,
                                                                          jintArray layout) {
  fill(env, layout, sizeof(ODS_ASSISTRUNOBJECTHEADER),
       offsetof(ODS_ASSISTRUNOBJECTHEADER, TotalSize), offsetof(ODS_ASSISTRUNOBJECTHEADER, Entries),
       offsetof(ODS_ASSISTRUNOBJECTHEADER, Flags));
}

// Needs three elements. The header above counts these entries, and entry 0 of this table is the
// distance from one to the next.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_ODS_1ASSISTRUNOBJECTENTRY_initNative(JNIEnv* env, jclass,
                                                                         jintArray layout) {
  fill(env, layout, sizeof(ODS_ASSISTRUNOBJECTENTRY), offsetof(ODS_ASSISTRUNOBJECTENTRY, Length),
       offsetof(ODS_ASSISTRUNOBJECTENTRY, Flags));
}

// Needs seven elements. LastRun and AgentModified, at indexes 1 and 4, are nested TIMEDATE values,
// with DocsProcessed and DbID between them.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_ODS_1ASSISTRUNINFO_initNative(JNIEnv* env, jclass,
                                                                  jintArray layout) {
  fill(env, layout, sizeof(ODS_ASSISTRUNINFO), offsetof(ODS_ASSISTRUNINFO, LastRun),
       offsetof(ODS_ASSISTRUNINFO, DocsProcessed), offsetof(ODS_ASSISTRUNINFO, DbID),
       offsetof(ODS_ASSISTRUNINFO, AgentModified), offsetof(ODS_ASSISTRUNINFO, ExitCode),
       offsetof(ODS_ASSISTRUNINFO, Reserved));
}

// ---- HTML references -------------------------------------------------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_HTMLAPI_1URLArg_initNative(JNIEnv* env, jclass,
                                                               jintArray layout) {
  // Needs four elements. Value is the last member, and Type has to be read first to know how Value
  // is to be interpreted, so Java needs both offsets even when it wants only the value.
  fill(env, layout, sizeof(HTMLAPI_URLArg), offsetof(HTMLAPI_URLArg, Id),
       offsetof(HTMLAPI_URLArg, Type), offsetof(HTMLAPI_URLArg, Value));
}

// The class name keeps its mixed case, since JNI lookup is case-sensitive; only the underscore
// after HTMLAPI is escaped.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_HTMLAPI_1URLTargetComponent_initNative(JNIEnv* env, jclass,
                                                                           jintArray layout) {
  // The index order matches HTMLAPI_URLArg: Id, Type, Value. The offsets are still taken from this
  // type, so a change to one structure leaves the other's table correct.
  fill(env, layout, sizeof(HTMLAPI_URLTargetComponent), offsetof(HTMLAPI_URLTargetComponent, Id),
       offsetof(HTMLAPI_URLTargetComponent, Type), offsetof(HTMLAPI_URLTargetComponent, Value));
}

// HTMLAPIReference contains no underscore, so unlike its two neighbours this name has no _1 in it.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_HTMLAPIReference_initNative(JNIEnv* env, jclass,
                                                                jintArray layout) {
  // Needs ten elements. Targets and Args, at indexes 4 and 5, are separated from the counts that
  // belong to them, at 6 and 7: TargetCount goes with Targets and ArgCount with Args.
  fill(env, layout, sizeof(HTMLAPIReference), offsetof(HTMLAPIReference, RefType),
       offsetof(HTMLAPIReference, RefText), offsetof(HTMLAPIReference, Fragment),
       offsetof(HTMLAPIReference, Targets), offsetof(HTMLAPIReference, Args),
       offsetof(HTMLAPIReference, TargetCount), offsetof(HTMLAPIReference, ArgCount),
       offsetof(HTMLAPIReference, CommandId), offsetof(HTMLAPIReference, Primary));
}

// ---- Rich-text records -----------------------------------------------------------------

JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_BSIG_initNative(JNIEnv* env, jclass, jintArray layout) {
  // Both members are single bytes, so Java gets 2, 0, 1. The underscore after cd is a package
  // separator and is not escaped: the class is BSIG in the package struct.cd.
  fill(env, layout, sizeof(BSIG), offsetof(BSIG, Signature), offsetof(BSIG, Length));
}

// Two two-byte members give 4, 0, 2. Length is in a different place from BSIG's, so the header
// kind has to be known before the length is read.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_WSIG_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(WSIG), offsetof(WSIG, Signature), offsetof(WSIG, Length));
}

// Length is four bytes wide here behind a two-byte Signature. Packed, the table is 6, 0, 2; with
// natural alignment it is 8, 0, 4. Records that open with this header shift by the same amount.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_LSIG_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(LSIG), offsetof(LSIG, Signature), offsetof(LSIG, Length));
}

// Needs five elements. Header is one entry although it is a nested signature structure; its inner
// offsets come from the table of its own type. This holds for the other records below as well.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDHOTSPOTBEGIN_initNative(JNIEnv* env, jclass,
                                                                 jintArray layout) {
  fill(env, layout, sizeof(CDHOTSPOTBEGIN), offsetof(CDHOTSPOTBEGIN, Header),
       offsetof(CDHOTSPOTBEGIN, Type), offsetof(CDHOTSPOTBEGIN, Flags),
       offsetof(CDHOTSPOTBEGIN, DataLength));
}

// Needs nine elements. DestSize, CropSize and CropOffset are nested structures located by their
// start, so fResize at index 5 lies behind the whole of them.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDGRAPHIC_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(CDGRAPHIC), offsetof(CDGRAPHIC, Header), offsetof(CDGRAPHIC, DestSize),
       offsetof(CDGRAPHIC, CropSize), offsetof(CDGRAPHIC, CropOffset), offsetof(CDGRAPHIC, fResize),
       offsetof(CDGRAPHIC, Version), offsetof(CDGRAPHIC, bFlags), offsetof(CDGRAPHIC, wReserved));
}

// Needs three elements. The text itself is no member and has no entry; it follows the fixed part,
// which makes entry 0 the place where it begins.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDTEXT_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(CDTEXT), offsetof(CDTEXT, Header), offsetof(CDTEXT, FontID));
}

// Needs four elements. Signature here is a member of the record, at index 3, and is distinct from
// the Signature inside Header.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDBEGINRECORD_initNative(JNIEnv* env, jclass,
                                                                jintArray layout) {
  fill(env, layout, sizeof(CDBEGINRECORD), offsetof(CDBEGINRECORD, Header),
       offsetof(CDBEGINRECORD, Version), offsetof(CDBEGINRECORD, Signature));
}

// Has the same member order as CDBEGINRECORD but is measured from its own type, so the begin and
// end records can change independently.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDENDRECORD_initNative(JNIEnv* env, jclass,
                                                              jintArray layout) {
  fill(env, layout, sizeof(CDENDRECORD), offsetof(CDENDRECORD, Header),
       offsetof(CDENDRECORD, Version), offsetof(CDENDRECORD, Signature));
}

// Covers the fixed part of a field definition; the length members describe variable data that has
// no entry of its own.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDFIELD_initNative(JNIEnv* env, jclass, jintArray layout) {
  // Needs fifteen elements. TabOrder, at index 10, interrupts the run of lengths: DVLength and
  // ITLength are at 8 and 9, and IVLength to TextValueLength at 11 to 14. NumberFormat and
  // TimeFormat are nested NFMT and TFMT structures.
  fill(env, layout, sizeof(CDFIELD), offsetof(CDFIELD, Header), offsetof(CDFIELD, Flags),
       offsetof(CDFIELD, DataType), offsetof(CDFIELD, ListDelim), offsetof(CDFIELD, NumberFormat),
       offsetof(CDFIELD, TimeFormat), offsetof(CDFIELD, FontID), offsetof(CDFIELD, DVLength),
       offsetof(CDFIELD, ITLength), offsetof(CDFIELD, TabOrder), offsetof(CDFIELD, IVLength),
       offsetof(CDFIELD, NameLength), offsetof(CDFIELD, DescLength),
       offsetof(CDFIELD, TextValueLength));
}

// Needs six elements. HintTextLength comes before the flags, at index 2, and Reserved closes the
// table at index 5.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDFIELDHINT_initNative(JNIEnv* env, jclass,
                                                              jintArray layout) {
  fill(env, layout, sizeof(CDFIELDHINT), offsetof(CDFIELDHINT, Header),
       offsetof(CDFIELDHINT, HintTextLength), offsetof(CDFIELDHINT, Flags),
       offsetof(CDFIELDHINT, Flags2), offsetof(CDFIELDHINT, Reserved));
}

// Needs eight elements. EntryDBNameLen and EntryViewNameLen, at 5 and 6, are lengths only;
// EntryColumnNumber at 7 is a value in its own right, not a third length.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDEXTFIELD_initNative(JNIEnv* env, jclass,
                                                             jintArray layout) {
  fill(env, layout, sizeof(CDEXTFIELD), offsetof(CDEXTFIELD, Header), offsetof(CDEXTFIELD, Flags1),
       offsetof(CDEXTFIELD, Flags2), offsetof(CDEXTFIELD, EntryHelper),
       offsetof(CDEXTFIELD, EntryDBNameLen), offsetof(CDEXTFIELD, EntryViewNameLen),
       offsetof(CDEXTFIELD, EntryColumnNumber));
}

// The longest table in this group of structures, so its Java array is the one most easily made too
// short.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDEXT2FIELD_initNative(JNIEnv* env, jclass,
                                                              jintArray layout) {
  // Needs 42 elements: the size and 41 members. The reserved members sit between the groups, not
  // just at the end: Reserved1 and Reserved2 are at 10 and 11, Reserved3 at 20, Reserved4 at 35
  // and Reserved5 at 41. Skipping one would move each later index down by one, so that
  // DateTimePref, at 21, would be read from the place of DateTimeFlags.
  fill(env, layout, sizeof(CDEXT2FIELD), offsetof(CDEXT2FIELD, Header),
       offsetof(CDEXT2FIELD, NumberSymbolPref), offsetof(CDEXT2FIELD, NumberSymbolFlags),
       offsetof(CDEXT2FIELD, DecimalSymbolLength), offsetof(CDEXT2FIELD, GroupSymbolLength),
       offsetof(CDEXT2FIELD, NegativeSymbolLength), offsetof(CDEXT2FIELD, GroupSize),
       offsetof(CDEXT2FIELD, VerticalSpacing), offsetof(CDEXT2FIELD, HorizontalSpacing),
       offsetof(CDEXT2FIELD, Reserved1), offsetof(CDEXT2FIELD, Reserved2),
       offsetof(CDEXT2FIELD, CurrencyPref), offsetof(CDEXT2FIELD, CurrencyType),
       offsetof(CDEXT2FIELD, CurrencyFlags), offsetof(CDEXT2FIELD, CurrencySymbolLength),
       offsetof(CDEXT2FIELD, CurrencyCountry), offsetof(CDEXT2FIELD, ThumbnailWidth),
       offsetof(CDEXT2FIELD, ThumbnailHeight), offsetof(CDEXT2FIELD, ThumbnailNameLength),
       offsetof(CDEXT2FIELD, Reserved3), offsetof(CDEXT2FIELD, DateTimePref),
       offsetof(CDEXT2FIELD, DateTimeFlags), offsetof(CDEXT2FIELD, DateTimeFlags2),
       offsetof(CDEXT2FIELD, DayOfWeekFormat), offsetof(CDEXT2FIELD, YearFormat),
       offsetof(CDEXT2FIELD, MonthFormat), offsetof(CDEXT2FIELD, DayFormat),
       offsetof(CDEXT2FIELD, DateSeparator1Length), offsetof(CDEXT2FIELD, DateSeparator2Length),
       offsetof(CDEXT2FIELD, DateSeparator3Length), offsetof(CDEXT2FIELD, TimeSeparatorLength),
       offsetof(CDEXT2FIELD, DateShowFormat), offsetof(CDEXT2FIELD, DateShowSpecial),
       offsetof(CDEXT2FIELD, TimeShowFormat), offsetof(CDEXT2FIELD, Reserved4),
       offsetof(CDEXT2FIELD, Flags), offsetof(CDEXT2FIELD, InputDirection),
       offsetof(CDEXT2FIELD, InputOptions), offsetof(CDEXT2FIELD, FieldWidth),
       offsetof(CDEXT2FIELD, ProportionalWidth), offsetof(CDEXT2FIELD, Reserved5));
}

// Needs five elements. Flags at index 3 is an array in the API, so its entry is the place of the
// first element, and FlagCount at index 2 tells how many are meaningful.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDDATAFLAGS_initNative(JNIEnv* env, jclass,
                                                              jintArray layout) {
  fill(env, layout, sizeof(CDDATAFLAGS), offsetof(CDDATAFLAGS, Header),
       offsetof(CDDATAFLAGS, FlagCount), offsetof(CDDATAFLAGS, Flags),
       offsetof(CDDATAFLAGS, Reserved));
}

// Needs five elements. OnLength and OffLength, at 3 and 4, are two separate lengths for data
// behind the fixed part.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDKEYWORD_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(CDKEYWORD), offsetof(CDKEYWORD, Header), offsetof(CDKEYWORD, FontID),
       offsetof(CDKEYWORD, OnLength), offsetof(CDKEYWORD, OffLength));
}

// Needs twelve elements. Version is at index 6, in the middle of the record and after Width and
// Height, so it cannot be assumed to follow the header as it does in CDBEGINRECORD.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDEMBEDDEDCTL_initNative(JNIEnv* env, jclass,
                                                                jintArray layout) {
  fill(env, layout, sizeof(CDEMBEDDEDCTL), offsetof(CDEMBEDDEDCTL, Header),
       offsetof(CDEMBEDDEDCTL, ControlStyle), offsetof(CDEMBEDDEDCTL, Flags),
       offsetof(CDEMBEDDEDCTL, Width), offsetof(CDEMBEDDEDCTL, Height),
       offsetof(CDEMBEDDEDCTL, Version), offsetof(CDEMBEDDEDCTL, ControlType),
       offsetof(CDEMBEDDEDCTL, MaxChars), offsetof(CDEMBEDDEDCTL, MaxLines),
       offsetof(CDEMBEDDEDCTL, Percentage), offsetof(CDEMBEDDEDCTL, Reserved));
}

// Needs seven elements. FileDataSize describes the whole file and SegCount the number of segment
// records that carry it, so this table is used together with the CDFILESEGMENT one.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDFILEHEADER_initNative(JNIEnv* env, jclass,
                                                               jintArray layout) {
  fill(env, layout, sizeof(CDFILEHEADER), offsetof(CDFILEHEADER, Header),
       offsetof(CDFILEHEADER, FileExtLen), offsetof(CDFILEHEADER, FileDataSize),
       offsetof(CDFILEHEADER, SegCount), offsetof(CDFILEHEADER, Flags),
       offsetof(CDFILEHEADER, Reserved));
}

// Needs six elements. DataSize and SegSize are separate members at 2 and 3; the segment's bytes
// begin behind the fixed part, at entry 0.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDFILESEGMENT_initNative(JNIEnv* env, jclass,
                                                                jintArray layout) {
  fill(env, layout, sizeof(CDFILESEGMENT), offsetof(CDFILESEGMENT, Header),
       offsetof(CDFILESEGMENT, DataSize), offsetof(CDFILESEGMENT, SegSize),
       offsetof(CDFILESEGMENT, Flags), offsetof(CDFILESEGMENT, Reserved));
}

// Needs nine elements. Unlike CDFILEHEADER, this record has ImageType, Width and Height before the
// data size, which puts SegCount at index 6 instead of 4.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDIMAGEHEADER_initNative(JNIEnv* env, jclass,
                                                                jintArray layout) {
  fill(env, layout, sizeof(CDIMAGEHEADER), offsetof(CDIMAGEHEADER, Header),
       offsetof(CDIMAGEHEADER, ImageType), offsetof(CDIMAGEHEADER, Width),
       offsetof(CDIMAGEHEADER, Height), offsetof(CDIMAGEHEADER, ImageDataSize),
       offsetof(CDIMAGEHEADER, SegCount), offsetof(CDIMAGEHEADER, Flags),
       offsetof(CDIMAGEHEADER, Reserved));
}

// Needs four elements. It stops at SegSize, with no Flags or Reserved as in CDFILESEGMENT, so the
// two fixed parts differ and the image bytes start at this table's own entry 0.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDIMAGESEGMENT_initNative(JNIEnv* env, jclass,
                                                                 jintArray layout) {
  fill(env, layout, sizeof(CDIMAGESEGMENT), offsetof(CDIMAGESEGMENT, Header),
       offsetof(CDIMAGESEGMENT, DataSize), offsetof(CDIMAGESEGMENT, SegSize));
}

// Needs four elements, with Flags at index 2 and FontID at index 3.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDBAR_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(CDBAR), offsetof(CDBAR, Header), offsetof(CDBAR, Flags),
       offsetof(CDBAR, FontID));
}

// Needs eight elements. TitleLength and FormulaLength are at 5 and 6, and ShareID follows them at
// 7, so the last entry is not a length.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDACTION_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(CDACTION), offsetof(CDACTION, Header), offsetof(CDACTION, Type),
       offsetof(CDACTION, IconIndex), offsetof(CDACTION, Flags), offsetof(CDACTION, TitleLength),
       offsetof(CDACTION, FormulaLength), offsetof(CDACTION, ShareID));
}

// Needs ten elements. Background and text colour are nested colour values at 3 and 4, and
// LabelLength and TargetFrameLength at 7 and 8 measure data outside the fixed part.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDACTIONEXT_initNative(JNIEnv* env, jclass,
                                                              jintArray layout) {
  fill(env, layout, sizeof(CDACTIONEXT), offsetof(CDACTIONEXT, Header),
       offsetof(CDACTIONEXT, Flags), offsetof(CDACTIONEXT, BackgroundColor),
       offsetof(CDACTIONEXT, TextColor), offsetof(CDACTIONEXT, ButtonWidth),
       offsetof(CDACTIONEXT, ButtonHeight), offsetof(CDACTIONEXT, LabelLength),
       offsetof(CDACTIONEXT, TargetFrameLength), offsetof(CDACTIONEXT, Reserved));
}

// Needs eight elements. EventType and ActionType are distinct members at 3 and 4, while
// ActionLength and SignatureLength at 5 and 6 keep the action's size apart from that of its
// signature.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDEVENT_initNative(JNIEnv* env, jclass, jintArray layout) {
  fill(env, layout, sizeof(CDEVENT), offsetof(CDEVENT, Header), offsetof(CDEVENT, Flags),
       offsetof(CDEVENT, EventType), offsetof(CDEVENT, ActionType), offsetof(CDEVENT, ActionLength),
       offsetof(CDEVENT, SignatureLength), offsetof(CDEVENT, Reserved));
}

// Needs six elements. Length and BlobMax are different members at 3 and 4; taking one for the
// other would misjudge how many bytes this part holds.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_struct_cd_CDBLOBPART_initNative(JNIEnv* env, jclass,
                                                             jintArray layout) {
  fill(env, layout, sizeof(CDBLOBPART), offsetof(CDBLOBPART, Header),
       offsetof(CDBLOBPART, OwnerSig), offsetof(CDBLOBPART, Length), offsetof(CDBLOBPART, BlobMax),
       offsetof(CDBLOBPART, Reserved));
}

}  // extern "C"
