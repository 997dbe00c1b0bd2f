// Whole-file reads and writes for the files the program keeps for itself
// (configuration, accepted certificates, caches).
#ifndef ZFILE_H
#define ZFILE_H

#include <wx/string.h>

#include <string>

/// The whole file as bytes; false with errno set when it can't be read.
bool ZReadWholeFile(const wxString& path, std::string *data);

enum ZAtomicWrite
{
   ZAtomicWrite_Ok,
   ZAtomicWrite_NoDirectory,   // the directory could not be created
   ZAtomicWrite_Failed         // errno says why; the old file is unchanged
};

/// Replaces the file by the data all at once: the data goes to a new file beside
/// it, which is synced and renamed over the old one, so that a crash or a full disk
/// leaves either the old or the new file, never a part of one. A new file is 0600,
/// a missing directory is made 0700, an existing file becomes 0600 unless its mode
/// was stricter. The new file is named after the writing process, so that those
/// left by a killed run are recognised and removed by the next write of the same
/// file. Reports nothing: the caller says what the file was.
ZAtomicWrite ZWriteFileAtomically(const wxString& path, const std::string& data);

/// Adds the data at the end of the file in one write and syncs it before
/// returning: a new file is 0600 (its directory made 0700), and a symbolic link
/// at the name is refused. False with errno set when the data may not be all
/// there; reports nothing.
bool ZAppendAndSync(const wxString& path, const std::string& data);

/// Called with the name of the new file when it is complete, just before it is
/// renamed over the old one; for tests that stop a writer there. None by default.
typedef void (*ZAtomicWriteHook)(const char *tempPath);
/// Installs the hook (or none), returning the previous one.
ZAtomicWriteHook ZSetAtomicWriteHook(ZAtomicWriteHook hook);

/// Opens the log file for writing from its start: created 0600, made 0600 when it
/// existed with another mode, never opened through a symbolic link. The file
/// descriptor, or -1 with errno set.
int ZOpenLogFile(const wxString& path);

#endif // ZFILE_H
