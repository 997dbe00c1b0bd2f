// The option fields edited by the options notebook: two parallel tables of
// ConfigField_Max rows. gs_aOptionFields says how field n is shown (label, type,
// flags, the field enabling it); gs_aConfigDefaults says where it is stored
// (key, default, number or text). Row n of each describes the same field. Module pages
// bring their own pair of arrays laid out the same way, numbered from an offset.
#ifndef GUI_OPTIONSFIELDS_H
#define GUI_OPTIONSFIELDS_H

#include "Options.h"   // ConfigValueDefault

#include <cstdint>

/// The kind of control a field gets; exactly one in the low 16 bits of the flags.
enum OptionFieldType
{
   Field_Text     = 0x0001,   // text, stored as text
   Field_Number   = 0x0002,   // decimal number in a text entry, stored as number
   Field_List     = 0x0004,   // list of strings, stored joined by a separator
   Field_Bool     = 0x0008,   // check box, stored as 0/1
   Field_File     = 0x0010,   // entry with a file browse button
   Field_Message  = 0x0020,   // static text, stores nothing
   Field_Radio    = 0x0040,   // radio box, stores the choice index
   Field_Combo    = 0x0080,   // drop-down choice, stores the choice index
   Field_Colour   = 0x0100,   // colour name with a colour browse button
   Field_SubDlg   = 0x0200,   // button opening a subdialog, stores nothing itself
   Field_XFace    = 0x0400,   // X-Face picture button
   Field_Folder   = 0x0800,   // entry with a folder browse button
   Field_Password = 0x1000,   // masked entry, stored encrypted
   Field_Dir      = 0x2000,   // entry with a directory browse button
   Field_Font     = 0x4000,   // entry with a font browse button

   Field_TypeMask = 0xffff
};

/// Flag bits of a field, in the high byte of its flags (bits 16-23 stay zero).
enum OptionFieldFlag : std::uint32_t
{
   NotInFolderDialogs = 0x01000000,   // only in the program/identity/custom dialogs
   Inverse            = 0x02000000,   // Bool: shows the negation; File: save selector
   FolderDialogOnly   = 0x04000000,   // only in a folder's properties
   NeedsTest          = 0x10000000,   // a change asks for a test of the settings
   NeedsRestart       = 0x20000000,   // a change takes effect at the next start
   Advanced           = 0x40000000,   // marks an advanced option (shown anyway)
   NotForIdentity     = 0x80000000,   // left out of the identity options dialog

   Field_FlagsMask    = 0xff000000
};

/// One row of the field table.
struct OptionField
{
   /// Narrow text, translated when the control is made. Radio and Combo rows:
   /// the label, then each choice preceded by ':'.
   const char *label;
   /// One OptionFieldType in the low 16 bits, OptionFieldFlag bits in the high byte.
   std::uint32_t flags;
   /// -1: always enabled; n >= 0: enabled while field n is set; v < -1:
   /// enabled while field -v is not set.
   std::int32_t enable;
};

/// The field numbers of the global tables, one per row.
enum ConfigFields
{
   ConfigField_PersonalNameHelp,                        // 0
   ConfigField_PersonalName,                            // 1
   ConfigField_Organization,                            // 2
   ConfigField_UserName,                                // 3
   ConfigField_ReturnAddressHelp,                       // 4
   ConfigField_ReturnAddress,                           // 5
   ConfigField_ReplyAddress,                            // 6
   ConfigField_AddDefaultHostNameHelp,                  // 7
   ConfigField_AddDefaultHostName,                      // 8
   ConfigField_HostName,                                // 9
   ConfigField_ReplyEqualsToHelp,                       // 10
   ConfigField_ReplyEqualsTo,                           // 11
   ConfigField_ReplyUseStdName,                         // 12
   ConfigField_UseVCardHelp,                            // 13
   ConfigField_UseVCard,                                // 14
   ConfigField_VCard,                                   // 15
   ConfigField_GlobalPassword,                          // 16
   ConfigField_Pop3HostHelp,                            // 17
   ConfigField_Pop3Host,                                // 18
   ConfigField_Imap4Host,                               // 19
   ConfigField_MailHost,                                // 20
   ConfigField_NewsHost,                                // 21
   ConfigField_Mail8BitHelp,                            // 22
   ConfigField_Mail8Bit,                                // 23
   ConfigField_MailHostLoginHelp,                       // 24
   ConfigField_MailHostLogin,                           // 25
   ConfigField_MailHostPw,                              // 26
   ConfigField_NewsHostLogin,                           // 27
   ConfigField_NewsHostPw,                              // 28
   ConfigField_GuessSenderHelp,                         // 29
   ConfigField_GuessSender,                             // 30
   ConfigField_Sender,                                  // 31
   ConfigField_MailHostSSLHelp,                         // 32
   ConfigField_MailHostSSL,                             // 33
   ConfigField_MailHostSSLUnsigned,                     // 34
   ConfigField_NewsHostSSL,                             // 35
   ConfigField_NewsHostSSLUnsigned,                     // 36
   ConfigField_DialUpNetSupportHelp,                    // 37
   ConfigField_DialUpNetSupport,                        // 38
   ConfigField_BeaconHost,                              // 39
   ConfigField_RasConnection,                           // 40
   ConfigField_UpdateIntervalHelp,                      // 41
   ConfigField_UpdateInterval,                          // 42
   ConfigField_TCPOpenTimeoutHelp,                      // 43
   ConfigField_TCPOpenTimeout,                          // 44
   ConfigField_TCPReadTimeout,                          // 45
   ConfigField_TCPWriteTimeout,                         // 46
   ConfigField_TCPCloseTimeout,                         // 47
   ConfigField_TCPRshTimeoutHelp,                       // 48
   ConfigField_TCPRshTimeout,                           // 49
   ConfigField_NewMailHelp,                             // 50
   ConfigField_NewMailStepsHelp,                        // 51
   ConfigField_ConfigureFilters,                        // 52
   ConfigField_CollectNewMail,                          // 53
   ConfigField_NewMailFolder,                           // 54
   ConfigField_MoveNewMail,                             // 55
   ConfigField_CommandOnNewMailHelp,                    // 56
   ConfigField_CommandOnNewMail,                        // 57
   ConfigField_OnNewMail,                               // 58
   ConfigField_NewMailPlaySoundHelp,                    // 59
   ConfigField_NewMailPlaySound,                        // 60
   ConfigField_NewMailSound,                            // 61
   ConfigField_ShowNewMail,                             // 62
   ConfigField_ShowNewMailInfoHelp,                     // 63
   ConfigField_ShowNewMailInfo,                         // 64
   ConfigField_NewUnseenOnlyHelp,                       // 65
   ConfigField_NewUnseenOnly,                           // 66
   ConfigField_PollIncomingDelayHelp,                   // 67
   ConfigField_PollIncomingDelay,                       // 68
   ConfigField_MonitorFolderHelp,                       // 69
   ConfigField_MonitorFolder,                           // 70
   ConfigField_FolderPollIncomingDelay,                 // 71
   ConfigField_PollOpenedOnly,                          // 72
   ConfigField_CollectAtStartupHelp,                    // 73
   ConfigField_CollectAtStartup,                        // 74
   ConfigField_ComposeShowFrom,                         // 75
   ConfigField_ComposeInsertSignature,                  // 76
   ConfigField_SignatureFile,                           // 77
   ConfigField_ComposeSeparateSignature,                // 78
   ConfigField_SignWithPGPSpacer,                       // 79
   ConfigField_SignWithPGPHelp,                         // 80
   ConfigField_SignWithPGP,                             // 81
   ConfigField_SignWithPGPAs,                           // 82
   ConfigField_XFace,                                   // 83
   ConfigField_WrapMargin,                              // 84
   ConfigField_CViewFontDescSpacer,                     // 85
   ConfigField_CViewFontDescHelp,                       // 86
   ConfigField_CViewFontDesc,                           // 87
   ConfigField_CViewFgColour,                           // 88
   ConfigField_CViewBgColour,                           // 89
   ConfigField_CViewColourHeaders,                      // 90
   ConfigField_CheckForgottenAttachmentsSpacer,         // 91
   ConfigField_CheckForgottenAttachmentsHelp,           // 92
   ConfigField_CheckForgottenAttachments,               // 93
   ConfigField_AttachmentsCheckRegex,                   // 94
   ConfigField_PreviewSendSpacer,                       // 95
   ConfigField_PreviewSendHelp,                         // 96
   ConfigField_PreviewSend,                             // 97
   ConfigField_ConfirmSend,                             // 98
   ConfigField_ConfigureHeadersSpacer,                  // 99
   ConfigField_ConfigureHeaders,                        // 100
   ConfigField_ConfigureTemplates,                      // 101
   ConfigField_ReplyDefaultHelp,                        // 102
   ConfigField_ReplyDefault,                            // 103
   ConfigField_ReplyPrefix,                             // 104
   ConfigField_ForwardPrefix,                           // 105
   ConfigField_CollapseReplyPrefix,                     // 106
   ConfigField_ReplyQuoteInsert,                        // 107
   ConfigField_ReplyQuoteSelection,                     // 108
   ConfigField_ReplyQuote,                              // 109
   ConfigField_ReplyQuoteXAttr,                         // 110
   ConfigField_ReplyQuoteUseSender,                     // 111
   ConfigField_ReplyQuoteEmpty,                         // 112
   ConfigField_DontOpenAtStartupHelp,                   // 113
   ConfigField_DontOpenAtStartup,                       // 114
   ConfigField_ReopenLastFolder,                        // 115
   ConfigField_OpenFolders,                             // 116
   ConfigField_MainFolder,                              // 117
   ConfigField_FolderProgressThresholdHelp,             // 118
   ConfigField_FolderProgressThreshold,                 // 119
   ConfigField_BusyDuringSort,                          // 120
   ConfigField_FolderCloseDelayHelp,                    // 121
   ConfigField_FolderCloseDelay,                        // 122
   ConfigField_ConnCloseDelayHelp,                      // 123
   ConfigField_ConnCloseDelay,                          // 124
   ConfigField_UseOutBoxHelp,                           // 125
   ConfigField_UseOutBox,                               // 126
   ConfigField_OutBoxName,                              // 127
   ConfigField_KeepCopiesSpacer,                        // 128
   ConfigField_KeepCopiesHelp,                          // 129
   ConfigField_KeepCopies,                              // 130
   ConfigField_SentMailFolder,                          // 131
   ConfigField_UseTrashHelp,                            // 132
   ConfigField_UseTrash,                                // 133
   ConfigField_TrashFolder,                             // 134
   ConfigField_DraftsFolder,                            // 135
   ConfigField_DraftsDelete,                            // 136
   ConfigField_MailboxFileFormat,                       // 137
   ConfigField_CreateInternalMessage,                   // 138
   ConfigField_StatusBarFmtHelp,                        // 139
   ConfigField_StatusBarFmt,                            // 140
   ConfigField_TitleBarFmt,                             // 141
   ConfigField_UsePythonHelp,                           // 142
   ConfigField_UsePython,                               // 143
   ConfigField_PythonDLLHelp,                           // 144
   ConfigField_PythonDLL,                               // 145
   ConfigField_PythonPathHelp,                          // 146
   ConfigField_PythonPath,                              // 147
   ConfigField_StartupScriptHelp,                       // 148
   ConfigField_StartupScript,                           // 149
   ConfigField_FolderOpenHookHelp,                      // 150
   ConfigField_FolderOpenHook,                          // 151
   ConfigField_FolderUpdateHook,                        // 152
   ConfigField_FolderExpungeHook,                       // 153
   ConfigField_FolderSetMessageFlagHook,                // 154
   ConfigField_FolderClearMessageFlagHook,              // 155
   ConfigField_MsgViewerHelp,                           // 156
   ConfigField_MsgViewer,                               // 157
   ConfigField_AutoViewer,                              // 158
   ConfigField_PreferHTML,                              // 159
   ConfigField_AllowHTML,                               // 160
   ConfigField_AllowImages,                             // 161
   ConfigField_MViewFontDescSpacer,                     // 162
   ConfigField_MViewFontDesc,                           // 163
   ConfigField_MViewFgColour,                           // 164
   ConfigField_MViewBgColour,                           // 165
   ConfigField_MViewHeaderNamesColour,                  // 166
   ConfigField_MViewHeaderValuesColour,                 // 167
   ConfigField_HighlightURL,                            // 168
   ConfigField_MViewUrlColour,                          // 169
   ConfigField_MViewQuotedColourized,                   // 170
   ConfigField_MViewQuotedColour1Help,                  // 171
   ConfigField_MViewQuotedColour1,                      // 172
   ConfigField_MViewQuotedColour2,                      // 173
   ConfigField_MViewQuotedColour3,                      // 174
   ConfigField_MViewQuotedCycleColours,                 // 175
   ConfigField_HighlightSig,                            // 176
   ConfigField_MViewSigColour,                          // 177
   ConfigField_MsgProgressMinSizeHelp,                  // 178
   ConfigField_MsgProgressMinSize,                      // 179
   ConfigField_MsgProgressDelay,                        // 180
   ConfigField_MaxMsgSizeHelp,                          // 181
   ConfigField_MaxMsgSize,                              // 182
   ConfigField_InlineGraphicsHelp,                      // 183
   ConfigField_InlineGraphics,                          // 184
   ConfigField_InlineGraphicsSize,                      // 185
   ConfigField_InlineExtGraphics,                       // 186
   ConfigField_PlainIsText,                             // 187
   ConfigField_Rfc822IsTextHelp,                        // 188
   ConfigField_Rfc822IsText,                            // 189
   ConfigField_Rfc822AsTextDecorate,                    // 190
   ConfigField_Rfc822AsTextHeaders,                     // 191
   ConfigField_ViewWrapMargin,                          // 192
   ConfigField_ViewAutoWrap,                            // 193
   ConfigField_MsgViewHeaders,                          // 194
   ConfigField_DateFormat,                              // 195
   ConfigField_MViewTitleFmt,                           // 196
   ConfigField_AutoShowLastSelHelp,                     // 197
   ConfigField_AutoShowLastSel,                         // 198
   ConfigField_InitialMessage,                          // 199
   ConfigField_PreviewOnSelectHelp,                     // 200
   ConfigField_PreviewOnSelect,                         // 201
   ConfigField_AutoShowSelect,                          // 202
   ConfigField_FViewAutoNextOnCommand,                  // 203
   ConfigField_FViewAutoNextMsgHelp,                    // 204
   ConfigField_FViewAutoNextMsg,                        // 205
   ConfigField_FViewAutoNextFolder,                     // 206
   ConfigField_FViewVertSplitHelp,                      // 207
   ConfigField_FViewVertSplit,                          // 208
   ConfigField_FViewOnTop,                              // 209
   ConfigField_FViewNamesOnlyHelp,                      // 210
   ConfigField_FViewNamesOnly,                          // 211
   ConfigField_ReplaceFrom,                             // 212
   ConfigField_FViewFontDesc,                           // 213
   ConfigField_FViewFgColour,                           // 214
   ConfigField_FViewBgColour,                           // 215
   ConfigField_FViewNewColour,                          // 216
   ConfigField_FViewRecentColour,                       // 217
   ConfigField_FViewUnreadColour,                       // 218
   ConfigField_FViewDeletedColour,                      // 219
   ConfigField_FViewFlaggedColour,                      // 220
   ConfigField_ThreadMessagesHelp,                      // 221
   ConfigField_ThreadMessages,                          // 222
   ConfigField_ThreadingOptions,                        // 223
   ConfigField_SortMessages,                            // 224
   ConfigField_ConfigureColumns,                        // 225
   ConfigField_SizeFormat,                              // 226
   ConfigField_FViewPreviewDelayHelp,                   // 227
   ConfigField_FViewPreviewDelay,                       // 228
   ConfigField_FViewStatUpdateHelp,                     // 229
   ConfigField_FViewStatUpdate,                         // 230
   ConfigField_FViewStatFmt,                            // 231
   ConfigField_FTreeLeft,                               // 232
   ConfigField_FTreeFgColourHelp,                       // 233
   ConfigField_FTreeFgColour,                           // 234
   ConfigField_FTreeBgColour,                           // 235
   ConfigField_FTreeShowOpened,                         // 236
   ConfigField_FTreeFormatHelp,                         // 237
   ConfigField_FTreeFormat,                             // 238
   ConfigField_FTreePropagateHelp,                      // 239
   ConfigField_FTreePropagate,                          // 240
   ConfigField_FTreeNeverUnreadHelp,                    // 241
   ConfigField_FTreeNeverUnread,                        // 242
   ConfigField_ClickToOpen,                             // 243
   ConfigField_ShowHiddenFolders,                       // 244
   ConfigField_FTreeHomeHelp,                           // 245
   ConfigField_FTreeHome,                               // 246
   ConfigField_IsHomeFolder,                            // 247
   ConfigField_ReplaceFromAdrHelp,                      // 248
   ConfigField_ReplaceFromAdr,                          // 249
   ConfigField_MLAddressesHelp,                         // 250
   ConfigField_MLAddresses,                             // 251
   ConfigField_AutoCollectAdbHelp,                      // 252
   ConfigField_AutoCollectAdb,                          // 253
   ConfigField_AutoCollect,                             // 254
   ConfigField_AutoCollectSender,                       // 255
   ConfigField_AutoCollectNamed,                        // 256
   ConfigField_AutoCollectOutgoing,                     // 257
   ConfigField_WhiteListHelp,                           // 258
   ConfigField_WhiteList,                               // 259
   ConfigField_EquivAddressesHelp,                      // 260
   ConfigField_EquivAddresses,                          // 261
   ConfigField_HelpersHelp,                             // 262
   ConfigField_HelpersSpacer,                           // 263
   ConfigField_BrowserHelp,                             // 264
   ConfigField_Browser,                                 // 265
   ConfigField_BrowserInNewWindow,                      // 266
   ConfigField_ExternalEditorSpacer,                    // 267
   ConfigField_ExternalEditorHelp,                      // 268
   ConfigField_ExternalEditor,                          // 269
   ConfigField_AlwaysUseExtEditor,                      // 270
   ConfigField_PGPCommandSpacer,                        // 271
   ConfigField_PGPCommandHelp,                          // 272
   ConfigField_PGPCommand,                              // 273
   ConfigField_PGPKeyServer,                            // 274
   ConfigField_ShowLogHelp,                             // 275
   ConfigField_ShowLog,                                 // 276
   ConfigField_LogFile,                                 // 277
   ConfigField_MailDebug,                               // 278
   ConfigField_ShowTips,                                // 279
   ConfigField_ShowSplash,                              // 280
   ConfigField_SplashDelay,                             // 281
   ConfigField_ExpandEnvVarsHelp,                       // 282
   ConfigField_ExpandEnvVars,                           // 283
   ConfigField_ShowTbarImages,                          // 284
   ConfigField_AutoSaveDelayHelp,                       // 285
   ConfigField_AutoSaveDelay,                           // 286
   ConfigField_ConfirmExit,                             // 287
   ConfigField_RunOneOnly,                              // 288
   ConfigField_ShowOptionOriginHelp,                    // 289
   ConfigField_ShowOptionOrigin,                        // 290
   ConfigField_OptionSetHereCol,                        // 291
   ConfigField_OptionInheritedCol,                      // 292
   ConfigField_HelpDir,                                 // 293
   ConfigField_ReenableMsgBoxes,                        // 294
   ConfigField_AutoAwayHelp,                            // 295
   ConfigField_AutoAway,                                // 296
   ConfigField_AutoExitAway,                            // 297
   ConfigField_RememberAway,                            // 298
   ConfigField_SyncRemoteHelp,                          // 299
   ConfigField_SyncRemote,                              // 300
   ConfigField_SyncFolder,                              // 301
   ConfigField_SyncFilters,                             // 302
   ConfigField_SyncIds,                                 // 303
   ConfigField_SyncFolders,                             // 304
   ConfigField_SyncFolderGroup,                         // 305
   ConfigField_StoreRemoteSettings,                     // 306
   ConfigField_RetrieveRemoteSettings,                  // 307
   ConfigField_ConfigFileSpacer,                        // 308
   ConfigField_ConfigFileHelp,                          // 309
   ConfigField_ConfigFile,                              // 310
   ConfigField_Max                                      // 311: end marker and bound
};

static_assert(ConfigField_Max == 311, "the options field table has 311 rows");

// Page ranges: a standard page is given the row before its first row (First) and
// its last row (Last); it covers First + 1 .. Last.
enum ConfigFieldPageRanges
{
   ConfigField_IdentFirst = -1,
   ConfigField_IdentLast = ConfigField_GlobalPassword,                  // 16
   ConfigField_NetworkFirst = ConfigField_IdentLast,
   ConfigField_NetworkLast = ConfigField_TCPRshTimeout,                 // 49
   ConfigField_NewMailFirst = ConfigField_NetworkLast,
   ConfigField_NewMailLast = ConfigField_CollectAtStartup,              // 74
   ConfigField_ComposeFirst = ConfigField_NewMailLast,
   ConfigField_ComposeLast = ConfigField_ConfigureTemplates,            // 101
   ConfigField_ReplyFirst = ConfigField_ComposeLast,
   ConfigField_ReplyLast = ConfigField_ReplyQuoteEmpty,                 // 112
   ConfigField_FoldersFirst = ConfigField_ReplyLast,
   ConfigField_FoldersLast = ConfigField_TitleBarFmt,                   // 141
   ConfigField_PythonFirst = ConfigField_FoldersLast,
   ConfigField_PythonLast = ConfigField_FolderClearMessageFlagHook,     // 155
   ConfigField_MessageViewFirst = ConfigField_PythonLast,
   ConfigField_MessageViewLast = ConfigField_MViewTitleFmt,             // 196
   ConfigField_FolderViewFirst = ConfigField_MessageViewLast,
   ConfigField_FolderViewLast = ConfigField_FViewStatFmt,               // 231
   ConfigField_FolderTreeFirst = ConfigField_FolderViewLast,
   ConfigField_FolderTreeLast = ConfigField_IsHomeFolder,               // 247
   ConfigField_AdbFirst = ConfigField_FolderTreeLast,
   ConfigField_AdbLast = ConfigField_EquivAddresses,                    // 261
   ConfigField_HelpersFirst = ConfigField_AdbLast,
   ConfigField_HelpersLast = ConfigField_PGPKeyServer,                  // 274
   ConfigField_OthersFirst = ConfigField_HelpersLast,
   ConfigField_OthersLast = ConfigField_RememberAway,                   // 298
   ConfigField_SyncFirst = ConfigField_OthersLast,
   ConfigField_SyncLast = ConfigField_ConfigFile                        // 310
};

/// The global field table.
extern const OptionField gs_aOptionFields[ConfigField_Max];
/// The global key table, built during static initialisation; a page's m_aDefaults
/// points here (or at a module's own array).
extern const ConfigValueDefault gs_aConfigDefaults[ConfigField_Max];

/// The type of a field from its flags (low 16 bits).
inline int GetOptionFieldType(std::uint32_t flags) { return int(flags & Field_TypeMask); }
/// The flag bits of a field (low 24 bits cleared).
inline std::uint32_t GetOptionFieldFlags(std::uint32_t flags) { return flags & Field_FlagsMask; }

/// The separator joining the entries of list field n: ';' for the folders opened
/// at start-up, ':' for every other list.
inline char GetOptionListSeparator(int field)
{
   return field == ConfigField_OpenFolders ? ';' : ':';
}

/// The controlling field of an enabling value and its sense; false for -1
/// (always enabled) or any value that names no field.
bool GetOptionControllingField(int enable, int *controller, bool *inverse);

/// How the control of a controlling field stands, as the page sees it.
struct OptionControlState
{
   bool exists = false;    // the field has a control (it was not left out)
   bool enabled = true;    // that control is enabled
   bool checked = false;   // Field_Bool: the box is checked (as shown)
   int selection = 0;      // Field_Radio, Field_Combo: the chosen index
   bool hasText = false;   // text-entry types: the entry is not empty
};

/// What the enabling rule says about one dependent field.
enum OptionEnableAnswer
{
   OptionEnable_Enable,      // enable the field (and its label, buttons)
   OptionEnable_Disable,     // disable it
   OptionEnable_Untouched,   // controller has no control, or enable is -1
   OptionEnable_OutOfRange,  // controller outside [first, end): stop the update
   OptionEnable_BadType      // controller of a type that cannot be "set": stop
};

/// The enabling rule for a field whose enabling value is \a enable, on a page
/// covering the fields first .. end - 1. \a controllerType is the type of the
/// controlling field and \a state its control's state. A Bool counts as set when
/// checked, a Radio or Combo when its choice is not the first, a text-entry type
/// (Text, Number, Password, File, Folder, Dir, Font) when not empty; the inverse
/// sense negates that. A disabled controller disables the field in either sense.
OptionEnableAnswer GetOptionEnableAnswer(int enable, int first, int end,
                                         int controllerType,
                                         const OptionControlState& state);

#endif // GUI_OPTIONSFIELDS_H
