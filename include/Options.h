// The option table: every setting of the program is a row holding its configuration
// key and its default, a number or a text. Code names a row by its ZOption constant
// and reads it through a profile, so that folders, identities and the other profile
// kinds can override the global value; the table supplies the default when no
// profile on the lookup path holds the key.
#ifndef OPTIONS_H
#define OPTIONS_H

#include <wx/string.h>

#include <cstddef>

// A forward declaration is enough because the functions below take the profile as a pointer. Code
// that includes this header to name options does not depend on the profile's definition; code that
// calls into a profile must include it.
class Profile;

/// One row of an option table: the key and its default, a number or a text.
/// A row refers to its texts without owning them; they live as long as the program.
class ConfigValueDefault
{
public:
   /// The empty row: no key, the number 0.
   constexpr ConfigValueDefault()
      : m_key(""), m_long(0), m_text(nullptr), m_isNumeric(true) { }
   /// A numeric row.
   constexpr ConfigValueDefault(const char *key, long def)
      : m_key(key), m_long(def), m_text(nullptr), m_isNumeric(true) { }
   /// A text row; a null default means the row has none (it reads as empty).
   constexpr ConfigValueDefault(const char *key, const char *def)
      : m_key(key), m_long(0), m_text(def), m_isNumeric(false) { }

   // Hands out the stored pointer itself, with no null check such as GetString() makes, so a row
   // must be built with a real key. The empty row gives "", which tells it apart from a numeric
   // row whose default happens to be 0.
   const char *GetName() const { return m_key; }
   // Tells which of the two default accessors means something for this row. The empty row counts
   // as numeric, so code that skips unused rows has to look at the key and not at this flag.
   bool IsNumeric() const { return m_isNumeric; }
   /// The numeric default; 0 for a text row.
   long GetLong() const { return m_long; }
   /// The text default, never null: empty for a numeric row or a row without one.
   const char *GetString() const { return m_text ? m_text : ""; }
   /// False only for a text row without a default.
   bool HasDefault() const { return m_isNumeric || m_text != nullptr; }

private:
   // Kept as a bare pointer: copying a row copies the pointer, not the characters. A key built in
   // a temporary string would dangle, so rows are made from literals or from other text that lasts
   // for the whole run.
   const char *m_key;
   // Stays 0 in a text row, which is what GetLong() relies on. When writing a numeric row whose
   // default is zero, give it as 0L: a plain 0 converts equally well to long and to a null
   // pointer, so the call would be ambiguous. Other int literals, such as 1, convert to long
   // without trouble.
   long m_long;
   // Null in two cases, which m_isNumeric tells apart: a numeric row, and a text row without a
   // default. A row made with ("Key", 5L) holds null here and HasDefault() is true; one made with
   // a null const char * also holds null, but HasDefault() is false. In both cases GetString()
   // gives "".
   const char *m_text;
   // Fixed by the constructor that was chosen, that is by the type of the second argument. Giving
   // a row's default as "1" instead of 1 therefore turns it into a text row, and its numeric
   // default then reads as 0.
   bool m_isNumeric;
};

/// The row number of one option; use the ZOPT_ constants below.
class ZOption
{
public:
   // Explicit, so that a bare number does not pass for an option: GetOptionName(5) does not
   // compile, GetOptionName(ZOption(5)) does. The number is stored unchecked, so whoever makes an
   // option from a computed number must keep it within the table.
   constexpr explicit ZOption(int id) : m_id(id) { }
   // There is no comparison operator, so two options are compared through their numbers. The
   // result is signed while GetOptionRow() takes a size_t: a negative number would turn into a
   // huge row number there.
   constexpr int GetId() const { return m_id; }

private:
   // With no default constructor, an option can't exist without a row number being given.
   int m_id;
};

/// A value read through a profile: a number or a text, whichever the row holds.
class ZOptionValue
{
public:
   // None is the kind before the first Set(). It lets a caller tell a value that was not filled in
   // from a real number 0 or a real empty text, which the accessors alone would not show.
   enum Kind { None, Number, Text };

   // neither accessor looks at the kind
   long GetLong() const { return m_long; }
   // Returns a copy, so the text outlives this object. It does not convert: after Set(7) on a
   // fresh value this is empty, not "7".
   wxString GetText() const { return m_text; }
   // The one way to learn which of the two fields is current, since a value that was set twice
   // with different kinds has something in both.
   Kind GetKind() const { return m_kind; }

   // Leaves the text as it was: after Set("abc") and then Set(7), the kind is Number and GetLong()
   // gives 7, but GetText() still gives "abc". An int or bool argument also comes here, as a
   // standard conversion to long is preferred to building a wxString.
   void Set(long l) { m_long = l; m_kind = Number; }
   // Leaves the number as it was, so GetLong() after Set(7) and then Set("abc") still gives 7. A
   // string literal comes here by way of a temporary wxString.
   void Set(const wxString& s) { m_text = s; m_kind = Text; }

private:
   // Starts at 0, so a value that was not set, or was set to a text alone, reads as the number 0.
   long m_long = 0;
   // An own string, unlike the pointers in a table row: text read from a profile is not bound to
   // the life of the program.
   wxString m_text;
   // Changed by the two Set() overloads together with the matching field; a new overload must do
   // the same or callers would read the wrong field.
   Kind m_kind = None;
};

/// A default text looked up in the message catalogue, kept for the whole run; for
/// tables of defaults built during static initialisation (before any catalogue).
const char *TranslatedOptionDefault(const char *text);

/// The key of the option's row.
const char *GetOptionName(const ZOption& opt);
/// The text default of the row (empty for numeric rows and rows without one).
const char *GetOptionDefault(const ZOption& opt);
/// The numeric default of the row (0 for text rows).
long GetNumericOptionDefault(const ZOption& opt);
// Ask this before GetNumericOptionValue() when the option is not known in advance. The results
// can't replace the question: a numeric default of 0 may come from a text row, and a -1 read
// through a profile may be a stored number as well as the sign of a missing profile.
bool IsNumericOption(const ZOption& opt);

/// The option read through the profile, number or text as the row says, with the
/// row's default when nothing on the lookup path holds it.
ZOptionValue GetOptionValue(const Profile *profile, const ZOption& opt);
/// The number read through the profile; for numeric rows only. -1 without a profile.
long GetNumericOptionValue(const Profile *profile, const ZOption& opt);

/// The rows of the table, in order.
size_t GetOptionCount();
// The row number must be below GetOptionCount(). A search through the rows by key has to compare
// the kind too, as a key may occur twice.
const ConfigValueDefault& GetOptionRow(size_t n);

// One constant per row, in row order, named after the key. "Type" is the key of two
// rows: the text type of a configuration source and the numeric type of a folder.
extern const ZOption ZOPT_ProfileType;
// The text row of the two that share the key "Type". Read it with GetOptionValue() and GetText();
// the numeric functions are not for it.
extern const ZOption ZOPT_ConfigSourceType;
// The extern matters: a const object at namespace scope is otherwise local to each source file. As
// the values are not visible here, these constants can't serve as case labels even though the
// class is constexpr; code that branches on an option compares GetId() results.
extern const ZOption ZOPT_Priority;
extern const ZOption ZOPT_Version;
extern const ZOption ZOPT_FirstRun;
extern const ZOption ZOPT_RecordDefaults;
extern const ZOption ZOPT_ExpandEnvVars;
extern const ZOption ZOPT_XPos;
extern const ZOption ZOPT_YPos;
extern const ZOption ZOPT_Width;
extern const ZOption ZOPT_Height;
extern const ZOption ZOPT_Iconised;
extern const ZOption ZOPT_Maximised;
extern const ZOption ZOPT_ShowToolBar;
extern const ZOption ZOPT_ShowStatusBar;
extern const ZOption ZOPT_ShowFullScreen;
extern const ZOption ZOPT_ShowLog;
extern const ZOption ZOPT_LogFile;
extern const ZOption ZOPT_MailDebug;
extern const ZOption ZOPT_ShowAdb;
extern const ZOption ZOPT_ShowTips;
extern const ZOption ZOPT_LastTip;
extern const ZOption ZOPT_HelpBrowserKind;
extern const ZOption ZOPT_HelpBrowser;
extern const ZOption ZOPT_HelpBrowserIsNetscape;
// Size comes before position in this group, while the general one above runs XPos, YPos, Width,
// Height. Code that steps through such a group by row number can't be reused for the other: the
// first row is XPos there and HelpFrameWidth here.
extern const ZOption ZOPT_HelpFrameWidth;
extern const ZOption ZOPT_HelpFrameHeight;
extern const ZOption ZOPT_HelpFrameXpos;
extern const ZOption ZOPT_HelpFrameYpos;
extern const ZOption ZOPT_FolderDir;
extern const ZOption ZOPT_NewsSpool;
extern const ZOption ZOPT_FaxToPS;
extern const ZOption ZOPT_ConvertGfxFormat;
extern const ZOption ZOPT_ExpandTreeControl;
extern const ZOption ZOPT_FocusFollowsMouse;
extern const ZOption ZOPT_MenuBarsDockable;
extern const ZOption ZOPT_ToolBarsDockable;
extern const ZOption ZOPT_ToolBarsFlat;
extern const ZOption ZOPT_UserDirectory;
extern const ZOption ZOPT_GlobalDir;
extern const ZOption ZOPT_RunOneOnly;
extern const ZOption ZOPT_ShowTbarImages;
extern const ZOption ZOPT_HelpDir;
extern const ZOption ZOPT_CryptAlgo;
extern const ZOption ZOPT_TwoFishOk;
extern const ZOption ZOPT_CryptData;
extern const ZOption ZOPT_Locale;
extern const ZOption ZOPT_CharSet;
extern const ZOption ZOPT_ZFrameIcon;
extern const ZOption ZOPT_MainFrameIcon;
extern const ZOption ZOPT_IconDirectory;
extern const ZOption ZOPT_ProfilePath;
extern const ZOption ZOPT_ProfileExtension;
extern const ZOption ZOPT_ProfileId;
extern const ZOption ZOPT_MailCap;
extern const ZOption ZOPT_MimeTypes;
extern const ZOption ZOPT_DateFormat;
extern const ZOption ZOPT_GMTDate;
extern const ZOption ZOPT_ShowConsole;
extern const ZOption ZOPT_DontOpenAtStartup;
extern const ZOption ZOPT_OpenFolders;
extern const ZOption ZOPT_ReopenLastFolder;
extern const ZOption ZOPT_WaitNetAfterResume;
extern const ZOption ZOPT_MainFolder;
extern const ZOption ZOPT_PythonPath;
extern const ZOption ZOPT_PythonDLL;
extern const ZOption ZOPT_UsePython;
extern const ZOption ZOPT_StartupScript;
extern const ZOption ZOPT_ShowSplash;
extern const ZOption ZOPT_SplashDelay;
extern const ZOption ZOPT_AutoSaveDelay;
extern const ZOption ZOPT_PollIncomingDelay;
extern const ZOption ZOPT_PollOpenedOnly;
extern const ZOption ZOPT_CollectAtStartup;
extern const ZOption ZOPT_ConfirmExit;
extern const ZOption ZOPT_ClickToOpen;
extern const ZOption ZOPT_ShowHiddenFolders;
extern const ZOption ZOPT_CreateProfileFiles;
extern const ZOption ZOPT_Umask;
extern const ZOption ZOPT_FViewLastSel;
extern const ZOption ZOPT_AutoShowLastSel;
extern const ZOption ZOPT_AutoShowFirstMessage;
extern const ZOption ZOPT_AutoShowFirstUnread;
extern const ZOption ZOPT_PreviewOnSelect;
extern const ZOption ZOPT_AutoShowSelect;
extern const ZOption ZOPT_ImageConverter;
extern const ZOption ZOPT_Modules;
extern const ZOption ZOPT_ModulesIgnore;
// The constants follow the spelling of their keys, and stored settings are found by key. Changing
// a key would make existing settings unreachable, so that the default is read in their place.
extern const ZOption ZOPT_CompooseTemplatePathUser;
extern const ZOption ZOPT_CompooseTemplatePath;
extern const ZOption ZOPT_TreeViewFmt;
extern const ZOption ZOPT_StatusBarFmt;
extern const ZOption ZOPT_TitleBarFmt;
extern const ZOption ZOPT_PrintCommand;
extern const ZOption ZOPT_PrintOptions;
extern const ZOption ZOPT_PrintOrientation;
extern const ZOption ZOPT_PrintMode;
extern const ZOption ZOPT_PrintPaperType;
extern const ZOption ZOPT_PrintFilenname;
extern const ZOption ZOPT_PrintUseColour;
extern const ZOption ZOPT_PrintMarginLeft;
extern const ZOption ZOPT_PrintMarginTop;
extern const ZOption ZOPT_PrintMarginRight;
extern const ZOption ZOPT_PrintMarginBottom;
extern const ZOption ZOPT_PrintPreviewZoom;
extern const ZOption ZOPT_BbdbGenerateUniqueNames;
extern const ZOption ZOPT_BbdbIgnoreAnonymous;
extern const ZOption ZOPT_BbdbAnonymousName;
extern const ZOption ZOPT_BbdbSaveOnExit;
extern const ZOption ZOPT_PersonalName;
extern const ZOption ZOPT_Organization;
extern const ZOption ZOPT_Identity;
extern const ZOption ZOPT_UserName;
extern const ZOption ZOPT_HostName;
extern const ZOption ZOPT_AddDefaultHostName;
extern const ZOption ZOPT_ReturnAddress;
extern const ZOption ZOPT_ReplyAddress;
extern const ZOption ZOPT_Pop3Host;
extern const ZOption ZOPT_Pop3NoAuth;
extern const ZOption ZOPT_Imap4Host;
extern const ZOption ZOPT_UseSSL;
extern const ZOption ZOPT_SSLUnsigned;
extern const ZOption ZOPT_MailHost;
extern const ZOption ZOPT_GuessSender;
extern const ZOption ZOPT_Sender;
extern const ZOption ZOPT_MailHostLogin;
extern const ZOption ZOPT_MailHostPw;
// The pair SSL and SSLUnsigned occurs three times: as UseSSL and SSLUnsigned, with the MailHost
// prefix and with the NewsHost prefix. These are separate rows, so a value stored for one pair has
// no effect on reading another.
extern const ZOption ZOPT_MailHostSSL;
extern const ZOption ZOPT_MailHostSSLUnsigned;
extern const ZOption ZOPT_Mail8Bit;
extern const ZOption ZOPT_NewsHost;
extern const ZOption ZOPT_NewsHostLogin;
extern const ZOption ZOPT_NewsHostPw;
extern const ZOption ZOPT_NewsHostSSL;
extern const ZOption ZOPT_NewsHostSSLUnsigned;
extern const ZOption ZOPT_BeaconHost;
extern const ZOption ZOPT_ReplyEqualsTo;
extern const ZOption ZOPT_ReplyUseStdName;
extern const ZOption ZOPT_UseVCard;
extern const ZOption ZOPT_VCard;
extern const ZOption ZOPT_FolderCreateWizard;
extern const ZOption ZOPT_DialUpNetSupport;
extern const ZOption ZOPT_RasConnection;
extern const ZOption ZOPT_Login;
extern const ZOption ZOPT_Password;
extern const ZOption ZOPT_LogLevel;
extern const ZOption ZOPT_BusyDuringSort;
extern const ZOption ZOPT_FolderProgressThreshold;
extern const ZOption ZOPT_MsgProgressMinSize;
extern const ZOption ZOPT_MsgProgressDelay;
extern const ZOption ZOPT_SavePath;
extern const ZOption ZOPT_SaveFileName;
extern const ZOption ZOPT_SaveExtension;
extern const ZOption ZOPT_LoadPath;
extern const ZOption ZOPT_LoadFileName;
extern const ZOption ZOPT_LoadExtension;
extern const ZOption ZOPT_ComposeToDefault;
extern const ZOption ZOPT_ComposeCcDefault;
extern const ZOption ZOPT_ComposeBccDefault;
extern const ZOption ZOPT_ComposeShowFrom;
extern const ZOption ZOPT_MLAddresses;
extern const ZOption ZOPT_EquivAddresses;
extern const ZOption ZOPT_ReplyDefault;
extern const ZOption ZOPT_ReplyPrefix;
extern const ZOption ZOPT_ForwardPrefix;
extern const ZOption ZOPT_CollapseReplyPrefix;
extern const ZOption ZOPT_ReplyQuoteInsert;
extern const ZOption ZOPT_ReplyQuoteSelection;
extern const ZOption ZOPT_ReplyQuote;
extern const ZOption ZOPT_ReplyQuoteXAttr;
extern const ZOption ZOPT_ReplyQuoteUseSender;
extern const ZOption ZOPT_ReplyQuoteEmpty;
extern const ZOption ZOPT_ComposeInsertSignature;
extern const ZOption ZOPT_SignatureFile;
extern const ZOption ZOPT_ComposeSeparateSignature;
extern const ZOption ZOPT_SignWithPGP;
extern const ZOption ZOPT_SignWithPGPAs;
extern const ZOption ZOPT_UseXFaces;
extern const ZOption ZOPT_XFace;
// The numeric row under the key "Type". Given the same profile, it and ZOPT_ConfigSourceType look
// up the same entry, so the two settings can't be kept side by side in one place.
extern const ZOption ZOPT_FolderType;
extern const ZOption ZOPT_TryCreate;
extern const ZOption ZOPT_Icon;
extern const ZOption ZOPT_Index;
extern const ZOption ZOPT_MoveNewMail;
extern const ZOption ZOPT_NewMailFolder;
extern const ZOption ZOPT_OutBoxName;
extern const ZOption ZOPT_UseOutBox;
extern const ZOption ZOPT_TrashFolder;
extern const ZOption ZOPT_UseTrash;
extern const ZOption ZOPT_DraftsFolder;
extern const ZOption ZOPT_DraftsDelete;
extern const ZOption ZOPT_Path;
extern const ZOption ZOPT_Comment;
extern const ZOption ZOPT_UpdateInterval;
extern const ZOption ZOPT_FolderCloseDelay;
extern const ZOption ZOPT_ConnCloseDelay;
extern const ZOption ZOPT_AutoWrap;
extern const ZOption ZOPT_WrapQuoted;
extern const ZOption ZOPT_WrapMargin;
// A row apart from ZOPT_AutoWrap, as ZOPT_ViewWrapMargin is from ZOPT_WrapMargin. ZOPT_WrapQuoted
// has no such counterpart with the View prefix.
extern const ZOption ZOPT_ViewAutoWrap;
extern const ZOption ZOPT_ViewWrapMargin;
extern const ZOption ZOPT_PlainIsText;
extern const ZOption ZOPT_Rfc822IsText;
extern const ZOption ZOPT_Rfc822AsTextDecorate;
extern const ZOption ZOPT_Rfc822AsTextHeaders;
extern const ZOption ZOPT_ShowXFaces;
extern const ZOption ZOPT_InlineGraphics;
extern const ZOption ZOPT_InlineExtGraphics;
extern const ZOption ZOPT_InlineGraphicsSize;
extern const ZOption ZOPT_ShowViewerBar;
extern const ZOption ZOPT_MsgViewer;
extern const ZOption ZOPT_AutoViewer;
extern const ZOption ZOPT_PreferHTML;
extern const ZOption ZOPT_AllowHTML;
extern const ZOption ZOPT_AllowImages;
extern const ZOption ZOPT_MsgViewHeaders;
extern const ZOption ZOPT_MsgViewAllHeaders;
extern const ZOption ZOPT_DefEncoding;
extern const ZOption ZOPT_LastFolderType;
// Differs from the next constant by one letter. Both have the same type, so the compiler does not
// notice when one is used for the other.
extern const ZOption ZOPT_Filter;
extern const ZOption ZOPT_Filters;
extern const ZOption ZOPT_MailboxFileFormat;
extern const ZOption ZOPT_MViewTitleFmt;
// Font, FontDesc and FontSize recur with the prefixes FView and CView. Each row falls back to its
// own default: when ZOPT_FViewFont is stored nowhere, the value of ZOPT_MViewFont is not
// consulted.
extern const ZOption ZOPT_MViewFont;
extern const ZOption ZOPT_MViewFontDesc;
extern const ZOption ZOPT_MViewFontSize;
extern const ZOption ZOPT_MViewFgColour;
extern const ZOption ZOPT_MViewBgColour;
extern const ZOption ZOPT_MViewSigColour;
extern const ZOption ZOPT_MViewUrlColour;
extern const ZOption ZOPT_MViewAttColour;
extern const ZOption ZOPT_MViewQuotedColourized;
extern const ZOption ZOPT_MViewQuotedCycleColours;
// The three numbered colours are neighbouring rows, so adding 1 to this row number gives
// ZOPT_MViewQuotedColour2 and adding 2 gives ZOPT_MViewQuotedColour3. Adding 3 lands on
// ZOPT_MViewQuotedMaxWhitespace, which is no colour.
extern const ZOption ZOPT_MViewQuotedColour1;
extern const ZOption ZOPT_MViewQuotedColour2;
extern const ZOption ZOPT_MViewQuotedColour3;
extern const ZOption ZOPT_MViewQuotedMaxWhitespace;
extern const ZOption ZOPT_MViewQuotedMaxAlpha;
extern const ZOption ZOPT_MViewHeaderNamesColour;
extern const ZOption ZOPT_MViewHeaderValuesColour;
extern const ZOption ZOPT_HighlightSig;
extern const ZOption ZOPT_HighlightURL;
extern const ZOption ZOPT_FViewFont;
extern const ZOption ZOPT_FViewFontDesc;
extern const ZOption ZOPT_FViewFontSize;
extern const ZOption ZOPT_FViewNamesOnly;
extern const ZOption ZOPT_FViewFgColour;
extern const ZOption ZOPT_FViewBgColour;
extern const ZOption ZOPT_FViewDeletedColour;
extern const ZOption ZOPT_FViewNewColour;
extern const ZOption ZOPT_FViewRecentColour;
extern const ZOption ZOPT_FViewUnreadColour;
extern const ZOption ZOPT_FViewFlaggedColour;
extern const ZOption ZOPT_FViewAutoNextMsg;
extern const ZOption ZOPT_FViewAutoNextFolder;
extern const ZOption ZOPT_SizeFormat;
extern const ZOption ZOPT_FViewStatUpdate;
extern const ZOption ZOPT_FViewStatFmt;
extern const ZOption ZOPT_FViewPreviewDelay;
extern const ZOption ZOPT_FViewVertSplit;
extern const ZOption ZOPT_FViewOnTop;
extern const ZOption ZOPT_FViewAutoNextOnCommand;
extern const ZOption ZOPT_FTreeLeft;
extern const ZOption ZOPT_FTreeFgColour;
extern const ZOption ZOPT_FTreeBgColour;
extern const ZOption ZOPT_FTreeShowOpened;
extern const ZOption ZOPT_FTreeFormat;
extern const ZOption ZOPT_FTreePropagate;
extern const ZOption ZOPT_FTreeNeverUnread;
extern const ZOption ZOPT_FTreeHome;
extern const ZOption ZOPT_CViewFont;
extern const ZOption ZOPT_CViewFontDesc;
extern const ZOption ZOPT_CViewFontSize;
extern const ZOption ZOPT_CViewFGColour;
extern const ZOption ZOPT_CViewBGColout;
extern const ZOption ZOPT_CViewColourHeaders;
extern const ZOption ZOPT_CheckForgottenAttachments;
extern const ZOption ZOPT_AttachmentsCheckRegex;
extern const ZOption ZOPT_SortOnServer;
extern const ZOption ZOPT_SortMessagesBy;
extern const ZOption ZOPT_ThreadMessages;
extern const ZOption ZOPT_ThreadOnServer;
extern const ZOption ZOPT_ThreadByRefOnly;
extern const ZOption ZOPT_GatherSubjectsWhenThreading;
extern const ZOption ZOPT_BreakThreadIfSubjectChanges;
extern const ZOption ZOPT_IndentIfDummy;
extern const ZOption ZOPT_SimplifyingRegex;
extern const ZOption ZOPT_ReplacementString;
extern const ZOption ZOPT_SearchCriterium;
extern const ZOption ZOPT_SearchArgument;
// Not to be confused with ZOPT_HelpBrowser, which has its own row and its own IsNetscape
// companion.
extern const ZOption ZOPT_Browser;
extern const ZOption ZOPT_BrowserIsNetscape;
extern const ZOption ZOPT_BrowserInNewWindow;
extern const ZOption ZOPT_ExternalEditor;
extern const ZOption ZOPT_AlwaysUseExtEditor;
extern const ZOption ZOPT_PGPCommand;
extern const ZOption ZOPT_PGPKeyServer;
extern const ZOption ZOPT_CommandOnNewMail;
extern const ZOption ZOPT_OnNewMail;
extern const ZOption ZOPT_NewMailPlaySound;
extern const ZOption ZOPT_NewMailSound;
extern const ZOption ZOPT_ShowNewMail;
extern const ZOption ZOPT_ShowNewMailInfo;
extern const ZOption ZOPT_NewUnseenOnly;
extern const ZOption ZOPT_CollectInbox;
extern const ZOption ZOPT_KeepCopies;
extern const ZOption ZOPT_SentMailFolder;
extern const ZOption ZOPT_ShowHeaders;
extern const ZOption ZOPT_AutoCollect;
extern const ZOption ZOPT_AutoCollectAdb;
extern const ZOption ZOPT_AutoCollectSender;
extern const ZOption ZOPT_AutoCollectOutgoing;
extern const ZOption ZOPT_AutoCollectNamed;
extern const ZOption ZOPT_SSLDll;
extern const ZOption ZOPT_CryptoDll;
extern const ZOption ZOPT_IncomingFaxSupport;
extern const ZOption ZOPT_IncomingFaxDomains;
extern const ZOption ZOPT_ExpandWithSubstring;
extern const ZOption ZOPT_ReplaceFrom;
extern const ZOption ZOPT_ReplaceFromAdr;
extern const ZOption ZOPT_MaxMsgSize;
extern const ZOption ZOPT_MaxHeadersNum;
extern const ZOption ZOPT_HardHeadersLimit;
extern const ZOption ZOPT_SafeFilters;
extern const ZOption ZOPT_IMAPlookahead;
extern const ZOption ZOPT_TCPOpenTimeout;
extern const ZOption ZOPT_TCPReadTimeout;
extern const ZOption ZOPT_TCPWriteTimeout;
extern const ZOption ZOPT_TCPCloseTimeout;
extern const ZOption ZOPT_TCPRshTimeout;
extern const ZOption ZOPT_TCPSshTimeout;
extern const ZOption ZOPT_RshPath;
extern const ZOption ZOPT_SshPath;
// The five widths come in the same order as the first five columns after them, so a width's row
// number plus 5 is that of its column: ZOPT_ColumnWidthDate leads to ZOPT_ColumnDate. Keep both
// groups in step when adding a column.
extern const ZOption ZOPT_ColumnWidthStatus;
extern const ZOption ZOPT_ColumnWidthSubject;
extern const ZOption ZOPT_ColumnWidthFrom;
extern const ZOption ZOPT_ColumnWidthDate;
extern const ZOption ZOPT_ColumnWidthSize;
extern const ZOption ZOPT_ColumnStatus;
extern const ZOption ZOPT_ColumnSubject;
extern const ZOption ZOPT_ColumnFrom;
extern const ZOption ZOPT_ColumnDate;
extern const ZOption ZOPT_ColumnSize;
// Has no width row. Going back 5 rows from here gives ZOPT_ColumnStatus, not a width, so a loop
// over column and width pairs must stop before this one.
extern const ZOption ZOPT_ColumnNum;
extern const ZOption ZOPT_TestEntry;
extern const ZOption ZOPT_SyncRemote;
// ZOPT_SyncFolder, ZOPT_SyncFolders and ZOPT_SyncFolderGroup are three different rows with similar
// names; check which is meant when changing a use.
extern const ZOption ZOPT_SyncFolder;
extern const ZOption ZOPT_SyncDate;
extern const ZOption ZOPT_SyncFilters;
extern const ZOption ZOPT_SyncIds;
extern const ZOption ZOPT_SyncFolders;
extern const ZOption ZOPT_SyncFolderGroup;
extern const ZOption ZOPT_ConfirmSend;
extern const ZOption ZOPT_PreviewSend;
extern const ZOption ZOPT_AutoAway;
extern const ZOption ZOPT_AutoExitAway;
extern const ZOption ZOPT_RememberAway;
extern const ZOption ZOPT_AwayStatus;
extern const ZOption ZOPT_CreateInternalMessage;
extern const ZOption ZOPT_WhiteList;
extern const ZOption ZOPT_ShowOptionOrigin;
extern const ZOption ZOPT_OptionSetHereCol;
// The 363rd constant, counting from ZOPT_ProfileType, so the table has 363 rows as long as the two
// match one to one. A row appended to the table gets its constant after this one; a row inserted
// earlier shifts the numbers of those behind it, so row numbers are not fit for storing.
extern const ZOption ZOPT_OptionInheritedCol;

#endif // OPTIONS_H
