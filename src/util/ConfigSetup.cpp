// The configuration a new installation gets without the user: the identity and
// the servers from the system, the standard folders and the server entries.
#include "ConfigSetup.h"

#include "Options.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZProgress.h"

#include <wx/debug.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace
{

// Fills the global profile with starting values and creates the folders and server entries that
// follow from them. Data passes from one step to the next through the profile:
// SetupFromEnvironment stores user, directory and host names, ApplyInstallChoices stores the
// answers and then has VerifyStdFolders and SetupServers read the options back. The environment
// step therefore has to come first if its hosts are to become server entries. Folders and folder
// profiles are reference counted, and each function here releases those it obtains. The global
// profile itself is only borrowed and is null while there is no application object.
Profile *GlobalProfile()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

/// Writes the value unless the global profile stores a non-empty one: a key
/// that is not stored counts as empty, whatever its default says. The value
/// comes from outside and is read back as it is, "$" and all.
void FillIfEmpty(Profile *profile, const ZOption& opt, const wxString& value)
{
   const wxString key = GetOptionName(opt);
   if ( profile->HasEntry(key) && !profile->readEntry(key, wxString()).empty() )
      return;

   profile->writeEntry(key, EscapeEnvVars(value));
}

/// The environment variable, empty when it is not set.
wxString GetEnv(const char *name)
{
   wxString value;
   if ( !wxGetEnv(name, &value) )
      value.clear();
   return value;
}

} // anonymous namespace

void SetupFromEnvironment()
{
   Profile *profile = GlobalProfile();
   wxCHECK_RET( profile, "SetupFromEnvironment() called without a configuration" );

   ZProgressDialog progress(wxString(), _("One time only environment setup..."), 0);

   FillIfEmpty(profile, ZOPT_UserName, wxGetUserId());
   FillIfEmpty(profile, ZOPT_PersonalName, wxGetUserName());

   // the user directory may have come from the command line only
   wxString userDir = GetOptionValue(profile, ZOPT_UserDirectory).GetText();
   if ( userDir.empty() && zApp )
      userDir = zApp->GetLocalDir();
   FillIfEmpty(profile, ZOPT_FolderDir, userDir);

   FillIfEmpty(profile, ZOPT_HostName, wxGetFullHostName());

   // The news and mail hosts get a fallback name, so they end up filled in either way. The POP and
   // IMAP hosts below are written only when their variable is set: SetupServers makes an entry for
   // any host that is not empty, and an invented name would give the user a server that is not
   // there.
   wxString value = GetEnv("NNTPSERVER");
   FillIfEmpty(profile, ZOPT_NewsHost, value.empty() ? wxString("news") : value);

   value = GetEnv("SMTPSERVER");
   FillIfEmpty(profile, ZOPT_MailHost, value.empty() ? wxString("localhost") : value);

   value = GetEnv("POPSERVER");
   if ( !value.empty() )
      FillIfEmpty(profile, ZOPT_Pop3Host, value);

   value = GetEnv("IMAPSERVER");
   if ( !value.empty() )
      FillIfEmpty(profile, ZOPT_Imap4Host, value);
}

// Makes sure that the folder named by the option exists. The result has three values: 0 when it
// could not be created, 1 when it was there already and -1 when it has just been made. Callers use
// -1 to set up a new folder once, without overwriting later changes to an existing one, so a test
// for failure has to compare with 0 and not look at the sign.
int VerifyStdFolder(const ZOption& nameOption, const wxString& defaultName, int flags,
                    const wxString& comment, int treePosition, int icon)
{
   Profile *profile = GlobalProfile();
   wxCHECK_MSG( profile, 0, "VerifyStdFolder() called without a configuration" );

   wxString name = GetOptionValue(profile, nameOption).GetText();
   // The default name is stored as well as used, because callers read the option again to find the
   // folder they have just had created.
   if ( name.empty() )
   {
      name = defaultName;
      profile->writeEntry(GetOptionName(nameOption), name);
   }

   // This bit reaches new folders only: for an existing one the mask below leaves it out of the
   // comparison and of the change.
   flags |= ZF_FLAG_SYSTEM;

   if ( ZFolder *folder = ZFolder::Get(name) )
   {
      // only the two bits that say where new mail goes are the system's
      const int mask = ZF_FLAG_NEWMAIL | ZF_FLAG_COLLECT;
      // If the folder has ZF_FLAG_COLLECT and one unrelated bit set and the caller asks for
      // ZF_FLAG_NEWMAIL, the collect bit goes, the new mail bit comes and the unrelated one stays.
      // Equal bits cause no call to SetFlags.
      const int current = folder->GetFlags();
      if ( (current & mask) != (flags & mask) )
         folder->SetFlags((current & ~mask) | (flags & mask));
      folder->DecRef();
      return 1;
   }

   ZFolder *folder = ZFolder::Create(name, ZF_FILE, true);
   if ( !folder )
   {
      wxLogError(_("Failed to create system folder '%s'"), name);
      return 0;
   }

   // a relative path: the mailbox file lies in the folder directory
   folder->SetPath(name);
   folder->SetFlags(flags);
   folder->SetComment(comment);
   // Here 9 means that the tree index is left alone, as -1 does for the icon.
   if ( treePosition != 9 )
      folder->SetTreeIndex(treePosition);
   if ( icon != -1 )
      folder->SetIcon(icon);
   folder->DecRef();
   return -1;
}

// Turns the ZOPT_ReplaceFrom option on in the folder's own profile. An unknown folder is passed
// over silently.
void SetFolderReplaceFrom(const wxString& folderName)
{
   ZFolder *folder = ZFolder::Get(folderName);
   if ( !folder )
      return;

   if ( Profile *profile = folder->GetProfile() )
   {
      profile->writeEntry(GetOptionName(ZOPT_ReplaceFrom), 1L);
      profile->DecRef();
   }
   folder->DecRef();
}

// Creates the folders in turn and stops at the first failure, so the later ones are not attempted
// then. The new mail folder is wanted in every case, the others only if their option is on.
bool VerifyStdFolders()
{
   Profile *profile = GlobalProfile();
   wxCHECK_MSG( profile, false, "VerifyStdFolders() called without a configuration" );

   if ( !VerifyStdFolder(ZOPT_NewMailFolder, _("New Mail"), ZF_FLAG_NEWMAIL,
                         _("Folder where Zelmarin will collect all new mail."), 1, 11) )
      return false;

   if ( GetNumericOptionValue(profile, ZOPT_KeepCopies) )
   {
      const int rc = VerifyStdFolder(ZOPT_SentMailFolder, _("SentMail"),
                                     ZF_FLAG_KEEP_ALIVE,
                                     _("Folder where Zelmarin will store copies of "
                                       "outgoing messages."), 2, 12);
      if ( !rc )
         return false;
      // Only for a folder made just now: on a later run the user's own setting must survive.
      if ( rc == -1 )
         SetFolderReplaceFrom(GetOptionValue(profile, ZOPT_SentMailFolder).GetText());
   }

   if ( GetNumericOptionValue(profile, ZOPT_UseTrash) )
   {
      const int rc = VerifyStdFolder(ZOPT_TrashFolder, _("Trash"), ZF_FLAG_KEEP_ALIVE,
                                     _("Folder where Zelmarin will store deleted "
                                       "messages."), 3, 15);
      if ( !rc )
         return false;
      if ( rc == -1 )
      {
         // Either pointer may be null here. The folder is released after its profile, and through
         // SafeDecRef because the lookup can fail.
         ZFolder *trash = ZFolder::Get(GetOptionValue(profile, ZOPT_TrashFolder).GetText());
         Profile *trashProfile = trash ? trash->GetProfile() : nullptr;
         if ( trashProfile )
         {
            trashProfile->writeEntry(GetOptionName(ZOPT_NewMailPlaySound), 0L);
            trashProfile->writeEntry(GetOptionName(ZOPT_ShowNewMail), 0L);
            trashProfile->DecRef();
         }
         SafeDecRef(trash);
      }
   }

   if ( GetNumericOptionValue(profile, ZOPT_UseOutBox) )
   {
      const int rc = VerifyStdFolder(ZOPT_OutBoxName, _("Outbox"), 0,
                                     _("Folder where Zelmarin will queue messages to "
                                       "be sent"), 4, 14);
      if ( !rc )
         return false;
      if ( rc == -1 )
         SetFolderReplaceFrom(GetOptionValue(profile, ZOPT_OutBoxName).GetText());
   }

   return true;
}

// The three folder options have to be written before VerifyStdFolders, which reads them to decide
// what to create. A failure there does not stop the remaining answers from being stored.
void ApplyInstallChoices(const InstallWizardAnswers& answers)
{
   Profile *profile = GlobalProfile();
   wxCHECK_RET( profile, "ApplyInstallChoices() called without a configuration" );

   profile->writeEntry(GetOptionName(ZOPT_KeepCopies), 1L);
   profile->writeEntry(GetOptionName(ZOPT_UseTrash), long(answers.useTrash));
   profile->writeEntry(GetOptionName(ZOPT_UseOutBox), long(answers.useOutbox));

   // its messages are the only report
   VerifyStdFolders();

   // not asked is no
   const bool dialUp = answers.useDialUp > 0;
   profile->writeEntry(GetOptionName(ZOPT_DialUpNetSupport), long(dialUp));
   if ( dialUp )
      profile->writeEntry(GetOptionName(ZOPT_RasConnection), answers.dialUpConnection);

   // The default format is not written, so the key is left as it is.
   if ( answers.mailboxFormat != GetNumericOptionDefault(ZOPT_MailboxFileFormat) )
      profile->writeEntry(GetOptionName(ZOPT_MailboxFileFormat),
                          long(answers.mailboxFormat));

   profile->writeEntry(GetOptionName(ZOPT_UsePython), long(answers.usePython));

   SetupServers();
}

// The caller has to release the folder returned, and must expect null when the entry could not be
// made.
ZFolder *CreateServerEntry(const wxString& name, ZFolderType type, int flags)
{
   return CreateFolderTreeEntry(nullptr, name, type, flags, wxString(), false);
}

void SetupServers()
{
   Profile *profile = GlobalProfile();
   wxCHECK_RET( profile, "SetupServers() called without a configuration" );

   struct Row
   {
      const ZOption *host;   // none: the news spool
      const char *name;
      ZFolderType type;
      int flags;
      int icon;
      int position;          // -1: not set
      const char *error;
   };
   // The strings are only marked for translation here and translated where they are used, since
   // the static table is filled once and would otherwise keep the language of that moment.
   static const Row rows[] =
   {
      { &ZOPT_NewsHost, wxTRANSLATE("NNTP Server"), ZF_NNTP,
        ZF_FLAG_HAS_CHILDREN | ZF_FLAG_ANONYMOUS, 5, 8,
        wxTRANSLATE("Could not create an entry for the NNTP server.") },
      { &ZOPT_Imap4Host, wxTRANSLATE("IMAP Server"), ZF_IMAP, ZF_FLAG_HAS_CHILDREN, 4, 6,
        wxTRANSLATE("Could not create an entry for the IMAP server.") },
      { &ZOPT_Pop3Host, wxTRANSLATE("POP3 Server"), ZF_POP, ZF_FLAG_COLLECT, 3, 7,
        wxTRANSLATE("Could not create an entry for the POP3 server.") },
      { nullptr, wxTRANSLATE("News spool"), ZF_NEWS, ZF_FLAG_HAS_CHILDREN, 6, -1,
        wxTRANSLATE("Could not create an entry for the local news spool.") },
   };

   // The rows are independent: a server without a host, or a spool directory that is missing, is
   // skipped, and an entry that cannot be created is reported without holding up the next.
   for ( const Row& row : rows )
   {
      if ( row.host )
      {
         if ( GetOptionValue(profile, *row.host).GetText().empty() )
            continue;
      }
      else
      {
         const wxString spool = GetNewsSpoolDirectory();
         if ( spool.empty() || !wxDirExists(spool) )
            continue;
      }

      ZFolder *folder = CreateServerEntry(wxGetTranslation(row.name), row.type, row.flags);
      if ( !folder )
      {
         wxLogError("%s", wxGetTranslation(row.error));
         continue;
      }

      if ( !row.host )
         folder->SetComment(_("Local news-spool found on your system during "
                              "installation."));
      folder->SetIcon(row.icon);
      if ( row.position != -1 )
         folder->SetTreeIndex(row.position);
      folder->DecRef();
   }
}
