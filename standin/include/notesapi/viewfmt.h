/* View and column formats as a view note stores them, with the number and time formats
 * they share with fields. Sizes and offsets are checked as in structs.h. */
#ifndef NOTESAPI_VIEWFMT_H
#define NOTESAPI_VIEWFMT_H

#include "structs.h"

/* A colour: flags saying how to read it, then four component bytes. */
typedef struct {
  /* Built from a WORD and single bytes, a colour needs only 2-byte alignment, so colours sit back
     to back: the first three in VIEW_TABLE_FORMAT3 start at 8, 14 and 20 with no gap. */
  WORD Flags;
  BYTE Component1;
  BYTE Component2;
  BYTE Component3;
  BYTE Component4;
} COLOR_VALUE;
NOTESAPI_LAYOUT(COLOR_VALUE, 6);
NOTESAPI_OFFSET(COLOR_VALUE, Flags, 0);
/* With Component1 at 2 and Component4 at 5, exactly bytes 3 and 4 are left for the two components
   between them. */
NOTESAPI_OFFSET(COLOR_VALUE, Component1, 2);
NOTESAPI_OFFSET(COLOR_VALUE, Component4, 5);

/* How a number is shown. */
typedef struct {
  /* Four single bytes have no alignment of their own, which lets VIEW_COLUMN_FORMAT hold this at
     offset 22. Folding them into one DWORD would push it to 24 there and shift the fields after
     it. */
  BYTE Digits;
  BYTE Format;
  BYTE Attributes;
  BYTE Unused;
} NFMT;
NOTESAPI_LAYOUT(NFMT, 4);
NOTESAPI_OFFSET(NFMT, Digits, 0);
NOTESAPI_OFFSET(NFMT, Format, 1);
NOTESAPI_OFFSET(NFMT, Attributes, 2);
NOTESAPI_OFFSET(NFMT, Unused, 3);

/* How a time is shown: which date and time parts, the zone, and their arrangement. */
typedef struct {
  /* Byte-aligned like NFMT, so in a column it follows the number format directly: 22 + 4 = 26. */
  BYTE Date;
  BYTE Time;
  BYTE Zone;
  BYTE Structure;
} TFMT;
NOTESAPI_LAYOUT(TFMT, 4);
NOTESAPI_OFFSET(TFMT, Date, 0);
NOTESAPI_OFFSET(TFMT, Time, 1);
NOTESAPI_OFFSET(TFMT, Zone, 2);
NOTESAPI_OFFSET(TFMT, Structure, 3);

/* Embedded as the first two bytes of VIEW_TABLE_FORMAT, so version and type can be read before the
   rest is interpreted. */
typedef struct {
  BYTE Version;
  BYTE Type;
} VIEW_FORMAT_HEADER;
NOTESAPI_LAYOUT(VIEW_FORMAT_HEADER, 2);
NOTESAPI_OFFSET(VIEW_FORMAT_HEADER, Version, 0);
NOTESAPI_OFFSET(VIEW_FORMAT_HEADER, Type, 1);

/* The start of a view format: the column count; Columns VIEW_COLUMN_FORMATs follow. */
typedef struct {
  /* The head is 10 bytes long, which is no multiple of 4, while a column format holds a DWORD.
     Columns that follow directly are therefore misaligned when the head itself is aligned, and are
     best copied out rather than read through a cast pointer. Three of them would end at 10 + 3 *
     36 = 118. */
  VIEW_FORMAT_HEADER Header;
  WORD Columns;
  WORD ItemSequenceNumber;
  WORD Flags;
  WORD Flags2;
} VIEW_TABLE_FORMAT;
NOTESAPI_LAYOUT(VIEW_TABLE_FORMAT, 10);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT, Header, 0);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT, Columns, 2);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT, ItemSequenceNumber, 4);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT, Flags, 6);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT, Flags2, 8);

/* Fonts, colour words, line counts and spacing for the whole view. The colours here are single
   WORDs, unlike the 6-byte COLOR_VALUEs of VIEW_TABLE_FORMAT3. */
typedef struct {
  WORD Length;
  WORD BackgroundColor;
  WORD V2BorderColor;
  /* The three words before this end at 6, but a FONTID is a DWORD and must start on a multiple of
     4, so bytes 6 and 7 are padding. */
  FONTID TitleFont;
  FONTID UnreadFont;
  FONTID TotalsFont;
  WORD AutoUpdateSeconds;
  WORD AlternateBackgroundColor;
  WORD wSig;
  /* The byte fields come in pairs, here and at 30, so each WORD after them stays on an even offset
     without padding. */
  BYTE LineCount;
  BYTE Spacing;
  WORD BackgroundColorExt;
  BYTE HeaderLineCount;
  BYTE Flags1;
  /* Four words fill 32 to 40 and bring the size to a multiple of 4, so no tail padding is added. */
  WORD Spare[4];
} VIEW_TABLE_FORMAT2;
NOTESAPI_LAYOUT(VIEW_TABLE_FORMAT2, 40);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, Length, 0);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, BackgroundColor, 2);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, V2BorderColor, 4);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, TitleFont, 8);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, UnreadFont, 12);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, TotalsFont, 16);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, AutoUpdateSeconds, 20);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, AlternateBackgroundColor, 22);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, wSig, 24);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, LineCount, 26);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, Spacing, 27);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, BackgroundColorExt, 28);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, HeaderLineCount, 30);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, Flags1, 31);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT2, Spare, 32);

/* The view's colours and margins in full colour. */
typedef struct {
  WORD Length;
  /* Two padding bytes follow Length, because this DWORD starts at 4 and not at 2. */
  DWORD Flags;
  COLOR_VALUE BackgroundColor;
  COLOR_VALUE AlternateBackgroundColor;
  COLOR_VALUE GridColor;
  WORD MarginTop;
  WORD MarginLeft;
  WORD MarginBottom;
  WORD MarginRight;
  COLOR_VALUE MarginColor;
  COLOR_VALUE HeaderBackgroundColor;
  WORD HeaderMargin;
  COLOR_VALUE UnreadColor;
  COLOR_VALUE TotalsColor;
  WORD MaxRows;
  /* Takes up bytes 62 and 63, so the DWORD after it lands on 64 with no hidden gap. */
  WORD Reserved1;
  DWORD Reserved2;
} VIEW_TABLE_FORMAT3;
NOTESAPI_LAYOUT(VIEW_TABLE_FORMAT3, 68);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, Length, 0);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, Flags, 4);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, BackgroundColor, 8);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, AlternateBackgroundColor, 14);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, GridColor, 20);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, MarginTop, 26);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, MarginLeft, 28);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, MarginBottom, 30);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, MarginRight, 32);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, MarginColor, 34);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, HeaderBackgroundColor, 40);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, HeaderMargin, 46);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, UnreadColor, 48);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, TotalsColor, 54);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, MaxRows, 60);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, Reserved1, 62);
NOTESAPI_OFFSET(VIEW_TABLE_FORMAT3, Reserved2, 64);

/* One column, with the sizes of its item name, title, formula and constant value. */
typedef struct {
  WORD Signature;
  WORD Flags1;
  /* These four sizes describe data kept outside the struct. Each is a WORD, so none can state more
     than 65535 bytes. */
  WORD ItemNameSize;
  WORD TitleSize;
  WORD FormulaSize;
  WORD ConstantValueSize;
  WORD DisplayWidth;
  /* Seven words end at 14, and two padding bytes bring this DWORD to 16. */
  FONTID FontID;
  WORD Flags2;
  NFMT NumberFormat;
  TFMT TimeFormat;
  WORD FormatDataType;
  /* The last field ends at 34, but the DWORD inside makes the compiler round the size up to 36.
     Stepping through an array must use sizeof, or FontID of the second column is read from the
     wrong place. */
  WORD ListSep;
} VIEW_COLUMN_FORMAT;
NOTESAPI_LAYOUT(VIEW_COLUMN_FORMAT, 36);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, Signature, 0);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, Flags1, 2);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, ItemNameSize, 4);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, TitleSize, 6);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, FormulaSize, 8);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, ConstantValueSize, 10);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, DisplayWidth, 12);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, FontID, 16);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, Flags2, 20);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, NumberFormat, 22);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, TimeFormat, 26);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, FormatDataType, 30);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT, ListSep, 32);

/* A column's later additions: header font, the view a click re-sorts to, colour. */
typedef struct {
  WORD Signature;
  /* Starts at 4, after two bytes of padding behind Signature. */
  FONTID HeaderFontID;
  /* Spans 16 bytes, from 8 up to SecondResortColumn at 24. */
  UNIVERSALNOTEID ResortToViewUNID;
  WORD SecondResortColumn;
  WORD Flags3;
  WORD HideWhenFormulaSize;
  WORD TwistieResourceSize;
  WORD CustomOrder;
  WORD CustomHiddenFlags;
  COLOR_VALUE ColumnColor;
  /* Three words fill 42 to 48, so the struct ends on a multiple of 4 without tail padding. */
  WORD Reserved[3];
} VIEW_COLUMN_FORMAT2;
NOTESAPI_LAYOUT(VIEW_COLUMN_FORMAT2, 48);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, Signature, 0);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, HeaderFontID, 4);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, ResortToViewUNID, 8);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, SecondResortColumn, 24);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, Flags3, 26);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, HideWhenFormulaSize, 28);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, TwistieResourceSize, 30);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, CustomOrder, 32);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, CustomHiddenFlags, 34);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, ColumnColor, 36);
NOTESAPI_OFFSET(VIEW_COLUMN_FORMAT2, Reserved, 42);

/* One sort key of a collation. */
typedef struct {
  BYTE Flags;
  BYTE signature;
  BYTE keytype;
  /* Three single bytes come first, so byte 3 is padding and this WORD starts at 4. Descriptors are
     thus 8 bytes apart, not 7. */
  WORD NameOffset;
  WORD NameLength;
} COLLATE_DESCRIPTOR;
NOTESAPI_LAYOUT(COLLATE_DESCRIPTOR, 8);
NOTESAPI_OFFSET(COLLATE_DESCRIPTOR, Flags, 0);
NOTESAPI_OFFSET(COLLATE_DESCRIPTOR, signature, 1);
NOTESAPI_OFFSET(COLLATE_DESCRIPTOR, keytype, 2);
NOTESAPI_OFFSET(COLLATE_DESCRIPTOR, NameOffset, 4);
NOTESAPI_OFFSET(COLLATE_DESCRIPTOR, NameLength, 6);

/* Head of a collation: Items COLLATE_DESCRIPTORs and their names follow. */
typedef struct {
  /* The head needs only 2-byte alignment and ends at 6. With two descriptors directly behind it,
     the names would begin at 6 + 2 * 8 = 22. */
  WORD BufferSize;
  WORD Items;
  BYTE Flags;
  BYTE signature;
} COLLATION;
NOTESAPI_LAYOUT(COLLATION, 6);
NOTESAPI_OFFSET(COLLATION, BufferSize, 0);
NOTESAPI_OFFSET(COLLATION, Items, 2);
NOTESAPI_OFFSET(COLLATION, Flags, 4);
NOTESAPI_OFFSET(COLLATION, signature, 5);

#endif
