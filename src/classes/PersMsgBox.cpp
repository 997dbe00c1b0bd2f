/*
 * Gives each message box identifier a configuration name and an English description, and finds
 * them again by identifier, by name or by position. One macro list is expanded into row numbers, a
 * table of texts, an array of identifier objects and the M_MSGBOX_ pointers, all in the same
 * order. An identifier therefore leads to its texts through the number it carries, while a
 * description is looked up by comparing names. Descriptions are translated on each request, so
 * they follow the language in use at that moment.
 */
#include "PersMsgBox.h"

#include <wx/debug.h>
#include <wx/intl.h>

// Every box, in table order: the identifier's name, the configuration name and the
// description (English; translated when it is shown).
#define ZM_MSGBOX_ROWS(ZM_BOX) \
   ZM_BOX(ASK_SPECIFY_DIR, "AskSpecifyDir", \
          "ask for the directory to save files to") \
   ZM_BOX(SEND_OUTBOX_ON_EXIT, "SendOutboxOnExit", \
          "send unsent messages on exit") \
   ZM_BOX(ABANDON_CRITICAL_FOLDERS, "AbandonCriticalFolders", \
          "prompt before abandoning critical folders ") \
   ZM_BOX(GO_ONLINE_TO_SEND_OUTBOX, "GoOnlineToSendOutbox", \
          "go online to send Outbox") \
   ZM_BOX(FIX_TEMPLATE, "FixTemplate", \
          "propose to fix template with errors") \
   ZM_BOX(ASK_FOR_SIG, "AskForSig", \
          "ask for a signature if none found") \
   ZM_BOX(ASK_SAVE_HEADERS, "AskSaveHeaders", \
          "ask for confirmation before closing if the headers were modified") \
   ZM_BOX(MESSAGE_SENT, "MessageSent", \
          "show notification after the message was sent") \
   ZM_BOX(ASK_FOR_EXT_EDIT, "AskForExtEdit", \
          "propose to change external editor settings if unset") \
   ZM_BOX(MIME_TYPE_CORRECT, "MimeTypeCorrect", \
          "ask confirmation for guessed MIME types") \
   ZM_BOX(CONFIG_NET_FROM_COMPOSE, "ConfigNetFromCompose", \
          "propose to configure network settings before sending the message if necessary") \
   ZM_BOX(SEND_EMPTY_SUBJECT, "SendemptySubject", \
          "confirm sending a message without subject") \
   ZM_BOX(CONFIRM_FOLDER_DELETE, "ConfirmFolderDelete", \
          "confirm before removing folder from the folder tree") \
   ZM_BOX(CONFIRM_FOLDER_PHYS_DELETE, "ConfirmFolderPhysDelete", \
          "confirm before deleting folder with its contents") \
   ZM_BOX(MARK_READ, "MarkRead", \
          "mark all articles as read before closing the folder") \
   ZM_BOX(DIAL_UP_CONNECTED_MSG, "DialUpConnectedMsg", \
          "show notification on dial-up network connection") \
   ZM_BOX(DIAL_UP_DISCONNECTED_MSG, "DialUpDisconnectedMsg", \
          "show notification on dial-up network disconnection") \
   ZM_BOX(DIAL_UP_ON_OPEN_FOLDER, "DialUpOnOpenFolder", \
          "propose to start dial up networking before trying to open a remote folder") \
   ZM_BOX(NET_DOWN_OPEN_ANYWAY, "NetDownOpenAnyway", \
          "warn before opening remote folder while not being online") \
   ZM_BOX(NO_NET_PING_ANYWAY, "NoNetPingAnyway", \
          "ping remote folders even while offline") \
   ZM_BOX(CONFIRM_EXIT, "ConfirmExit", \
          "don't ask confirmation before exiting the program") \
   ZM_BOX(ASK_LOGIN, "AskLogin", \
          "ask for the login name when creating the folder if required") \
   ZM_BOX(ASK_PWD, "AskPwd", \
          "ask for the password when creating the folder if required") \
   ZM_BOX(SAVE_PWD, "SavePwd", \
          "ask confirmation before saving the password in the file") \
   ZM_BOX(GO_OFFLINE_SEND_FIRST, "GoOfflineSendFirst", \
          "propose to send outgoing messages before hanging up") \
   ZM_BOX(OPEN_UNACCESSIBLE_FOLDER, "OpenUnaccessibleFolder", \
          "warn before trying to reopen folder which couldn't be opened the last time") \
   ZM_BOX(CHANGE_UNACCESSIBLE_FOLDER_SETTINGS, "ChangeUnaccessibleFolderSettings", \
          "propose to change settings of a folder which couldn't be opened the last time before reopening it") \
   ZM_BOX(ASK_URL_BROWSER, "AskUrlBrowser", \
          "ask for the WWW browser if it was not configured") \
   ZM_BOX(OPT_TEST_ASK, "OptTestAsk", \
          "propose to test the settings after changing them") \
   ZM_BOX(WARN_RESTART_OPT, "WarnRestartOpt", \
          "warn that some options take effect only after restart") \
   ZM_BOX(SAVE_TEMPLATE, "SaveTemplate", \
          "propose to save the changed template") \
   ZM_BOX(DELETE_TEMPLATE, "DeleteTemplate", \
          "confirm deleting a template") \
   ZM_BOX(MAIL_NO_NET_QUEUED_MESSAGE, "MailNoNetQueuedMessage", \
          "show notification when the message is queued because the network is down") \
   ZM_BOX(MAIL_QUEUED_MESSAGE, "MailQueuedMessage", \
          "show notification when the message is queued in the outbox") \
   ZM_BOX(MAIL_SENT_MESSAGE, "MailSentMessage", \
          "show notification when the message is sent") \
   ZM_BOX(TEST_MAIL_SENT, "TestMailSent", \
          "show successful test message") \
   ZM_BOX(ADB_DELETE_ENTRY, "AdbDeleteEntry", \
          "ask for confirmation before deleting the address book entries") \
   ZM_BOX(CONFIRM_ADB_IMPORTER, "ConfirmAdbImporter", \
          "ask for confirmation before importing unrecognized address book files") \
   ZM_BOX(MODULES_WARNING, "ModulesWarning", \
          "warning that module changes take effect only after restart") \
   ZM_BOX(BBDB_SAVE_DIALOG, "BbdbSaveDialog", \
          "ask whether to save the changed address book on exit") \
   ZM_BOX(FOLDER_GROUP_HINT, "FolderGroupHint", \
          "show explanation after creating a folder group") \
   ZM_BOX(SIGNATURE_TOO_LONG, "SignatureTooLong", \
          "warn if the signature is too long") \
   ZM_BOX(REMEMBER_PWD, "RememberPwd", \
          "propose to permanently remember passwords entered interactively") \
   ZM_BOX(KEEP_PWD, "KeepPwd", \
          "propose to keep passwords entered interactively for the duration of this session") \
   ZM_BOX(SHOW_LOG_WIN_HINT, "ShowLogWinHint", \
          "show the hint about reopening the log window when it is being closed") \
   ZM_BOX(AUTO_EXPUNGE, "AutoExpunge", \
          "ask whether to expunge deleted messages before closing the folder") \
   ZM_BOX(SUSPEND_AUTO_COLLECT_FOLDER, "SuspendAutoCollectFolder", \
          "suspend auto-collecting messages from failed incoming folder") \
   ZM_BOX(FILTER_REPLACE, "FilterReplace", \
          "ask before replacing an existing filter rule") \
   ZM_BOX(ADD_ALL_SUBFOLDERS, "AddAllSubfolders", \
          "create all subfolders automatically instead of browsing them") \
   ZM_BOX(STORE_REMOTE_NOW, "StoreRemoteNow", \
          "propose to store the settings on the server now") \
   ZM_BOX(GET_REMOTE_NOW, "GetRemoteNow", \
          "propose to retrieve the settings from the server now") \
   ZM_BOX(OVERWRITE_REMOTE, "OverwriteRemote", \
          "ask before overwriting remote configuration settings") \
   ZM_BOX(RETRIEVE_REMOTE, "RetrieveRemote", \
          "retrieve remote settings at startup") \
   ZM_BOX(STORE_REMOTE, "StoreRemote", \
          "store remote settings at shutdown") \
   ZM_BOX(STORED_REMOTE, "StoredRemote", \
          "show confirmation after remote config was saved") \
   ZM_BOX(EXPLAIN_GLOBAL_PASSWD, "ExplainGlobalPasswd", \
          "show explanation before asking for global password") \
   ZM_BOX(FILTER_NOT_USED_YET, "FilterNotUsedYet", \
          "propose to use the new filter rule for a folder") \
   ZM_BOX(FILTER_OVERWRITE, "FilterOverwrite", \
          "ask before overwriting a filter rule with a copy") \
   ZM_BOX(FILTER_CREATE_TARGET, "FilterCreateTarget", \
          "propose to create the target folder of a filter if it doesn't exist") \
   ZM_BOX(IMPORT_UNDER_ROOT, "ImportUnderRoot", \
          "ask where do you want to import folders") \
   ZM_BOX(MOVE_EXPUNGE_CONFIRM, "MoveExpungeConfirm", \
          "confirm expunging messages after moving them") \
   ZM_BOX(APPLY_QUICK_FILTER, "ApplyQuickFilter", \
          "propose to apply quick filter after creation") \
   ZM_BOX(BROWSE_IMAP_SERVERS, "BrowseImapServers", \
          "propose to get all folders from IMAP server") \
   ZM_BOX(GFX_NOT_INLINED, "GfxNotInlined", \
          "inline the big images") \
   ZM_BOX(EDIT_ON_OPEN_FAIL, "EditOnOpenFail", \
          "propose to edit folder settings if opening it failed") \
   ZM_BOX(EXPLAIN_COL_CLICK, "ExplainColClick", \
          "give explanation when clicking on a column in the folder view") \
   ZM_BOX(EMPTY_TRASH_ON_EXIT, "EmptyTrashOnExit", \
          "purge trash folder on exit") \
   ZM_BOX(SEND_OFFLINE, "SendOffline", \
          "send mail when the system is offline") \
   ZM_BOX(ASK_FOR_VCARD, "AskForVCard", \
          "propose to attach a vCard if none specified") \
   ZM_BOX(REENABLE_HINT, "ReenableHint", \
          "hint about how to reenable disabled message boxes") \
   ZM_BOX(DRAFT_SAVED, "DraftSaved", \
          "confirm saving the message as a draft") \
   ZM_BOX(DRAFT_AUTO_DEL, "DraftAutoDel", \
          "show a warning when \"automatically delete drafts\" option is on") \
   ZM_BOX(CONFIRM_RESEND, "ConfirmResend", \
          "confirm resending messages") \
   ZM_BOX(CONFIRM_ZAP, "ConfirmZap", \
          "confirm permanently deleting messages") \
   ZM_BOX(ZAP_SPAM, "ZapSpam", \
          "permanently delete message after marking them as spam") \
   ZM_BOX(REMEMBER_PGP_PASSPHRASE, "RememberPGPPassphrase", \
          "remember PGP/GPG passphrase in memory") \
   ZM_BOX(CONFIGURE_PGP_PATH, "ConfigurePGPPath", \
          "specify PGP/GPG location if the program was not found") \
   ZM_BOX(SEARCH_AGAIN_IF_NO_MATCH, "SearchAgainIfNoMatch", \
          "propose to search again if no matches were found") \
   ZM_BOX(USE_CREATE_FOLDER_WIZARD, "UseCreateFolderWizard", \
          "use wizard when creating a new folder") \
   ZM_BOX(FORMAT_PARAGRAPH_BEFORE_EXIT, "FormatParagraphBeforeExit", \
          "format all paragraphs in composer before exit") \
   ZM_BOX(CONT_UPDATE_AFTER_ERROR, "ContUpdateAfterError", \
          "ask if we should continue updating folders after an error") \
   ZM_BOX(REMOVE_ALL_ATTACH, "RemoveAllAttach", \
          "ask for confirmation before removing all attachments from composer") \
   ZM_BOX(SEND_DIFF_ENCODING, "SendDiffEncoding", \
          "ask before sending message in a different encoding than chosen") \
   ZM_BOX(OPEN_ANOTHER_COMPOSER, "OpenAnotherComposer", \
          "ask whether to open another reply to the same message") \
   ZM_BOX(CHECK_FORGOTTEN_ATTACHMENTS, "CheckForgottenAttachments", \
          "ask whether to add an attachment if it looks like it was forgotten")

namespace
{

// Numbers the boxes from 0 in list order: ASK_SPECIFY_DIR is 0, CONFIRM_EXIT is 20 and
// CHECK_FORGOTTEN_ATTACHMENTS, the last one, is 84. The same number indexes both arrays below, so
// neither may be sorted or extended apart from the list.
enum
{
#define ZM_BOX_ID(name, key, desc) ZM_MSGBOX_ID_##name,
   ZM_MSGBOX_ROWS(ZM_BOX_ID)
#undef ZM_BOX_ID
   ZM_MSGBOX_COUNT
};

// The final enumerator equals the number of rows, so adding or dropping a box breaks the build
// here until the figure is changed too.
static_assert(ZM_MSGBOX_COUNT == 85, "the message box table has 85 rows");

// Holds the two texts of a box. The identifier is not stored, because the position in the table
// already stands for it.
struct MsgBoxRow
{
   // Has to be unique, since the search by name stops at the first match. It is also the stable
   // handle of a box: the row number changes when rows are inserted before it, the name does not.
   const char *name;
   // Doubles as the key for the translation lookup, which needs the exact text. Rewording it, or
   // even removing a trailing space, detaches it from an existing translation and the English text
   // is shown instead.
   const char *description;
};

// Consists only of pointers to literals, so it needs no code at startup and is complete before any
// constructor of a global runs.
const MsgBoxRow gs_msgBoxTable[] =
{
#define ZM_BOX_ROW(name, key, desc) { key, desc },
   ZM_MSGBOX_ROWS(ZM_BOX_ROW)
#undef ZM_BOX_ROW
};

// one identifier per row, in row order
const ZPersMsgBox gs_msgBoxes[] =
{
#define ZM_BOX_OBJECT(name, key, desc) ZPersMsgBox(ZM_MSGBOX_ID_##name),
   ZM_MSGBOX_ROWS(ZM_BOX_OBJECT)
#undef ZM_BOX_OBJECT
};

} // anonymous namespace

// Each public name is a constant pointer to the array element with the same number;
// M_MSGBOX_CONFIRM_EXIT points at element 20. The address is known without running any code, so
// the pointer itself is set even during the static initialisation of other files. Being const, it
// is visible to them only if an extern declaration precedes this definition.
#define ZM_BOX_POINTER(name, key, desc) \
   const ZPersMsgBox *const M_MSGBOX_##name = &gs_msgBoxes[ZM_MSGBOX_ID_##name];
ZM_MSGBOX_ROWS(ZM_BOX_POINTER)
#undef ZM_BOX_POINTER

wxString GetPersMsgBoxName(const ZPersMsgBox *which)
{
   // Null is a caller's error: it is reported where assertions are enabled, and in every build the
   // result is an empty name.
   wxCHECK_MSG( which, wxString(), "NULL pointer in GetPersMsgBoxName" );

   const int id = which->GetId();
   // Guards the indexing below against an identifier object that was not made from this list.
   // Numbers 0 to 84 pass; 85 or a negative one gives an empty name.
   wxCHECK_MSG( id >= 0 && id < ZM_MSGBOX_COUNT, wxString(), "invalid message box" );

   return wxString(gs_msgBoxTable[id].name);
}

// Works from the name and not the identifier, so it also serves callers that only have a name at
// hand. It goes through the rows one after the other, which is cheap enough for 85 of them.
wxString GetPersMsgBoxDescription(const wxString& name)
{
   for ( const MsgBoxRow& row : gs_msgBoxTable )
   {
      // The comparison is exact, including case. The row for SEND_EMPTY_SUBJECT is spelled
      // "SendemptySubject", so asking for "SendEmptySubject" finds nothing and ends in the
      // fallback below.
      if ( name == row.name )
         return wxGetTranslation(row.description);
   }

   // An unknown name is no assertion, unlike a bad identifier or index: the caller gets a text to
   // display, such as "unknown (Foo)" for Foo. A translation of the format has to keep its single
   // %s.
   return wxString::Format(_("unknown (%s)"), name);
}

size_t GetPersMsgBoxCount()
{
   return ZM_MSGBOX_COUNT;
}

// Returns the very object that the M_MSGBOX_ pointer of that row points at, so results can be
// compared with those by address: index 20 gives M_MSGBOX_CONFIRM_EXIT. The object lives in a
// static array and must not be deleted.
const ZPersMsgBox *GetPersMsgBoxByIndex(size_t n)
{
   // One comparison is enough because n is unsigned: a negative number passed by mistake arrives
   // as a huge one and is refused as well. Index 84 is the last valid one, and 85 gives null.
   wxCHECK_MSG( n < ZM_MSGBOX_COUNT, nullptr, "invalid message box" );
   return &gs_msgBoxes[n];
}
