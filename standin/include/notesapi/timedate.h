/* Time and date: constants, comparison and arithmetic on TIMEDATE, the current time and
 * zone. A TIMEDATE holds hundredths of a second since midnight GMT in Innards[0] and the
 * Julian day (proleptic Gregorian) in the low 24 bits of Innards[1], with the zone byte
 * above it; either part may be a wildcard (ALLDAY for the time, ANYDAY for the date). */
#ifndef NOTESAPI_TIMEDATE_H
#define NOTESAPI_TIMEDATE_H

#include "errors.h"
#include "structs.h"
#include "types.h"
#include "viewfmt.h"

/* Wildcard parts: a TIMEDATE with Innards[0] == ALLDAY is a date without a time, one
 * with Innards[1] == ANYDAY a time without a date. */
#define ALLDAY 0xFFFFFFFFu
#define ANYDAY 0xFFFFFFFFu

/* TimeConstant types. MINIMUM is all zero (Julian day 0, midnight GMT); MAXIMUM the last
 * hundredth of Julian day 0xFFFFFF, GMT; WILDCARD has both parts wildcards and matches
 * every value in TimeDateCompare. */
#define TIMEDATE_MINIMUM 0
#define TIMEDATE_MAXIMUM 1
#define TIMEDATE_WILDCARD 2

/* Status codes of this family: ERR_TIME_* and ERR_TEXT_BUFFER_TOO_SMALL in errors.h. */

/* TFMT fields: which date and time parts a text has, whether it names its zone, and
 * which parts it has at all. Texts are ISO-like and ASCII: "2025-03-30 14:05:09",
 * "14:05:09.25", " GMT+05:30" for a zone. */
#define TDFMT_FULL 0     /* 2025-03-30 */
#define TDFMT_CPARTIAL 1 /* 03-30 in the current local year, else 2025-03-30 */
#define TDFMT_PARTIAL 2  /* 03-30; read in the current local year */
#define TDFMT_DPARTIAL 3 /* 2025-03; read as the first of the month */
#define TTFMT_FULL 0     /* 14:05:09 */
#define TTFMT_PARTIAL 1  /* 14:05 */
#define TTFMT_HOUR 2     /* 14 */
#define TTFMT_FULL_MAX 3 /* 14:05:09.25 */
#define TZFMT_NEVER 0     /* no zone */
#define TZFMT_SOMETIMES 1 /* the zone when the value was made in another zone */
#define TZFMT_ALWAYS 2
#define TSFMT_DATE 0
#define TSFMT_TIME 1
#define TSFMT_DATETIME 2

/* Writes the constant `type` into *td; an unknown type leaves it untouched. */
NOTESAPI void TimeConstant(WORD type, TIMEDATE *td);

/* -1, 0 or 1 as *t1 is before, equal to or after *t2. The zone bits do not count; a
 * wildcard part (ANYDAY, ALLDAY) equals any value of that part. */
NOTESAPI int TimeDateCompare(const TIMEDATE *t1, const TIMEDATE *t2);

/* *t1 - *t2 in whole seconds (truncated toward zero), clamped to the LONG range. A part
 * that is a wildcard in either value does not count. */
NOTESAPI LONG TimeDateDifference(const TIMEDATE *t1, const TIMEDATE *t2);

/* Adds `interval` hundredths of a second (negative: subtracts), carrying across days
 * and years; the zone byte is kept. ERR_TIME_INVALID for a value with a wildcard part,
 * ERR_TIME_RANGE for a result outside Julian days 0..0xFFFFFF; either leaves *td as it
 * was. */
NOTESAPI STATUS TimeDateIncrement(TIMEDATE *td, LONG interval);

/* The Julian day of *td without its zone byte; ANYDAY for a value without a date. */
NOTESAPI DWORD TimeExtractDate(const TIMEDATE *td);

/* TIME: the GM value taken apart in a zone. `zone` is the standard offset in hours west of
 * GMT plus 100 per quarter hour (New York 5, Berlin -1, Kolkata -205, St. John's 203);
 * `dst` is 1 while daylight saving time is in effect, which adds the local zone's
 * daylight saving amount (one hour nearly everywhere); `weekday` is 1 (Sunday) to 7.
 * Each answers FALSE on success and TRUE when the value cannot be converted (a wildcard
 * part, a year outside 1..9999, an impossible field or zone), leaving *time untouched.
 *
 * TimeGMToLocal: the fields, zone and dst of GM in the local zone (StandinTimeZone).
 * TimeGMToLocalZone: the fields of GM in the zone and dst the caller put in *time.
 * TimeLocalToGM: GM from the fields, zone and dst, with the zone byte they give; the
 * dst flag decides a wall time that a change to or from daylight saving time skips or
 * repeats. Only GM is written. */
NOTESAPI BOOL TimeGMToLocal(TIME *time);
NOTESAPI BOOL TimeGMToLocalZone(TIME *time);
NOTESAPI BOOL TimeLocalToGM(TIME *time);

/* Text <-> TIMEDATE by a TFMT (null: date and time, TDFMT_FULL, TTFMT_FULL,
 * TZFMT_SOMETIMES), through ICU's formatter and its strict parser. A full value is
 * shown in the local zone; a date-only or time-only value as it is stored; the wildcard
 * as the empty text. The international format must be null (the library has no
 * international settings of its own: ERR_NOT_IMPLEMENTED otherwise).
 *
 * ConvertTIMEDATEToText writes the text, and a terminator when there is room, into
 * retText; the text must fit bufferLength whole (ERR_TEXT_BUFFER_TOO_SMALL, nothing
 * written). *retLength (when given) receives its length.
 *
 * ConvertTextToTIMEDATE reads at most maxLength bytes at *ppText (less up to a zero
 * byte; no terminator needed), skipping leading blanks, and moves *ppText past what it
 * used. A local wall time that occurs twice is its first occurrence; one that a change to
 * daylight saving time skips is read with the offset before the change. A text that does
 * not match, or an impossible date, answers ERR_TIME_TEXT and moves nothing. */
NOTESAPI STATUS ConvertTIMEDATEToText(const void *intlFormat, const TFMT *textFormat,
                                      const TIMEDATE *td, char *retText, WORD bufferLength,
                                      WORD *retLength);
NOTESAPI STATUS ConvertTextToTIMEDATE(const void *intlFormat, const TFMT *textFormat,
                                      char **ppText, WORD maxLength, TIMEDATE *retTD);

/* The current time, with the zone byte of the local zone (setting StandinTimeZone). */
NOTESAPI void OSCurrentTIMEDATE(TIMEDATE *retTimeDate);

/* The local zone now: *retZone as TIME.zone counts it (hours west of GMT, plus 100 per
 * quarter hour), *retDST 1 while daylight saving time is in effect, else 0. Null
 * pointers are skipped. */
NOTESAPI void OSCurrentTimeZone(int *retZone, int *retDST);

#endif
