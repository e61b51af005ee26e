/* Formulas, compute and search: compile a formula of the stand-in's own formula language
 * into a memory object, read it back, evaluate it against notes, and select notes with it.
 * The language and the object's layout are described in docs/standin.md. */
#ifndef NOTESAPI_FORMULA_H
#define NOTESAPI_FORMULA_H

#include "callbacks.h"
#include "errors.h"
#include "structs.h"

/* A running evaluation of one compiled formula. Pointer-sized: every handle has bits above
 * 32 set, so a caller that keeps only 32 bits of it holds an invalid handle. */
typedef struct COMPUTE_CONTEXT *HCOMPUTE;

/* Its status codes (ERR_FORMULA_...) are in errors.h. */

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
