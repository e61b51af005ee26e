// DXL: exporters and importers, their properties, and the four exports and the import,
// whose XML passes between Domino and a Java writer or reader object piece by piece,
// never through the wrappers. Property values are at Java's native address, in the form
// Domino gives each property. Every non-zero STATUS raises, 413 included; a writer or
// reader that throws ends the call with its own exception, and the exporter or importer
// stays usable.
#include <com_velkora_domino_napi_DominoAPIImpl.h>

#include <notesapi/dxl.h>
#include <notesapi/errors.h>

#include "callbacks/callbacks.h"
#include "runtime/holders.h"
#include "runtime/status.h"
#include "runtime/values.h"

using namespace nsfbridge;

extern "C" {

// ---- Exporters ----

// The exporter's handle, 0 after an error.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLCreateExporter(JNIEnv* env, jclass) {
  OutValue<DXLEXPORTHANDLE> hExporter;
  return hExporter.take<jint>(checkStatus(env, DXLCreateExporter(hExporter.slot())));
}

// Never raises.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLDeleteExporter(JNIEnv*, jclass, jlong hDXLExport) {
  DXLDeleteExporter(toHandle(hDXLExport));
}

// Domino writes the property's value at `value`; false after an error.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLGetExporterProperty(JNIEnv* env, jclass,
                                                                  jlong hDXLExport, jint prop,
                                                                  jlong value) {
  return checkStatus(env, DXLGetExporterProperty(toHandle(hDXLExport),
                                                 static_cast<DXL_EXPORT_PROPERTY>(prop), at<void>(value)));
}

// Domino reads the property's value at `value`; false after an error.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLSetExporterProperty(JNIEnv* env, jclass,
                                                                  jlong hDXLExport, jint prop,
                                                                  jlong value) {
  return checkStatus(env, DXLSetExporterProperty(toHandle(hDXLExport),
                                                 static_cast<DXL_EXPORT_PROPERTY>(prop), at<void>(value)));
}

// The note's XML goes to `dxlWriteFunc` in pieces; what it received before an error stays
// with it. A null writer raises NullPointerException before Domino is called.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLExportNote(JNIEnv* env, jclass, jlong hDXLExport,
                                                         jobject dxlWriteFunc, jlong hNote) {
  if (!requireProc(env, dxlWriteFunc, "dxlWriteFunc")) return;
  XmlWriteArg writer(env, dxlWriteFunc);
  checkCallbackStatus(env, DXLExportNote(toHandle(hDXLExport), writer.routine(), toHandle(hNote),
                                         writer.context()));
}

// As DXLExportNote, for every note of the database.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLExportDatabase(JNIEnv* env, jclass,
                                                             jlong hDXLExport,
                                                             jobject dxlWriteFunc, jlong hDB) {
  if (!requireProc(env, dxlWriteFunc, "dxlWriteFunc")) return;
  XmlWriteArg writer(env, dxlWriteFunc);
  checkCallbackStatus(env, DXLExportDatabase(toHandle(hDXLExport), writer.routine(),
                                             toHandle(hDB), writer.context()));
}

// As DXLExportNote, for the database's access control list.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLExportACL(JNIEnv* env, jclass, jlong hDXLExport,
                                                        jobject dxlWriteFunc, jlong hDB) {
  if (!requireProc(env, dxlWriteFunc, "dxlWriteFunc")) return;
  XmlWriteArg writer(env, dxlWriteFunc);
  checkCallbackStatus(env, DXLExportACL(toHandle(hDXLExport), writer.routine(), toHandle(hDB),
                                        writer.context()));
}

// As DXLExportNote, for the notes of the ID table.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLExportIDTable(JNIEnv* env, jclass,
                                                            jlong hDXLExport,
                                                            jobject dxlWriteFunc, jlong hDB,
                                                            jlong hIDTable) {
  if (!requireProc(env, dxlWriteFunc, "dxlWriteFunc")) return;
  XmlWriteArg writer(env, dxlWriteFunc);
  checkCallbackStatus(env, DXLExportIDTable(toHandle(hDXLExport), writer.routine(), toHandle(hDB),
                                            toHandle(hIDTable), writer.context()));
}

// Domino's answer, unchanged; never raises.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLExportWasErrorLogged(JNIEnv*, jclass,
                                                                   jlong hDXLExport) {
  return lowByte(DXLExportWasErrorLogged(toHandle(hDXLExport)));
}

// ---- Importers ----

// The importer's handle, 0 after an error.
JNIEXPORT jint JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLCreateImporter(JNIEnv* env, jclass) {
  OutValue<DXLIMPORTHANDLE> hImporter;
  return hImporter.take<jint>(checkStatus(env, DXLCreateImporter(hImporter.slot())));
}

// Never raises.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLDeleteImporter(JNIEnv*, jclass, jlong hDXLImport) {
  DXLDeleteImporter(toHandle(hDXLImport));
}

// Domino writes the property's value at `value`; false after an error.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLGetImporterProperty(JNIEnv* env, jclass,
                                                                  jlong hDXLImport, jint prop,
                                                                  jlong value) {
  return checkStatus(env, DXLGetImporterProperty(toHandle(hDXLImport),
                                                 static_cast<DXL_IMPORT_PROPERTY>(prop), at<void>(value)));
}

// Domino reads the property's value at `value`; false after an error.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLSetImporterProperty(JNIEnv* env, jclass,
                                                                  jlong hDXLImport, jint prop,
                                                                  jlong value) {
  return checkStatus(env, DXLSetImporterProperty(toHandle(hDXLImport),
                                                 static_cast<DXL_IMPORT_PROPERTY>(prop), at<void>(value)));
}

// Domino pulls the XML from `dxlReadFunc` piece by piece; notes stored before an error
// stay stored. A null reader raises NullPointerException before Domino is called; a reader
// that answers more than the buffer holds, or less than 0, raises IllegalStateException.
JNIEXPORT void JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLImport(JNIEnv* env, jclass, jlong hDXLImport,
                                                     jobject dxlReadFunc, jlong hDB) {
  if (!requireProc(env, dxlReadFunc, "dxlReadFunc")) return;
  XmlReadArg reader(env, dxlReadFunc);
  checkCallbackStatus(env, DXLImport(toHandle(hDXLImport), reader.routine(), toHandle(hDB),
                                     reader.context()));
}

// Domino's answer, unchanged; never raises.
JNIEXPORT jboolean JNICALL
Java_com_velkora_domino_napi_DominoAPIImpl_DXLImportWasErrorLogged(JNIEnv*, jclass,
                                                                   jlong hDXLImport) {
  return lowByte(DXLImportWasErrorLogged(toHandle(hDXLImport)));
}

}  // extern "C"
