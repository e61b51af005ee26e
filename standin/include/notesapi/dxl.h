/* DXL: the XML form of notes, databases and ACLs (docs/standin.md, "DXL export and
 * import"). The form is the stand-in's own; exported text reaches the caller's writer
 * routine in pieces, and imported text is pulled from the caller's reader routine, so a
 * document is never held whole. */
#ifndef NOTESAPI_DXL_H
#define NOTESAPI_DXL_H

#include "callbacks.h"
#include "errors.h"
#include "types.h"

typedef DWORD DXLEXPORTHANDLE;
typedef DWORD DXLIMPORTHANDLE;
typedef DWORD DXL_EXPORT_PROPERTY;
typedef DWORD DXL_IMPORT_PROPERTY;

/* Exporter properties; the value's address holds the type named. */
#define eDxlExportOmitNoteInfo 1 /* BOOL: notes without UNID, note ID and sequence */
#define eDxlExportPieceSize 2    /* DWORD: the largest piece handed to the writer, 1..16 MiB */
#define eDxlExportResultLog 3    /* DHANDLE, read only: a new memory handle with the log text
                                    and a terminator (0 when nothing was logged); the
                                    caller frees it */

/* Importer properties. */
#define iDxlImportNoteAction 1  /* DWORD: one of the DXLIMPORT_ actions below */
#define iDxlImportResultTable 2 /* DHANDLE, read only: a new ID table of the notes the last
                                   import created or replaced; the caller destroys it */
#define iDxlImportResultLog 3   /* DHANDLE, read only: as eDxlExportResultLog */

/* What the importer does with a note whose UNID the database holds already. */
#define DXLIMPORT_CREATE 1             /* a new note with a fresh UNID (the default) */
#define DXLIMPORT_IGNORE 2             /* leave the stored note, skip the imported one */
#define DXLIMPORT_REPLACE_ELSE_CREATE 3 /* replace the stored note in place */

#define DXL_PIECE_SIZE_DEFAULT 16384

/* A new exporter (kind "dxlexporter"), given back with DXLDeleteExporter. */
NOTESAPI STATUS DXLCreateExporter(DXLEXPORTHANDLE *prethDXLExport);
/* Does nothing for an unknown handle. */
NOTESAPI void DXLDeleteExporter(DXLEXPORTHANDLE hDXLExport);
/* Properties: the value at the address has the type the property names above; an
 * unknown property answers ERR_DXL_PROPERTY, setting a read-only one
 * ERR_PROPERTY_READ_ONLY, a null address or a value out of range ERR_INVALID_ARGUMENT. */
NOTESAPI STATUS DXLGetExporterProperty(DXLEXPORTHANDLE hDXLExport, DXL_EXPORT_PROPERTY prop,
                                       void *retPropValue);
NOTESAPI STATUS DXLSetExporterProperty(DXLEXPORTHANDLE hDXLExport, DXL_EXPORT_PROPERTY prop,
                                       void *propValue);
/* The open note as a <note> document; what it writes goes to pDXLWriteFunc in pieces of
 * the exporter's piece size, with pExAction, on the calling thread and with no lock held. */
NOTESAPI STATUS DXLExportNote(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc,
                              DHANDLE hNote, void *pExAction);
/* Every live note of the database, in note-ID order, in a <database> document. */
NOTESAPI STATUS DXLExportDatabase(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc,
                                  DHANDLE hDB, void *pExAction);
/* The database's access control list as an <acl> document. */
NOTESAPI STATUS DXLExportACL(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc,
                             DHANDLE hDB, void *pExAction);
/* The table's notes in a <database> document; missing or deleted ones are logged and
 * the call answers ERR_DXL_EXPORT after writing the rest. */
NOTESAPI STATUS DXLExportIDTable(DXLEXPORTHANDLE hDXLExport, XML_WRITE_FUNCTION pDXLWriteFunc,
                                 DHANDLE hDB, DHANDLE hIDTable, void *pExAction);
/* Whether the exporter's last export logged an error; FALSE for an unknown handle. */
NOTESAPI BOOL DXLExportWasErrorLogged(DXLEXPORTHANDLE hDXLExport);

/* A new importer (kind "dxlimporter"), given back with DXLDeleteImporter. */
NOTESAPI STATUS DXLCreateImporter(DXLIMPORTHANDLE *prethDXLImport);
NOTESAPI void DXLDeleteImporter(DXLIMPORTHANDLE hDXLImport);
NOTESAPI STATUS DXLGetImporterProperty(DXLIMPORTHANDLE hDXLImport, DXL_IMPORT_PROPERTY prop,
                                       void *retPropValue);
NOTESAPI STATUS DXLSetImporterProperty(DXLIMPORTHANDLE hDXLImport, DXL_IMPORT_PROPERTY prop,
                                       void *propValue);
/* Pulls XML from pDXLReaderFunc (which answers the bytes it put in the buffer, 0 at the
 * end) and stores each note as its element closes; the first error stops the import,
 * goes to the log and answers ERR_DXL_IMPORT, notes stored before it stay. */
NOTESAPI STATUS DXLImport(DXLIMPORTHANDLE hDXLImport, XML_READ_FUNCTION pDXLReaderFunc,
                          DHANDLE hDB, void *pImAction);
/* Whether the importer's last import logged an error; FALSE for an unknown handle. */
NOTESAPI BOOL DXLImportWasErrorLogged(DXLIMPORTHANDLE hDXLImport);

#endif
