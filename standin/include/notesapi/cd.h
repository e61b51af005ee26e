/* Rich-text records: each starts with a signature header (BSIG, WSIG or LSIG by the
 * width of its length) followed by its fixed part; variable data (names, formulas, file
 * and image bytes) follows the fixed part. These are the in-memory forms, naturally
 * aligned; sizes and offsets are checked as in structs.h. */
#ifndef NOTESAPI_CD_H
#define NOTESAPI_CD_H

#include "structs.h"
#include "viewfmt.h"

typedef struct {
  BYTE Signature;
  BYTE Length;
} BSIG;
NOTESAPI_LAYOUT(BSIG, 2);
NOTESAPI_OFFSET(BSIG, Signature, 0);
NOTESAPI_OFFSET(BSIG, Length, 1);

typedef struct {
  WORD Signature;
  WORD Length;
} WSIG;
NOTESAPI_LAYOUT(WSIG, 4);
NOTESAPI_OFFSET(WSIG, Signature, 0);
NOTESAPI_OFFSET(WSIG, Length, 2);

/* The 32-bit length is aligned in memory, so the header takes 8 bytes, not 6. */
typedef struct {
  WORD Signature;
  DWORD Length;
} LSIG;
NOTESAPI_LAYOUT(LSIG, 8);
NOTESAPI_OFFSET(LSIG, Signature, 0);
NOTESAPI_OFFSET(LSIG, Length, 4);

typedef struct {
  WSIG Header;
  WORD Type;
  DWORD Flags;
  WORD DataLength;
} CDHOTSPOTBEGIN;
NOTESAPI_LAYOUT(CDHOTSPOTBEGIN, 16);
NOTESAPI_OFFSET(CDHOTSPOTBEGIN, Header, 0);
NOTESAPI_OFFSET(CDHOTSPOTBEGIN, Type, 4);
NOTESAPI_OFFSET(CDHOTSPOTBEGIN, Flags, 8);
NOTESAPI_OFFSET(CDHOTSPOTBEGIN, DataLength, 12);

typedef struct {
  WORD width;
  WORD height;
} RECTSIZE;
NOTESAPI_LAYOUT(RECTSIZE, 4);

typedef struct {
  WORD left;
  WORD top;
  WORD right;
  WORD bottom;
} CROPRECT;
NOTESAPI_LAYOUT(CROPRECT, 8);

typedef struct {
  LSIG Header;
  RECTSIZE DestSize;
  RECTSIZE CropSize;
  CROPRECT CropOffset;
  WORD fResize;
  BYTE Version;
  BYTE bFlags;
  WORD wReserved;
} CDGRAPHIC;
NOTESAPI_LAYOUT(CDGRAPHIC, 32);
NOTESAPI_OFFSET(CDGRAPHIC, Header, 0);
NOTESAPI_OFFSET(CDGRAPHIC, DestSize, 8);
NOTESAPI_OFFSET(CDGRAPHIC, CropSize, 12);
NOTESAPI_OFFSET(CDGRAPHIC, CropOffset, 16);
NOTESAPI_OFFSET(CDGRAPHIC, fResize, 24);
NOTESAPI_OFFSET(CDGRAPHIC, Version, 26);
NOTESAPI_OFFSET(CDGRAPHIC, bFlags, 27);
NOTESAPI_OFFSET(CDGRAPHIC, wReserved, 28);

/* A run of text in one font; the text follows. */
typedef struct {
  WSIG Header;
  FONTID FontID;
} CDTEXT;
NOTESAPI_LAYOUT(CDTEXT, 8);
NOTESAPI_OFFSET(CDTEXT, Header, 0);
NOTESAPI_OFFSET(CDTEXT, FontID, 4);

/* Brackets around a group of records; Signature names the group's kind. */
typedef struct {
  BSIG Header;
  WORD Version;
  WORD Signature;
} CDBEGINRECORD;
NOTESAPI_LAYOUT(CDBEGINRECORD, 6);
NOTESAPI_OFFSET(CDBEGINRECORD, Header, 0);
NOTESAPI_OFFSET(CDBEGINRECORD, Version, 2);
NOTESAPI_OFFSET(CDBEGINRECORD, Signature, 4);

typedef struct {
  BSIG Header;
  WORD Version;
  WORD Signature;
} CDENDRECORD;
NOTESAPI_LAYOUT(CDENDRECORD, 6);
NOTESAPI_OFFSET(CDENDRECORD, Header, 0);
NOTESAPI_OFFSET(CDENDRECORD, Version, 2);
NOTESAPI_OFFSET(CDENDRECORD, Signature, 4);

/* A form field; its default-value, translation and validation formulas, name,
 * description and keyword text follow with the lengths given here. */
typedef struct {
  WSIG Header;
  WORD Flags;
  WORD DataType;
  WORD ListDelim;
  NFMT NumberFormat;
  TFMT TimeFormat;
  FONTID FontID;
  WORD DVLength;
  WORD ITLength;
  WORD TabOrder;
  WORD IVLength;
  WORD NameLength;
  WORD DescLength;
  WORD TextValueLength;
} CDFIELD;
NOTESAPI_LAYOUT(CDFIELD, 40);
NOTESAPI_OFFSET(CDFIELD, Header, 0);
NOTESAPI_OFFSET(CDFIELD, Flags, 4);
NOTESAPI_OFFSET(CDFIELD, DataType, 6);
NOTESAPI_OFFSET(CDFIELD, ListDelim, 8);
NOTESAPI_OFFSET(CDFIELD, NumberFormat, 10);
NOTESAPI_OFFSET(CDFIELD, TimeFormat, 14);
NOTESAPI_OFFSET(CDFIELD, FontID, 20);
NOTESAPI_OFFSET(CDFIELD, DVLength, 24);
NOTESAPI_OFFSET(CDFIELD, ITLength, 26);
NOTESAPI_OFFSET(CDFIELD, TabOrder, 28);
NOTESAPI_OFFSET(CDFIELD, IVLength, 30);
NOTESAPI_OFFSET(CDFIELD, NameLength, 32);
NOTESAPI_OFFSET(CDFIELD, DescLength, 34);
NOTESAPI_OFFSET(CDFIELD, TextValueLength, 36);

/* The hint text shown in an empty field; the text follows. */
typedef struct {
  WSIG Header;
  WORD HintTextLength;
  WORD Flags;
  DWORD Flags2;
  DWORD Reserved;
} CDFIELDHINT;
NOTESAPI_LAYOUT(CDFIELDHINT, 16);
NOTESAPI_OFFSET(CDFIELDHINT, Header, 0);
NOTESAPI_OFFSET(CDFIELDHINT, HintTextLength, 4);
NOTESAPI_OFFSET(CDFIELDHINT, Flags, 6);
NOTESAPI_OFFSET(CDFIELDHINT, Flags2, 8);
NOTESAPI_OFFSET(CDFIELDHINT, Reserved, 12);

typedef struct {
  WSIG Header;
  DWORD Flags1;
  DWORD Flags2;
  WORD EntryHelper;
  WORD EntryDBNameLen;
  WORD EntryViewNameLen;
  WORD EntryColumnNumber;
} CDEXTFIELD;
NOTESAPI_LAYOUT(CDEXTFIELD, 20);
NOTESAPI_OFFSET(CDEXTFIELD, Header, 0);
NOTESAPI_OFFSET(CDEXTFIELD, Flags1, 4);
NOTESAPI_OFFSET(CDEXTFIELD, Flags2, 8);
NOTESAPI_OFFSET(CDEXTFIELD, EntryHelper, 12);
NOTESAPI_OFFSET(CDEXTFIELD, EntryDBNameLen, 14);
NOTESAPI_OFFSET(CDEXTFIELD, EntryViewNameLen, 16);
NOTESAPI_OFFSET(CDEXTFIELD, EntryColumnNumber, 18);

/* A field's number, currency and date-time display preferences and its sizing; the
 * symbols follow with the lengths given here. */
typedef struct {
  WSIG Header;
  BYTE NumberSymbolPref;
  BYTE NumberSymbolFlags;
  DWORD DecimalSymbolLength;
  DWORD GroupSymbolLength;
  DWORD NegativeSymbolLength;
  WORD GroupSize;
  WORD VerticalSpacing;
  WORD HorizontalSpacing;
  WORD Reserved1;
  WORD Reserved2;
  BYTE CurrencyPref;
  BYTE CurrencyType;
  DWORD CurrencyFlags;
  DWORD CurrencySymbolLength;
  DWORD CurrencyCountry;
  WORD ThumbnailWidth;
  WORD ThumbnailHeight;
  WORD ThumbnailNameLength;
  WORD Reserved3;
  DWORD DateTimePref;
  DWORD DateTimeFlags;
  DWORD DateTimeFlags2;
  BYTE DayOfWeekFormat;
  BYTE YearFormat;
  BYTE MonthFormat;
  BYTE DayFormat;
  BYTE DateSeparator1Length;
  BYTE DateSeparator2Length;
  BYTE DateSeparator3Length;
  BYTE TimeSeparatorLength;
  BYTE DateShowFormat;
  BYTE DateShowSpecial;
  BYTE TimeShowFormat;
  BYTE Reserved4;
  DWORD Flags;
  BYTE InputDirection;
  BYTE InputOptions;
  WORD FieldWidth;
  WORD ProportionalWidth;
  WORD Reserved5;
} CDEXT2FIELD;
NOTESAPI_LAYOUT(CDEXT2FIELD, 88);
NOTESAPI_OFFSET(CDEXT2FIELD, Header, 0);
NOTESAPI_OFFSET(CDEXT2FIELD, NumberSymbolPref, 4);
NOTESAPI_OFFSET(CDEXT2FIELD, NumberSymbolFlags, 5);
NOTESAPI_OFFSET(CDEXT2FIELD, DecimalSymbolLength, 8);
NOTESAPI_OFFSET(CDEXT2FIELD, GroupSymbolLength, 12);
NOTESAPI_OFFSET(CDEXT2FIELD, NegativeSymbolLength, 16);
NOTESAPI_OFFSET(CDEXT2FIELD, GroupSize, 20);
NOTESAPI_OFFSET(CDEXT2FIELD, VerticalSpacing, 22);
NOTESAPI_OFFSET(CDEXT2FIELD, HorizontalSpacing, 24);
NOTESAPI_OFFSET(CDEXT2FIELD, Reserved1, 26);
NOTESAPI_OFFSET(CDEXT2FIELD, Reserved2, 28);
NOTESAPI_OFFSET(CDEXT2FIELD, CurrencyPref, 30);
NOTESAPI_OFFSET(CDEXT2FIELD, CurrencyType, 31);
NOTESAPI_OFFSET(CDEXT2FIELD, CurrencyFlags, 32);
NOTESAPI_OFFSET(CDEXT2FIELD, CurrencySymbolLength, 36);
NOTESAPI_OFFSET(CDEXT2FIELD, CurrencyCountry, 40);
NOTESAPI_OFFSET(CDEXT2FIELD, ThumbnailWidth, 44);
NOTESAPI_OFFSET(CDEXT2FIELD, ThumbnailHeight, 46);
NOTESAPI_OFFSET(CDEXT2FIELD, ThumbnailNameLength, 48);
NOTESAPI_OFFSET(CDEXT2FIELD, Reserved3, 50);
NOTESAPI_OFFSET(CDEXT2FIELD, DateTimePref, 52);
NOTESAPI_OFFSET(CDEXT2FIELD, DateTimeFlags, 56);
NOTESAPI_OFFSET(CDEXT2FIELD, DateTimeFlags2, 60);
NOTESAPI_OFFSET(CDEXT2FIELD, DayOfWeekFormat, 64);
NOTESAPI_OFFSET(CDEXT2FIELD, YearFormat, 65);
NOTESAPI_OFFSET(CDEXT2FIELD, MonthFormat, 66);
NOTESAPI_OFFSET(CDEXT2FIELD, DayFormat, 67);
NOTESAPI_OFFSET(CDEXT2FIELD, DateSeparator1Length, 68);
NOTESAPI_OFFSET(CDEXT2FIELD, DateSeparator2Length, 69);
NOTESAPI_OFFSET(CDEXT2FIELD, DateSeparator3Length, 70);
NOTESAPI_OFFSET(CDEXT2FIELD, TimeSeparatorLength, 71);
NOTESAPI_OFFSET(CDEXT2FIELD, DateShowFormat, 72);
NOTESAPI_OFFSET(CDEXT2FIELD, DateShowSpecial, 73);
NOTESAPI_OFFSET(CDEXT2FIELD, TimeShowFormat, 74);
NOTESAPI_OFFSET(CDEXT2FIELD, Reserved4, 75);
NOTESAPI_OFFSET(CDEXT2FIELD, Flags, 76);
NOTESAPI_OFFSET(CDEXT2FIELD, InputDirection, 80);
NOTESAPI_OFFSET(CDEXT2FIELD, InputOptions, 81);
NOTESAPI_OFFSET(CDEXT2FIELD, FieldWidth, 82);
NOTESAPI_OFFSET(CDEXT2FIELD, ProportionalWidth, 84);
NOTESAPI_OFFSET(CDEXT2FIELD, Reserved5, 86);

typedef struct {
  BSIG Header;
  WORD FlagCount;
  DWORD Flags;
  DWORD Reserved;
} CDDATAFLAGS;
NOTESAPI_LAYOUT(CDDATAFLAGS, 12);
NOTESAPI_OFFSET(CDDATAFLAGS, Header, 0);
NOTESAPI_OFFSET(CDDATAFLAGS, FlagCount, 2);
NOTESAPI_OFFSET(CDDATAFLAGS, Flags, 4);
NOTESAPI_OFFSET(CDDATAFLAGS, Reserved, 8);

/* A keyword field shown as check boxes or radio buttons; the on and off texts follow. */
typedef struct {
  WSIG Header;
  FONTID FontID;
  WORD OnLength;
  WORD OffLength;
} CDKEYWORD;
NOTESAPI_LAYOUT(CDKEYWORD, 12);
NOTESAPI_OFFSET(CDKEYWORD, Header, 0);
NOTESAPI_OFFSET(CDKEYWORD, FontID, 4);
NOTESAPI_OFFSET(CDKEYWORD, OnLength, 8);
NOTESAPI_OFFSET(CDKEYWORD, OffLength, 10);

/* A native control standing in for a field (list box, combo box, ...). */
typedef struct {
  WSIG Header;
  DWORD ControlStyle;
  WORD Flags;
  WORD Width;
  WORD Height;
  WORD Version;
  WORD ControlType;
  WORD MaxChars;
  WORD MaxLines;
  WORD Percentage;
  DWORD Reserved[3];
} CDEMBEDDEDCTL;
NOTESAPI_LAYOUT(CDEMBEDDEDCTL, 36);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, Header, 0);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, ControlStyle, 4);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, Flags, 8);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, Width, 10);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, Height, 12);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, Version, 14);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, ControlType, 16);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, MaxChars, 18);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, MaxLines, 20);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, Percentage, 22);
NOTESAPI_OFFSET(CDEMBEDDEDCTL, Reserved, 24);

/* A file held in rich text: its extension follows, its bytes come in SegCount
 * CDFILESEGMENTs. */
typedef struct {
  LSIG Header;
  WORD FileExtLen;
  DWORD FileDataSize;
  DWORD SegCount;
  DWORD Flags;
  DWORD Reserved;
} CDFILEHEADER;
NOTESAPI_LAYOUT(CDFILEHEADER, 28);
NOTESAPI_OFFSET(CDFILEHEADER, Header, 0);
NOTESAPI_OFFSET(CDFILEHEADER, FileExtLen, 8);
NOTESAPI_OFFSET(CDFILEHEADER, FileDataSize, 12);
NOTESAPI_OFFSET(CDFILEHEADER, SegCount, 16);
NOTESAPI_OFFSET(CDFILEHEADER, Flags, 20);
NOTESAPI_OFFSET(CDFILEHEADER, Reserved, 24);

/* DataSize bytes of the file follow, padded to SegSize. */
typedef struct {
  LSIG Header;
  WORD DataSize;
  WORD SegSize;
  DWORD Flags;
  DWORD Reserved;
} CDFILESEGMENT;
NOTESAPI_LAYOUT(CDFILESEGMENT, 20);
NOTESAPI_OFFSET(CDFILESEGMENT, Header, 0);
NOTESAPI_OFFSET(CDFILESEGMENT, DataSize, 8);
NOTESAPI_OFFSET(CDFILESEGMENT, SegSize, 10);
NOTESAPI_OFFSET(CDFILESEGMENT, Flags, 12);
NOTESAPI_OFFSET(CDFILESEGMENT, Reserved, 16);

/* An image held in rich text; its bytes come in SegCount CDIMAGESEGMENTs. */
typedef struct {
  LSIG Header;
  WORD ImageType;
  WORD Width;
  WORD Height;
  DWORD ImageDataSize;
  DWORD SegCount;
  DWORD Flags;
  DWORD Reserved;
} CDIMAGEHEADER;
NOTESAPI_LAYOUT(CDIMAGEHEADER, 32);
NOTESAPI_OFFSET(CDIMAGEHEADER, Header, 0);
NOTESAPI_OFFSET(CDIMAGEHEADER, ImageType, 8);
NOTESAPI_OFFSET(CDIMAGEHEADER, Width, 10);
NOTESAPI_OFFSET(CDIMAGEHEADER, Height, 12);
NOTESAPI_OFFSET(CDIMAGEHEADER, ImageDataSize, 16);
NOTESAPI_OFFSET(CDIMAGEHEADER, SegCount, 20);
NOTESAPI_OFFSET(CDIMAGEHEADER, Flags, 24);
NOTESAPI_OFFSET(CDIMAGEHEADER, Reserved, 28);

typedef struct {
  LSIG Header;
  WORD DataSize;
  WORD SegSize;
} CDIMAGESEGMENT;
NOTESAPI_LAYOUT(CDIMAGESEGMENT, 12);
NOTESAPI_OFFSET(CDIMAGESEGMENT, Header, 0);
NOTESAPI_OFFSET(CDIMAGESEGMENT, DataSize, 8);
NOTESAPI_OFFSET(CDIMAGESEGMENT, SegSize, 10);

/* A collapsible section's title bar. */
typedef struct {
  WSIG Header;
  DWORD Flags;
  FONTID FontID;
} CDBAR;
NOTESAPI_LAYOUT(CDBAR, 12);
NOTESAPI_OFFSET(CDBAR, Header, 0);
NOTESAPI_OFFSET(CDBAR, Flags, 4);
NOTESAPI_OFFSET(CDBAR, FontID, 8);

/* An action of an action bar; its title and formula or script follow. */
typedef struct {
  LSIG Header;
  WORD Type;
  WORD IconIndex;
  DWORD Flags;
  WORD TitleLength;
  WORD FormulaLength;
  DWORD ShareID;
} CDACTION;
NOTESAPI_LAYOUT(CDACTION, 24);
NOTESAPI_OFFSET(CDACTION, Header, 0);
NOTESAPI_OFFSET(CDACTION, Type, 8);
NOTESAPI_OFFSET(CDACTION, IconIndex, 10);
NOTESAPI_OFFSET(CDACTION, Flags, 12);
NOTESAPI_OFFSET(CDACTION, TitleLength, 16);
NOTESAPI_OFFSET(CDACTION, FormulaLength, 18);
NOTESAPI_OFFSET(CDACTION, ShareID, 20);

/* How an action's button looks; its label and target frame follow. */
typedef struct {
  WSIG Header;
  DWORD Flags;
  WORD BackgroundColor;
  WORD TextColor;
  WORD ButtonWidth;
  WORD ButtonHeight;
  WORD LabelLength;
  WORD TargetFrameLength;
  DWORD Reserved[2];
} CDACTIONEXT;
NOTESAPI_LAYOUT(CDACTIONEXT, 28);
NOTESAPI_OFFSET(CDACTIONEXT, Header, 0);
NOTESAPI_OFFSET(CDACTIONEXT, Flags, 4);
NOTESAPI_OFFSET(CDACTIONEXT, BackgroundColor, 8);
NOTESAPI_OFFSET(CDACTIONEXT, TextColor, 10);
NOTESAPI_OFFSET(CDACTIONEXT, ButtonWidth, 12);
NOTESAPI_OFFSET(CDACTIONEXT, ButtonHeight, 14);
NOTESAPI_OFFSET(CDACTIONEXT, LabelLength, 16);
NOTESAPI_OFFSET(CDACTIONEXT, TargetFrameLength, 18);
NOTESAPI_OFFSET(CDACTIONEXT, Reserved, 20);

/* Code run on an event of a form element; the code follows. */
typedef struct {
  WSIG Header;
  DWORD Flags;
  WORD EventType;
  WORD ActionType;
  DWORD ActionLength;
  WORD SignatureLength;
  BYTE Reserved[14];
} CDEVENT;
NOTESAPI_LAYOUT(CDEVENT, 32);
NOTESAPI_OFFSET(CDEVENT, Header, 0);
NOTESAPI_OFFSET(CDEVENT, Flags, 4);
NOTESAPI_OFFSET(CDEVENT, EventType, 8);
NOTESAPI_OFFSET(CDEVENT, ActionType, 10);
NOTESAPI_OFFSET(CDEVENT, ActionLength, 12);
NOTESAPI_OFFSET(CDEVENT, SignatureLength, 16);
NOTESAPI_OFFSET(CDEVENT, Reserved, 18);

/* One piece of a large value split over records; Length bytes follow. 18 bytes with
 * nothing wider than a WORD, so no padding. */
typedef struct {
  WSIG Header;
  WORD OwnerSig;
  WORD Length;
  WORD BlobMax;
  BYTE Reserved[8];
} CDBLOBPART;
NOTESAPI_LAYOUT(CDBLOBPART, 18);
NOTESAPI_OFFSET(CDBLOBPART, Header, 0);
NOTESAPI_OFFSET(CDBLOBPART, OwnerSig, 4);
NOTESAPI_OFFSET(CDBLOBPART, Length, 6);
NOTESAPI_OFFSET(CDBLOBPART, BlobMax, 8);
NOTESAPI_OFFSET(CDBLOBPART, Reserved, 10);

#endif
