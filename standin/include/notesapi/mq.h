/* Message queues: named queues of short messages shared by every thread of the process.
 * The change watcher puts database paths into one; Java reads them through the bridge. */
#ifndef NOTESAPI_MQ_H
#define NOTESAPI_MQ_H

#include "errors.h"

/* An open queue (bit 31 set, like every handle); 0 is none. */
typedef DWORD MQHANDLE;

/* MQGet option: wait for a message when the queue is empty (timeout in milliseconds,
 * 0 waiting without limit). Without it an empty queue answers ERR_QUEUE_EMPTY at once. */
#define MQ_WAIT_FOR_MSG 0x0001

/* Queue codes of this library's own choosing. */
#define ERR_QUEUE_NOT_FOUND ((STATUS)0x3E40) /* MQOpen: no queue of that name */
#define ERR_QUEUE_EMPTY ((STATUS)0x3E41)     /* MQGet without waiting: nothing queued */
#define ERR_QUEUE_TIMEOUT ((STATUS)0x3E42)   /* MQGet: no message within the time-out */
#define ERR_QUEUE_MSG_TOO_BIG ((STATUS)0x3E43) /* MQGet: the message exceeds the buffer */

/* Creates the queue `name` holding at most `quota` messages (0: up to 65535). A queue
 * lives as long as the process. ERR_QUEUE_EXISTS when the name is taken; options are
 * not used. */
NOTESAPI STATUS MQCreate(const char *name, WORD quota, DWORD options);

/* A new handle on the queue `name` (counted as "queue" until MQClose); options are not
 * used. ERR_QUEUE_NOT_FOUND for an unknown name. */
NOTESAPI STATUS MQOpen(const char *name, DWORD options, MQHANDLE *retQueue);

/* Gives the handle back. A reader waiting on it in MQGet wakes with ERR_QUEUE_CLOSED,
 * and so does every later use of the handle. */
NOTESAPI STATUS MQClose(MQHANDLE queue, DWORD options);

/* Queues a copy of `length` bytes (a null buffer only with length 0). Higher priorities
 * are taken first, equal ones in arrival order. ERR_QUEUE_FULL at the quota,
 * ERR_QUEUE_QUITTING once a quit message was put, ERR_QUEUE_CLOSED on a closed handle. */
NOTESAPI STATUS MQPut(MQHANDLE queue, WORD priority, const char *buffer, WORD length,
                      DWORD options);

/* Takes the first message into `buffer` and its length into *retLength (may be null).
 * Empty queue: ERR_QUEUE_EMPTY, or with MQ_WAIT_FOR_MSG a wait of up to `timeout` ms that
 * ends when a message arrives (ERR_QUEUE_TIMEOUT when none does). Quit pending and
 * nothing left: ERR_QUEUE_QUITTING. A message longer than `size` is taken off the queue
 * all the same (so that it cannot block every reader), nothing is written to `buffer`,
 * *retLength receives its full length and the answer is ERR_QUEUE_MSG_TOO_BIG. */
NOTESAPI STATUS MQGet(MQHANDLE queue, char *buffer, WORD size, DWORD options, DWORD timeout,
                      WORD *retLength);

/* Messages waiting; 0 for an invalid handle. */
NOTESAPI WORD MQGetCount(MQHANDLE queue);

/* Whether a quit message was put into the queue; FALSE for an invalid handle. */
NOTESAPI BOOL MQIsQuitPending(MQHANDLE queue);

/* Asks the queue's readers to stop: later puts answer ERR_QUEUE_QUITTING, waiting readers
 * wake, and readers get ERR_QUEUE_QUITTING once the queue is drained. */
NOTESAPI void MQPutQuitMsg(MQHANDLE queue);

#endif
