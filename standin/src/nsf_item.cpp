// Items of the notes in the in-memory document store.
#include <notesapi/nsf.h>

#include <cstring>

#include "standin.h"

using standin::Call;

STATUS NSFItemInfo(DHANDLE hNote, const char* name, WORD nameLength, BLOCKID* retbhItem,
                   WORD* retDataType, BLOCKID* retbhValue, DWORD* retValueLength) {
  Call call("NSFItemInfo");
  call.handle("hNote", hNote)
      .text("name", name, name ? nameLength : 0)
      .arg("nameLength", nameLength)
      .ptr("retbhItem", retbhItem)
      .ptr("retDataType", retDataType)
      .ptr("retbhValue", retbhValue)
      .ptr("retValueLength", retValueLength);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFItemInfoNext(DHANDLE hNote, BLOCKID nextItem, const char* name, WORD nameLength,
                       BLOCKID* retbhItem, WORD* retDataType, BLOCKID* retbhValue,
                       DWORD* retValueLength) {
  Call call("NSFItemInfoNext");
  call.handle("hNote", hNote)
      .handle("nextItem.pool", nextItem.pool)
      .arg("nextItem.block", nextItem.block)
      .text("name", name, name ? nameLength : 0)
      .arg("nameLength", nameLength)
      .ptr("retbhItem", retbhItem)
      .ptr("retDataType", retDataType)
      .ptr("retbhValue", retbhValue)
      .ptr("retValueLength", retValueLength);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

void NSFItemQueryEx(DHANDLE hNote, BLOCKID bhItem, char* retItemName, WORD itemNameBufferLength,
                    WORD* retItemNameLength, WORD* retItemFlags, WORD* retDataType,
                    BLOCKID* retbhValue, DWORD* retValueLength, BYTE* retSeqByte,
                    BYTE* retDupItemID) {
  Call call("NSFItemQueryEx");
  call.handle("hNote", hNote)
      .handle("bhItem.pool", bhItem.pool)
      .arg("bhItem.block", bhItem.block)
      .ptr("retItemName", retItemName)
      .arg("itemNameBufferLength", itemNameBufferLength)
      .ptr("retItemNameLength", retItemNameLength)
      .ptr("retItemFlags", retItemFlags)
      .ptr("retDataType", retDataType)
      .ptr("retbhValue", retbhValue)
      .ptr("retValueLength", retValueLength)
      .ptr("retSeqByte", retSeqByte)
      .ptr("retDupItemID", retDupItemID);
  if (call.begin()) return;
}

WORD NSFItemGetText(DHANDLE hNote, const char* itemName, char* retBuffer, WORD bufferLength) {
  Call call("NSFItemGetText");
  call.handle("hNote", hNote)
      .text("itemName", itemName)
      .ptr("retBuffer", retBuffer)
      .arg("bufferLength", bufferLength);
  if (call.begin()) return 0;
  return 0;
}

WORD NSFItemConvertToText(DHANDLE hNote, const char* itemName, char* retBuffer, WORD bufferLength,
                          char separator) {
  Call call("NSFItemConvertToText");
  call.handle("hNote", hNote)
      .text("itemName", itemName)
      .ptr("retBuffer", retBuffer)
      .arg("bufferLength", bufferLength)
      .arg("separator", static_cast<BYTE>(separator));
  if (call.begin()) return 0;
  return 0;
}

STATUS NSFItemSetText(DHANDLE hNote, const char* itemName, const char* text, WORD textLength) {
  Call call("NSFItemSetText");
  call.handle("hNote", hNote)
      .text("itemName", itemName)
      .text("text", text, text ? textLength : 0)
      .arg("textLength", textLength);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFItemSetTextSummary(DHANDLE hNote, const char* itemName, const char* text, WORD textLength,
                             BOOL summary) {
  Call call("NSFItemSetTextSummary");
  call.handle("hNote", hNote)
      .text("itemName", itemName)
      .text("text", text, text ? textLength : 0)
      .arg("textLength", textLength)
      .arg("summary", summary);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFItemSetTime(DHANDLE hNote, const char* itemName, const TIMEDATE* time) {
  Call call("NSFItemSetTime");
  call.handle("hNote", hNote).text("itemName", itemName).ptr("time", time);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFItemSetNumber(DHANDLE hNote, const char* itemName, const NUMBER* number) {
  Call call("NSFItemSetNumber");
  call.handle("hNote", hNote).text("itemName", itemName).ptr("number", number);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFItemAppend(DHANDLE hNote, WORD itemFlags, const char* name, WORD nameLength,
                     WORD dataType, const void* value, DWORD valueLength) {
  Call call("NSFItemAppend");
  call.handle("hNote", hNote)
      .arg("itemFlags", itemFlags)
      .text("name", name, name ? nameLength : 0)
      .arg("nameLength", nameLength)
      .arg("dataType", dataType)
      .ptr("value", value)
      .arg("valueLength", valueLength);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFItemAppendByBLOCKID(DHANDLE hNote, WORD itemFlags, const char* name, WORD nameLength,
                              BLOCKID bhValue, DWORD valueLength, BLOCKID* retbhItem) {
  Call call("NSFItemAppendByBLOCKID");
  call.handle("hNote", hNote)
      .arg("itemFlags", itemFlags)
      .text("name", name, name ? nameLength : 0)
      .arg("nameLength", nameLength)
      .handle("bhValue.pool", bhValue.pool)
      .arg("bhValue.block", bhValue.block)
      .arg("valueLength", valueLength)
      .ptr("retbhItem", retbhItem);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFItemDelete(DHANDLE hNote, const char* name, WORD nameLength) {
  Call call("NSFItemDelete");
  call.handle("hNote", hNote)
      .text("name", name, name ? nameLength : 0)
      .arg("nameLength", nameLength);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFItemDeleteByBLOCKID(DHANDLE hNote, BLOCKID bhItem) {
  Call call("NSFItemDeleteByBLOCKID");
  call.handle("hNote", hNote).handle("bhItem.pool", bhItem.pool).arg("bhItem.block", bhItem.block);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFItemScan(DHANDLE hNote, NSFITEMSCANPROC actionRoutine, void* context) {
  Call call("NSFItemScan");
  call.handle("hNote", hNote).ptr("actionRoutine", reinterpret_cast<const void*>(actionRoutine)).ptr("context", context);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}

STATUS NSFMimePartGetPart(BLOCKID bhItem, DHANDLE* rethPart) {
  Call call("NSFMimePartGetPart");
  call.handle("bhItem.pool", bhItem.pool)
      .arg("bhItem.block", bhItem.block)
      .ptr("rethPart", rethPart);
  if (STATUS s = call.begin()) return s;
  return ERR_NOT_IMPLEMENTED;
}
