/* Agents: design notes of class NOTE_CLASS_FILTER that hold a script in the stand-in's
 * command language (docs/standin.md, "Agents"). An agent is opened into a handle, given
 * a run context (document, time limit, where its output goes) and run on the calling
 * thread. Agent and run-context handles are pointer-sized: every one has bits above 31
 * set, so a caller that cuts them to 32 bits hands back an invalid handle. */
#ifndef NOTESAPI_AGENTS_H
#define NOTESAPI_AGENTS_H

#include "types.h"

typedef struct notesapi_agent *HAGENT;
typedef struct notesapi_agent_context *HAGENTCTX;

/* Where a run's output goes (AgentRedirectStdout). Without a call it is dropped. */
#define AGENT_REDIR_NONE 0   /* dropped */
#define AGENT_REDIR_LOG 1    /* one line of the captured log per output line */
#define AGENT_REDIR_MEMORY 2 /* a memory block owned by the run context */

/* The note items an agent is made of (the stand-in's own names). */
#define AGENT_ITEM_TITLE "$Title"         /* text: the agent's name */
#define AGENT_ITEM_SCRIPT "$AgentScript"  /* text or text list: the commands, one a line */
#define AGENT_ITEM_ENABLED "$AgentEnabled" /* text "0" or number 0: disabled; else enabled */

/* Opens the agent note `noteID` of the database: ERR_NOTE_NOT_FOUND when missing,
 * ERR_NOTE_DELETED (549) for a deletion stub, ERR_NOT_AN_AGENT for another class. The
 * handle holds the agent as it was when opened. */
NOTESAPI STATUS AgentOpen(DHANDLE hDB, NOTEID noteID, HAGENT *rethAgent);
NOTESAPI void AgentClose(HAGENT hAgent);
/* Turns the agent's note into a deletion stub; the handle stays open until AgentClose,
 * but the agent no longer runs (ERR_NOTE_DELETED). */
NOTESAPI STATUS AgentDelete(HAGENT hAgent);
NOTESAPI BOOL AgentIsEnabled(HAGENT hAgent);

/* A run context for the agent; pReserved and dwFlags are recorded and not used. */
NOTESAPI STATUS AgentCreateRunContext(HAGENT hAgent, void *pReserved, DWORD dwFlags,
                                      HAGENTCTX *rethContext);
/* Releases the context and its output buffer. */
NOTESAPI void AgentDestroyRunContext(HAGENTCTX hContext);
/* The open note that the script's `set` command writes to (0: none). */
NOTESAPI STATUS AgentSetDocumentContext(HAGENTCTX hContext, DHANDLE hNote);
/* Seconds a run may take (0: no limit); a run that goes past it answers
 * ERR_AGENT_TIMEOUT. */
NOTESAPI STATUS AgentSetTimeExecutionLimit(HAGENTCTX hContext, DWORD timeLimit);
/* One of AGENT_REDIR_*; another value answers ERR_INVALID_ARGUMENT. */
NOTESAPI STATUS AgentRedirectStdout(HAGENTCTX hContext, WORD redirType);

/* Runs the agent's script in the context. hSelection is an ID table (0: none) that the
 * `selection` command prints; dwCtrlFlags are recorded and not used. A disabled agent
 * answers ERR_AGENT_DISABLED, a deleted one ERR_NOTE_DELETED, a script line that cannot
 * run ERR_AGENT_SCRIPT (nothing runs), a run past its limit ERR_AGENT_TIMEOUT; `fail`
 * answers its own status. Output written before a failure is kept. */
NOTESAPI STATUS AgentRun(HAGENT hAgent, HAGENTCTX hContext, DHANDLE hSelection,
                         DWORD dwCtrlFlags);

/* The memory handle and size of the last run's output when it went to memory and was not
 * empty. Otherwise nothing is written to either slot. The block belongs to the context:
 * it is freed by the next run and by AgentDestroyRunContext. */
NOTESAPI void AgentQueryStdoutBuffer(HAGENTCTX hContext, DHANDLE *retHdl, DWORD *retSize);

#endif
