/* Formulas, compute and search: compile a formula of the stand-in's own formula language
 * into a memory object, read it back, evaluate it against notes, and select notes with it.
 * The language and the object's layout are described in docs/standin.md. */
#ifndef NOTESAPI_FORMULA_H
#define NOTESAPI_FORMULA_H

#include "callbacks.h"
#include "structs.h"

/* A running evaluation of one compiled formula. Pointer-sized: every handle has bits above
 * 32 set, so a caller that keeps only 32 bits of it holds an invalid handle. */
typedef struct COMPUTE_CONTEXT *HCOMPUTE;

/* NSFFormulaCompile answers ERR_FORMULA_COMPILE with one of the compile errors below in
 * *retCompileError and the error's place in the text: line and column from 1, offset from
 * 0, and length, all in LMBCS bytes. */
#define ERR_FORMULA_COMPILE ((STATUS)0x3E60)          /* the formula does not compile */
#define ERR_FORMULA_SYNTAX ((STATUS)0x3E61)           /* a symbol that cannot stand there */
#define ERR_FORMULA_INCOMPLETE ((STATUS)0x3E62)       /* the text ends inside a statement */
#define ERR_FORMULA_UNTERMINATED ((STATUS)0x3E63)     /* a text constant without its closing quote */
#define ERR_FORMULA_BAD_CHARACTER ((STATUS)0x3E64)    /* a character the language does not use */
#define ERR_FORMULA_UNKNOWN_FUNCTION ((STATUS)0x3E65) /* an @function the language lacks */
#define ERR_FORMULA_ARGUMENT_COUNT ((STATUS)0x3E66)   /* too many or too few arguments */
#define ERR_FORMULA_NAME_EXPECTED ((STATUS)0x3E67)    /* a field name must stand here */
#define ERR_FORMULA_EMPTY ((STATUS)0x3E68)            /* no statement at all */
#define ERR_FORMULA_TOO_LARGE ((STATUS)0x3E69)        /* the compiled formula exceeds 65535 bytes */
#define ERR_FORMULA_NAME_TOO_LONG ((STATUS)0x3E6A)    /* a field or variable name over 255 bytes */
#define ERR_FORMULA_BAD_NUMBER ((STATUS)0x3E6B)       /* a number constant out of range */
#define ERR_FORMULA_TOO_DEEP ((STATUS)0x3E6C)         /* expressions nested over 200 levels */

/* Other answers of the formula, compute and search functions. */
#define ERR_FORMULA_INVALID ((STATUS)0x3E70)          /* the address or handle holds no compiled formula */
#define ERR_FORMULA_LOCKED ((STATUS)0x3E71)           /* a locked formula cannot be changed */
#define ERR_FORMULA_TYPE ((STATUS)0x3E72)             /* a value of the wrong type for its operator */
#define ERR_FORMULA_DIVIDE_BY_ZERO ((STATUS)0x3E73)
#define ERR_FORMULA_RESULT_TOO_LARGE ((STATUS)0x3E74) /* a result of more than 65535 bytes */

/* A compiled formula (what OSLockObject gives for a formula handle) starts with this
 * header; the source text, the formula's name and its summary names follow, in that
 * order. Each summary name is a WORD length followed by its bytes. */
#define FORMULA_MAGIC 0x314D5246u /* "FRM1" */
#define FORMULA_HAS_SELECT 0x0001 /* flags: the formula has a SELECT statement */
typedef struct {
  DWORD Magic;
  WORD Size; /* the whole formula, header included */
  WORD Flags;
  WORD SourceLength;
  WORD NameLength;
  WORD SummaryCount;
  WORD SummaryLength;
} FORMULA_HEADER;

/* Values the formula functions hand out (results, summary values) start with their type
 * word as items do. A number list is TYPE_NUMBER_RANGE and a time list TYPE_TIME_RANGE:
 * a WORD count, a WORD 0, then the count NUMBERs or TIMEDATEs. */
#define FORMULA_LIST_HEADER 4

/* Search flags. */
#define SEARCH_SUMMARY 0x0002         /* hand the routine each match's summary buffer */
#define SEARCH_NOTIFYDELETIONS 0x0040 /* report deletion stubs too */

/* NSFSearchExtended3 filter flags: without this bit the search visits only the notes in
 * the filter table; with it only the notes not in it. */
#define SEARCH_FILTER_EXCLUDE 0x0001

/* SEARCH_MATCH.SERetFlags. */
#define SE_FMATCH 0x01     /* the note matches the formula */
#define SE_FTRUNCATED 0x02 /* the summary buffer left out items to stay within 65535 bytes */
#define SE_FSTUB 0x04      /* a deletion stub (only with SEARCH_NOTIFYDELETIONS) */

/* ---- Formulas ---- */
NOTESAPI STATUS NSFFormulaCompile(const char *formulaName, WORD formulaNameLength,
                                  const char *formulaText, WORD formulaTextLength,
                                  DHANDLE *rethFormula, WORD *retFormulaLength,
                                  WORD *retCompileError, WORD *retCompileErrorLine,
                                  WORD *retCompileErrorColumn, WORD *retCompileErrorOffset,
                                  WORD *retCompileErrorLength);
/* A new memory handle with the formula's text (the caller frees it with OSMemFree) and the
 * text's length; the text is not terminated within that length. */
NOTESAPI STATUS NSFFormulaDecompile(const char *formula, BOOL selectionFormula,
                                    DHANDLE *rethFormulaText, WORD *retFormulaTextLength);
NOTESAPI STATUS NSFFormulaMerge(DHANDLE hSrcFormula, DHANDLE hDestFormula);
NOTESAPI STATUS NSFFormulaSummaryItem(DHANDLE hFormula, const char *itemName,
                                      WORD itemNameLength);
NOTESAPI STATUS NSFFormulaGetSize(DHANDLE hFormula, WORD *retFormulaLength);

/* ---- Compute ---- */
NOTESAPI STATUS NSFComputeStart(WORD flags, const void *formula, HCOMPUTE *rethCompute);
NOTESAPI STATUS NSFComputeStop(HCOMPUTE hCompute);
/* hNote may be NULLHANDLE (no fields). The result is a new memory handle of the caller's. */
NOTESAPI STATUS NSFComputeEvaluate(HCOMPUTE hCompute, DHANDLE hNote, DHANDLE *rethResult,
                                   WORD *retResultLength, BOOL *retNoteMatchesFormula,
                                   BOOL *retNoteShouldBeDeleted, BOOL *retNoteModified);

/* ---- Search ----
 * The routine receives each note found, with a SEARCH_MATCH and (with SEARCH_SUMMARY) a
 * summary buffer, both valid only during that call. A formula handle of 0 selects every
 * note. A null `since` means from the beginning; retUntil, when given, receives the time
 * to pass as `since` next. */
NOTESAPI STATUS NSFSearch(DHANDLE hDB, DHANDLE hFormula, const char *viewTitle, WORD searchFlags,
                          WORD noteClassMask, TIMEDATE *since, NSFSEARCHPROC routine,
                          void *context, TIMEDATE *retUntil);
NOTESAPI STATUS NSFSearchWithUserNameList(DHANDLE hDB, DHANDLE hFormula, const char *viewTitle,
                                          WORD searchFlags, WORD noteClassMask, TIMEDATE *since,
                                          NSFSEARCHPROC routine, void *context,
                                          TIMEDATE *retUntil, DHANDLE hNamesList);
NOTESAPI STATUS NSFSearchExtended3(DHANDLE hDB, DHANDLE hFormula, DHANDLE hFilter,
                                   DWORD filterFlags, const char *viewTitle, DWORD searchFlags,
                                   DWORD searchFlags1, DWORD searchFlags2, DWORD searchFlags3,
                                   DWORD searchFlags4, WORD noteClassMask, TIMEDATE *since,
                                   NSFSEARCHPROC routine, void *context, TIMEDATE *retUntil,
                                   DHANDLE hNamesList);

#endif
