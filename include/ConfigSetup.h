// What every installation needs without the user setting it up: defaults taken
// from the system, the standard folders and the entries of the servers.
#ifndef CONFIGSETUP_H
#define CONFIGSETUP_H

#include "ZFolder.h"

#include <wx/string.h>

class ZOption;

/// The bit that marks the folder collecting all new mail.
enum { ZF_FLAG_NEWMAIL = 0x1000 };

/// The answers of the installation wizard, kept for the whole run; the values
/// here are those of a wizard not run (the wizard starts some from settings).
struct InstallWizardAnswers
{
   wxString personalName;
   wxString userName;
   wxString organization;
   wxString email;
   wxString popServer;
   wxString imapServer;
   wxString smtpServer;
   wxString nntpServer;
   bool leaveMailOnServer = false;
   /// -1 not asked yet, 0 no, else yes
   int useDialUp = -1;
   bool useOutbox = false;
   bool useTrash = true;
   /// index into the formats of the wizard's choice
   int mailboxFormat = 0;
   bool usePython = false;
   wxString dialUpConnection;
   bool completed = true;
   bool sendTestMessage = true;
   /// -1 not asked yet, 0 no importer applies here, 1 one does
   int haveImporters = -1;
};

/// Fills, once, the identity, the folder directory and the servers from the
/// system and the environment; a setting stored already stays.
void SetupFromEnvironment();

/// Makes sure the standard folders that the options ask for exist; false when
/// one could not be created (the later ones are then not checked).
bool VerifyStdFolders();

/// The folder named by the option (the default name when the option is empty)
/// as a system folder: 1 it existed, -1 it was created, 0 it could not be. A
/// position of 9 and an icon of -1 leave those settings alone.
int VerifyStdFolder(const ZOption& nameOption, const wxString& defaultName, int flags,
                    const wxString& comment, int treePosition, int icon);

/// "ReplaceFrom" = 1 in the profile of the folder, when it exists.
void SetFolderReplaceFrom(const wxString& folderName);

/// Stores the wizard's answers, verifies the standard folders and creates the
/// entries of the servers.
void ApplyInstallChoices(const InstallWizardAnswers& answers);

/// An entry at the top of the folder tree for each configured server and for
/// the local news spool; an entry that cannot be made is reported and skipped.
void SetupServers();

/// A top-level entry of the folder tree with an empty path, without telling the
/// tree; one reference for the caller, or null after an error message.
ZFolder *CreateServerEntry(const wxString& name, ZFolderType type, int flags);

/// The mail library's news spool directory; empty without one.
wxString GetNewsSpoolDirectory();

#endif // CONFIGSETUP_H
