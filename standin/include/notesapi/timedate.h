/* Time and date: constants, comparison and arithmetic on TIMEDATE, the current time and
 * zone. A TIMEDATE holds hundredths of a second since midnight GMT in Innards[0] and the
 * Julian day (proleptic Gregorian) in the low 24 bits of Innards[1], with the zone byte
 * above it; either part may be a wildcard (ALLDAY for the time, ANYDAY for the date). */
#ifndef NOTESAPI_TIMEDATE_H
#define NOTESAPI_TIMEDATE_H

#include "structs.h"
#include "types.h"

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

/* Status codes of this family. */
#define ERR_TIME_INVALID ((STATUS)0x3E90) /* a wildcard or impossible value where a time is needed */
#define ERR_TIME_RANGE ((STATUS)0x3E91)   /* the result lies outside the representable range */
#define ERR_TIME_TEXT ((STATUS)0x3E92)    /* the text is not a time in the expected format */
#define ERR_TEXT_BUFFER_TOO_SMALL ((STATUS)0x3E93) /* the whole text does not fit the buffer */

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

/* The current time, with the zone byte of the local zone (setting StandinTimeZone). */
NOTESAPI void OSCurrentTIMEDATE(TIMEDATE *retTimeDate);

/* The local zone now: *retZone as TIME.zone counts it (hours west of GMT, plus 100 per
 * quarter hour), *retDST 1 while daylight saving time is in effect, else 0. Null
 * pointers are skipped. */
NOTESAPI void OSCurrentTimeZone(int *retZone, int *retDST);

#endif
