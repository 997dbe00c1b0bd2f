// The persistent message boxes: questions and notices the user can switch off, each
// with a fixed configuration name and a one-line description. A box is named by a
// pointer to its identifier; a null pointer means the box is not persistent.
#ifndef PERSMSGBOX_H
#define PERSMSGBOX_H

#include <wx/string.h>

#include <cstddef>

/// The row number of one box in the table; use the M_MSGBOX_ pointers below.
class ZPersMsgBox
{
public:
   constexpr explicit ZPersMsgBox(int id) : m_id(id) { }
   constexpr int GetId() const { return m_id; }

private:
   int m_id;
};

/// The configuration name of the box; empty (after an assertion) for none.
wxString GetPersMsgBoxName(const ZPersMsgBox *which);
/// The translated description of the box with this configuration name (exact,
/// case-sensitive); "unknown (name)" for a name that is not in the table.
wxString GetPersMsgBoxDescription(const wxString& name);

/// The boxes of the table, in order (for listing them).
size_t GetPersMsgBoxCount();
const ZPersMsgBox *GetPersMsgBoxByIndex(size_t n);

extern const ZPersMsgBox *const M_MSGBOX_ASK_SPECIFY_DIR;
extern const ZPersMsgBox *const M_MSGBOX_SEND_OUTBOX_ON_EXIT;
extern const ZPersMsgBox *const M_MSGBOX_ABANDON_CRITICAL_FOLDERS;
extern const ZPersMsgBox *const M_MSGBOX_GO_ONLINE_TO_SEND_OUTBOX;
extern const ZPersMsgBox *const M_MSGBOX_FIX_TEMPLATE;
extern const ZPersMsgBox *const M_MSGBOX_ASK_FOR_SIG;
extern const ZPersMsgBox *const M_MSGBOX_ASK_SAVE_HEADERS;
extern const ZPersMsgBox *const M_MSGBOX_MESSAGE_SENT;
extern const ZPersMsgBox *const M_MSGBOX_ASK_FOR_EXT_EDIT;
extern const ZPersMsgBox *const M_MSGBOX_MIME_TYPE_CORRECT;
extern const ZPersMsgBox *const M_MSGBOX_CONFIG_NET_FROM_COMPOSE;
extern const ZPersMsgBox *const M_MSGBOX_SEND_EMPTY_SUBJECT;
extern const ZPersMsgBox *const M_MSGBOX_CONFIRM_FOLDER_DELETE;
extern const ZPersMsgBox *const M_MSGBOX_CONFIRM_FOLDER_PHYS_DELETE;
extern const ZPersMsgBox *const M_MSGBOX_MARK_READ;
extern const ZPersMsgBox *const M_MSGBOX_DIAL_UP_CONNECTED_MSG;
extern const ZPersMsgBox *const M_MSGBOX_DIAL_UP_DISCONNECTED_MSG;
extern const ZPersMsgBox *const M_MSGBOX_DIAL_UP_ON_OPEN_FOLDER;
extern const ZPersMsgBox *const M_MSGBOX_NET_DOWN_OPEN_ANYWAY;
extern const ZPersMsgBox *const M_MSGBOX_NO_NET_PING_ANYWAY;
extern const ZPersMsgBox *const M_MSGBOX_CONFIRM_EXIT;
extern const ZPersMsgBox *const M_MSGBOX_ASK_LOGIN;
extern const ZPersMsgBox *const M_MSGBOX_ASK_PWD;
extern const ZPersMsgBox *const M_MSGBOX_SAVE_PWD;
extern const ZPersMsgBox *const M_MSGBOX_GO_OFFLINE_SEND_FIRST;
extern const ZPersMsgBox *const M_MSGBOX_OPEN_UNACCESSIBLE_FOLDER;
extern const ZPersMsgBox *const M_MSGBOX_CHANGE_UNACCESSIBLE_FOLDER_SETTINGS;
extern const ZPersMsgBox *const M_MSGBOX_ASK_URL_BROWSER;
extern const ZPersMsgBox *const M_MSGBOX_OPT_TEST_ASK;
extern const ZPersMsgBox *const M_MSGBOX_WARN_RESTART_OPT;
extern const ZPersMsgBox *const M_MSGBOX_SAVE_TEMPLATE;
extern const ZPersMsgBox *const M_MSGBOX_DELETE_TEMPLATE;
extern const ZPersMsgBox *const M_MSGBOX_MAIL_NO_NET_QUEUED_MESSAGE;
extern const ZPersMsgBox *const M_MSGBOX_MAIL_QUEUED_MESSAGE;
extern const ZPersMsgBox *const M_MSGBOX_MAIL_SENT_MESSAGE;
extern const ZPersMsgBox *const M_MSGBOX_TEST_MAIL_SENT;
extern const ZPersMsgBox *const M_MSGBOX_ADB_DELETE_ENTRY;
extern const ZPersMsgBox *const M_MSGBOX_CONFIRM_ADB_IMPORTER;
extern const ZPersMsgBox *const M_MSGBOX_MODULES_WARNING;
extern const ZPersMsgBox *const M_MSGBOX_BBDB_SAVE_DIALOG;
extern const ZPersMsgBox *const M_MSGBOX_FOLDER_GROUP_HINT;
extern const ZPersMsgBox *const M_MSGBOX_SIGNATURE_TOO_LONG;
extern const ZPersMsgBox *const M_MSGBOX_REMEMBER_PWD;
extern const ZPersMsgBox *const M_MSGBOX_KEEP_PWD;
extern const ZPersMsgBox *const M_MSGBOX_SHOW_LOG_WIN_HINT;
extern const ZPersMsgBox *const M_MSGBOX_AUTO_EXPUNGE;
extern const ZPersMsgBox *const M_MSGBOX_SUSPEND_AUTO_COLLECT_FOLDER;
extern const ZPersMsgBox *const M_MSGBOX_FILTER_REPLACE;
extern const ZPersMsgBox *const M_MSGBOX_ADD_ALL_SUBFOLDERS;
extern const ZPersMsgBox *const M_MSGBOX_STORE_REMOTE_NOW;
extern const ZPersMsgBox *const M_MSGBOX_GET_REMOTE_NOW;
extern const ZPersMsgBox *const M_MSGBOX_OVERWRITE_REMOTE;
extern const ZPersMsgBox *const M_MSGBOX_RETRIEVE_REMOTE;
extern const ZPersMsgBox *const M_MSGBOX_STORE_REMOTE;
extern const ZPersMsgBox *const M_MSGBOX_STORED_REMOTE;
extern const ZPersMsgBox *const M_MSGBOX_EXPLAIN_GLOBAL_PASSWD;
extern const ZPersMsgBox *const M_MSGBOX_FILTER_NOT_USED_YET;
extern const ZPersMsgBox *const M_MSGBOX_FILTER_OVERWRITE;
extern const ZPersMsgBox *const M_MSGBOX_FILTER_CREATE_TARGET;
extern const ZPersMsgBox *const M_MSGBOX_IMPORT_UNDER_ROOT;
extern const ZPersMsgBox *const M_MSGBOX_MOVE_EXPUNGE_CONFIRM;
extern const ZPersMsgBox *const M_MSGBOX_APPLY_QUICK_FILTER;
extern const ZPersMsgBox *const M_MSGBOX_BROWSE_IMAP_SERVERS;
extern const ZPersMsgBox *const M_MSGBOX_GFX_NOT_INLINED;
extern const ZPersMsgBox *const M_MSGBOX_EDIT_ON_OPEN_FAIL;
extern const ZPersMsgBox *const M_MSGBOX_EXPLAIN_COL_CLICK;
extern const ZPersMsgBox *const M_MSGBOX_EMPTY_TRASH_ON_EXIT;
extern const ZPersMsgBox *const M_MSGBOX_SEND_OFFLINE;
extern const ZPersMsgBox *const M_MSGBOX_ASK_FOR_VCARD;
extern const ZPersMsgBox *const M_MSGBOX_REENABLE_HINT;
extern const ZPersMsgBox *const M_MSGBOX_DRAFT_SAVED;
extern const ZPersMsgBox *const M_MSGBOX_DRAFT_AUTO_DEL;
extern const ZPersMsgBox *const M_MSGBOX_CONFIRM_RESEND;
extern const ZPersMsgBox *const M_MSGBOX_CONFIRM_ZAP;
extern const ZPersMsgBox *const M_MSGBOX_ZAP_SPAM;
extern const ZPersMsgBox *const M_MSGBOX_REMEMBER_PGP_PASSPHRASE;
extern const ZPersMsgBox *const M_MSGBOX_CONFIGURE_PGP_PATH;
extern const ZPersMsgBox *const M_MSGBOX_SEARCH_AGAIN_IF_NO_MATCH;
extern const ZPersMsgBox *const M_MSGBOX_USE_CREATE_FOLDER_WIZARD;
extern const ZPersMsgBox *const M_MSGBOX_FORMAT_PARAGRAPH_BEFORE_EXIT;
extern const ZPersMsgBox *const M_MSGBOX_CONT_UPDATE_AFTER_ERROR;
extern const ZPersMsgBox *const M_MSGBOX_REMOVE_ALL_ATTACH;
extern const ZPersMsgBox *const M_MSGBOX_SEND_DIFF_ENCODING;
extern const ZPersMsgBox *const M_MSGBOX_OPEN_ANOTHER_COMPOSER;
extern const ZPersMsgBox *const M_MSGBOX_CHECK_FORGOTTEN_ATTACHMENTS;

#endif // PERSMSGBOX_H
