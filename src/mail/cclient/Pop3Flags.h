// The flags of POP3 messages, which the server does not keep: saved per folder
// in a cache file when the folder closes and put back when it opens again.
//
// Private to the mail layer: only src/mail and the tests include it.
#ifndef MAIL_POP3FLAGS_H
#define MAIL_POP3FLAGS_H

#include "mail/MfStatusCache.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

// c-client's stream, without its headers
struct mail_stream;

/// Puts back the flags of a freshly opened POP3 folder's messages.
void Pop3_RestoreFlags(const wxString& folderName, struct mail_stream *stream);

/// Saves the flags of a POP3 folder being closed; removes its file when the
/// folder is empty.
void Pop3_SaveFlags(const wxString& folderName, struct mail_stream *stream);

/// Fills the array with a key of every message in message number order: a
/// digest of its Message-ID, Date and size, told apart by a "+N" suffix when
/// several messages share them. False, with the array untouched, when a
/// message's header could not be had.
bool Pop3_GetAllUIDLs(struct mail_stream *stream, wxArrayString& uidls);

/// Ends the POP3 session with QUIT, at which the server deletes the messages
/// marked; true when it said so. The stream is then closed without a word more.
bool Pop3_Quit(struct mail_stream *stream);

/// The flags file of one POP3 folder: a line "key status" per message.
class PopFlagsCacheFile : public CacheFile
{
public:
   /// The keys are those of Pop3_GetAllUIDLs for the stream, not owned; may be
   /// null for a file only named.
   PopFlagsCacheFile(const wxString& folderName, struct mail_stream *stream,
                     const wxArrayString *uidls);

   /// Save(), with a warning naming the folder when it fails.
   bool SaveFlags();

   /// The file of a folder: its full name with "/" made "_" in the cache
   /// directory; empty for a name that cannot be a file name.
   static wxString GetFileNameFor(const wxString& folderName);

   // CacheFile
   wxString GetFileName() const override { return GetFileNameFor(m_folderName); }
   wxString GetFileHeader() const override;
   int GetFormatVersion() const override;
   bool DoLoad(const std::vector<wxString>& lines, int version) override;
   bool DoSave(std::string& out) override;

private:
   wxString m_folderName;
   struct mail_stream *m_stream;
   const wxArrayString *m_uidls;
};

#endif // MAIL_POP3FLAGS_H
