// Copying a whole IMAP account: the settings the wizard's pages share, the
// listing of the source folders and the run that copies them, folder by folder
// and message by message, to another IMAP server or to local mailbox files.
#ifndef MIGRATE_MIGRATE_H
#define MIGRATE_MIGRATE_H

#include "ListReceiver.h"
#include "ZFolder.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class MailFolder;

struct ImapServerParams
{
   wxString server;        // the host, without the port
   int port = -1;          // -1: none given
   wxString root;          // the folder below which to work, empty for all
   wxString login;
   wxString password;
   wxChar delimiter = 0;   // the source's, as its listing reports it
   bool useSSL = false;

   /// The server as the folders take it: the host, and ":port" when one was given.
   wxString GetServerWithPort() const;
};

struct LocalStoreParams
{
   wxString directory;
   int format = 1;         // index into the local formats
};

/// The bits of a listed folder's flag word.
enum
{
   MigrateFolder_NoChildren = 1,   // no other listed folder names it as its parent
   MigrateFolder_NoSelect = 2,     // holds only subfolders (c-client's LATT_NOSELECT)
   // the server sent the name with a delimiter in front, which a mailbox path of
   // ours never has: refused before it becomes a path
   MigrateFolder_BadName = 0x40000000
};

/// The local formats, in the order they are offered.
enum
{
   MigrateFormat_MBX,
   MigrateFormat_MBOX,
   MigrateFormat_MMDF,
   MigrateFormat_Tenex,
   MigrateFormat_MH,
   MigrateFormat_Count
};

/// The translated name of a local format, empty outside the table.
wxString GetLocalFormatName(int index);

struct MigrationSettings
{
   ImapServerParams source;
   bool toImap = true;
   wxChar dstDelimiter = 0;        // 0 until the run has asked the destination
   ImapServerParams destination;
   LocalStoreParams local;
   int folderCount = -1;           // -1: not listed, or the server was not reachable
   wxArrayString folderNames;      // relative to the source root, in listing order
   std::vector<int> folderFlags;

   /// Forgets the listing, so that the next Next lists again.
   void ForgetListing();
   /// One listed folder: its flags get bit 1 until FinishListing() knows better.
   void AddListedFolder(const wxString& name, wxChar delimiter, long attributes);
   /// Clears bit 1 on every listed folder that another one names as its parent.
   void FinishListing();

   /// The destination's folder type.
   ZFolderType GetDstType() const;

   /// A temporary IMAP folder on the source at that path, with its access data.
   ZFolder *MakeSourceFolder(const wxString& path) const;
};

/// Lists the source's folders below its root into the settings: folderCount -1
/// when the server could not be reached, else the count listed. Bounded by the
/// listing time limit; false when the listing did not end properly.
bool ListMigrationSource(MigrationSettings& settings);

/// What the run shows while it goes: both answer whether to go on.
class MigrationProgress
{
public:
   virtual ~MigrationProgress() { }
   virtual bool UpdateFolderProgress(int current, int count, const wxString& fullName) = 0;
   virtual bool UpdateMessageProgress(int current, int count) = 0;
};

/// One run over the listed folders. Folders and messages already copied stay
/// when it fails or is stopped.
class MigrationRun
{
public:
   enum Outcome
   {
      Outcome_Failed,      // nothing could be done
      Outcome_Completed,   // every folder went, errors counted in GetErrorCount()
      Outcome_Aborted
   };

   MigrationRun(MigrationSettings& settings, MigrationProgress *progress);

   /// Copies every folder; the outcome, its text logged as it is shown.
   Outcome Run();
   /// The translated text of an outcome (after Run()).
   wxString GetOutcomeText(Outcome outcome) const;

   int GetErrorCount() const { return m_errorCount; }
   int GetCurrentFolder() const { return m_currentFolder; }
   int GetMessageCount() const { return m_messageCount; }
   bool IsAborted() const { return !m_keepGoing; }

   // the steps, for the page and the tests
   bool ProcessAllFolders();
   bool ProcessOneFolder(const wxString& name, int flags);
   bool CreateDstDirectory(const wxString& name);
   MailFolder *OpenSource(const ImapServerParams& params, const wxString& name);
   /// A new temporary folder (one reference for the caller), or null.
   ZFolder *GetDstFolder(const wxString& name, int flags);
   /// The destination path of a folder; false after an error when the name
   /// cannot be used there.
   bool GetDstPath(const wxString& name, wxString *path);
   void SetAccessParameters(ZFolder *folder);
   bool CopyMessages(MailFolder *source, ZFolder *destination, const wxString& name);

   /// The source path of a listed name: root and name joined by the delimiter.
   wxString GetSourcePath(const wxString& name) const;

private:
   /// The destination's delimiter, asked once.
   wxChar GetDstDelimiter();
   /// Whether a name from the server may become a local path.
   bool CheckLocalName(const wxString& name) const;

   MigrationSettings& m_settings;
   MigrationProgress *m_progress;
   int m_currentFolder = 0;
   int m_currentMessage = 0;
   int m_messageCount = 0;
   int m_errorCount = 0;
   bool m_keepGoing = true;
};

#endif // MIGRATE_MIGRATE_H
