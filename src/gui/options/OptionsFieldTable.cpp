// The rows of the options field table and of its key table, in field order.
#include "gui/options/OptionsFields.h"

#include <wx/intl.h>

// Describes every options field in two parallel tables: label, kind and flags here, configuration
// key and default below. Both are indexed by field number, so a row must be added, removed or
// moved in both and in the ConfigField enumeration. The last number names the row a field depends
// on, -1 meaning none; a negated number reverses the condition, so row 31 with -30 is for when
// guessing in row 30 is off. Renumbering rows means correcting these references. Combo and some
// radio labels append their choices after colons. Help texts have empty key rows, and rows 68 and
// 71 share one key.
const OptionField gs_aOptionFields[ConfigField_Max] =
{
   // 0 PersonalNameHelp
   { wxTRANSLATE("Your personal name and organization are used only for\ninformational purposes and so you may give them any\nvalues at all or even leave them empty, while the\nuser name is used as the default login for the servers\nwhich require authentication and should be set to\nthe value they expect."),
     Field_Message, -1 },
   // 1 PersonalName
   { wxTRANSLATE("&Personal name"),
     Field_Text, -1 },
   // 2 Organization
   { wxTRANSLATE("&Organization"),
     Field_Text, -1 },
   // 3 UserName
   { wxTRANSLATE("&User name or login"),
     Field_Text, -1 },
   // 4 ReturnAddressHelp
   { wxTRANSLATE("The e-mail address is the value of the \"From:\" header\nwhile the reply address is used for the \"Reply-To:\" one.\nIf you don't know whether you should set it, leave the\nreply address empty."),
     Field_Message | Advanced, -1 },
   // 5 ReturnAddress
   { wxTRANSLATE("&E-mail address"),
     Field_Text | NeedsTest, -1 },
   // 6 ReplyAddress
   { wxTRANSLATE("&Reply address"),
     Field_Text | Advanced, -1 },
   // 7 AddDefaultHostNameHelp
   { wxTRANSLATE("The following domain name can be used as a default suffix for local mail addresses."),
     Field_Message, -1 },
   // 8 AddDefaultHostName
   { wxTRANSLATE("&Add this suffix if none specified"),
     Field_Bool, -1 },
   // 9 HostName
   { wxTRANSLATE("&Domain"),
     Field_Text | NeedsTest, 8 },
   // 10 ReplyEqualsToHelp
   { wxTRANSLATE("If you use several addresses, it may be useful to\nset the originating address of a reply to a message\nsent to a given address to the same address.\nThe option below allows to do it automatically."),
     Field_Message | Advanced, -1 },
   // 11 ReplyEqualsTo
   { wxTRANSLATE("Set \"From:\" header from \"&To:\" field"),
     Field_Bool | Advanced, -1 },
   // 12 ReplyUseStdName
   { wxTRANSLATE("And add personal &name if needed"),
     Field_Bool | Advanced, 11 },
   // 13 UseVCardHelp
   { wxTRANSLATE("You may want to attach your personal information card (vCard)\nto all outgoing messages. In this case you will need to specify\na file containing it.\nNotice that such file can be created by exporting an address\nbook entry in the vCard format."),
     Field_Message, -1 },
   // 14 UseVCard
   { wxTRANSLATE("Attach a v&Card to outgoing messages"),
     Field_Bool, -1 },
   // 15 VCard
   { wxTRANSLATE("&vCard file"),
     Field_File, 14 },
   // 16 GlobalPassword
   { wxTRANSLATE("Set &global password"),
     Field_SubDlg | NotForIdentity, -1 },
   // 17 Pop3HostHelp
   { wxTRANSLATE("The following fields are used as default values for the\ncorresponding server names. You may set them independently\nfor each folder as well, overriding the values specified here"),
     Field_Message | NotInFolderDialogs, -1 },
   // 18 Pop3Host
   { wxTRANSLATE("&POP server"),
     Field_Text | NotInFolderDialogs, -1 },
   // 19 Imap4Host
   { wxTRANSLATE("&IMAP server"),
     Field_Text | NotInFolderDialogs, -1 },
   // 20 MailHost
   { wxTRANSLATE("SMTP (&mail) server"),
     Field_Text | NeedsTest, -1 },
   // 21 NewsHost
   { wxTRANSLATE("NNTP (&news) server"),
     Field_Text, -1 },
   // 22 Mail8BitHelp
   { wxTRANSLATE("\nIf your SMTP server supports 8BITMIME ESMTP extension\nZelmarin may send 8 bit data without encoding it. If\nthe server doesn't support it, the data will be encoded\nproperly, so there is normally no risk in setting this option."),
     Field_Message | Advanced, -1 },
   // 23 Mail8Bit
   { wxTRANSLATE("Send &8 bit data"),
     Field_Bool | Advanced, -1 },
   // 24 MailHostLoginHelp
   { wxTRANSLATE("\nSome SMTP or NNTP servers require a user name/login.\nYou might need to enter the e-mail address provided by\nyour ISP either with or without the part after '@':\nplease follow the ISP instructions about this."),
     Field_Message, -1 },
   // 25 MailHostLogin
   { wxTRANSLATE("SMTP server &user ID"),
     Field_Text, -1 },
   // 26 MailHostPw
   { wxTRANSLATE("SMTP server pa&ssword"),
     Field_Password, 25 },
   // 27 NewsHostLogin
   { wxTRANSLATE("NNTP server user &ID"),
     Field_Text, -1 },
   // 28 NewsHostPw
   { wxTRANSLATE("NNTP server pass&word"),
     Field_Password, 27 },
   // 29 GuessSenderHelp
   { wxTRANSLATE("\nIf you use SMTP authentication, you may also\nhave to specify a \"Sender:\" header.\nZelmarin tries to guess it, but if it doesn't work\nyou can try to override it."),
     Field_Message, 25 },
   // 30 GuessSender
   { wxTRANSLATE("Try to guess SMTP sender header"),
     Field_Bool | Advanced, 25 },
   // 31 Sender
   { wxTRANSLATE("SMTP sender header"),
     Field_Text | Advanced, -30 },
   // 32 MailHostSSLHelp
   { wxTRANSLATE("\nZelmarin can attempt to use either SSL or TLS to send\nmail or news. TLS is used by default if available but\nyou may disable it if you experience problems because\nof this.\nYou may also have to tell Zelmarin to accept unsigned (or\nself-signed) certificates if your organization uses them."),
     Field_Message, -1 },
   // 33 MailHostSSL
   { wxTRANSLATE("SS&L/TLS for SMTP server:Don't use SSL at all:Use TLS if available:Use TLS only:Use SSL only"),
     Field_Combo, -1 },
   // 34 MailHostSSLUnsigned
   { wxTRANSLATE("&Accept unsigned certificates for SMTP"),
     Field_Bool, 33 },
   // 35 NewsHostSSL
   { wxTRANSLATE("SSL/TLS for NNTP s&erver:Don't use SSL at all:Use TLS if available:Use TLS only:Use SSL only"),
     Field_Combo, -1 },
   // 36 NewsHostSSLUnsigned
   { wxTRANSLATE("A&ccept unsigned certificates for NNTP"),
     Field_Bool, 35 },
   // 37 DialUpNetSupportHelp
   { wxTRANSLATE("\nZelmarin has support for dial-up networks and can detect if the\nnetwork is up or not. It can also be used to connect and disconnect the\nnetwork. To aid in detecting the network status, you can specify a beacon\nhost which should only be reachable if the network is up, e.g. the WWW\nserver of your ISP. Leave it empty to use the SMTP server for this."),
     Field_Message | NotInFolderDialogs | NotForIdentity, -1 },
   // 38 DialUpNetSupport
   { wxTRANSLATE("&Dial-up network support"),
     Field_Bool | NotInFolderDialogs | NotForIdentity, -1 },
   // 39 BeaconHost
   { wxTRANSLATE("&Beacon host (e.g. www.debian.org)"),
     Field_Text | NotInFolderDialogs | NotForIdentity, 38 },
   // 40 RasConnection
   { wxTRANSLATE("&RAS connection to use"),
     Field_Combo | NotInFolderDialogs | NotForIdentity, 38 },
   // 41 UpdateIntervalHelp
   { wxTRANSLATE("Some folders will be automatically closed by the server\nfor inactivity after a (usually long) timeout.\nTo prevent this from happening Zelmarin can keep alive\nthe connection by checking the folder periodically.\n\nDefault value should be fine for most IMAP servers, set\nit to lower value if your folders still get closed or\nto 0 if your server never closes inactive connections\nand keeping the connection alive is unnecessary."),
     Field_Message, -1 },
   // 42 UpdateInterval
   { wxTRANSLATE("&Keep alive interval in seconds"),
     Field_Number, -1 },
   // 43 TCPOpenTimeoutHelp
   { wxTRANSLATE("\nThe following timeout values are used for TCP connections to\nremote mail or news servers.\nTry increasing them if your connection is slow."),
     Field_Message | Advanced | NotForIdentity, -1 },
   // 44 TCPOpenTimeout
   { wxTRANSLATE("&Open timeout (in seconds)"),
     Field_Number | Advanced | NotForIdentity, -1 },
   // 45 TCPReadTimeout
   { wxTRANSLATE("&Read timeout"),
     Field_Number | Advanced | NotForIdentity, -1 },
   // 46 TCPWriteTimeout
   { wxTRANSLATE("&Write timeout"),
     Field_Number | Advanced | NotForIdentity, -1 },
   // 47 TCPCloseTimeout
   { wxTRANSLATE("&Close timeout"),
     Field_Number | Advanced | NotForIdentity, -1 },
   // 48 TCPRshTimeoutHelp
   { wxTRANSLATE("If the RSH timeout below is greater than 0, Zelmarin will\nfirst try to connect to IMAP servers using rsh instead of\nsending passwords in clear text. However, if the server\ndoes not support rsh connections, enabling this option can\nlead to unneeded delays."),
     Field_Message | Advanced | NotForIdentity, -1 },
   // 49 TCPRshTimeout
   { wxTRANSLATE("&Rsh timeout"),
     Field_Number | Advanced | NotForIdentity, -1 },
   // 50 NewMailHelp
   { wxTRANSLATE("Please note that the details of new mail handling must be\nset separately for each folder, you should select a folder\nin the tree and choose the \"Properties\" command from the\n\"Folder\" menu to do this. The options here are just the\ndefault values for the fields in that dialog.\n\n"),
     Field_Message | NotInFolderDialogs, -1 },
   // 51 NewMailStepsHelp
   { wxTRANSLATE("Zelmarin processes the new mail in several steps:\nfirst it applies the filters, if any, to it. Then,\nif any new messages are left, it may collect (or download\nin case of remote server) them to the central new mail folder\nFinally, if any new messages are still left in this folder,\nZelmarin may notify you about them either by running an\nexternal program or by performing an internal action.\n\nPlease notice that if you select any of these options,\nyou probably want to check the \"Permanently monitor this folder\"\ncheckbox to detect new mail in it automatically - otherwise\nyou'll have to open it manually to do it.\n"),
     Field_Message | FolderDialogOnly, -1 },
   // 52 ConfigureFilters
   { wxTRANSLATE("Configure &filters..."),
     Field_SubDlg | FolderDialogOnly, -1 },
   // 53 CollectNewMail
   { wxTRANSLATE("&Collect new mail from this folder"),
     Field_Bool | FolderDialogOnly, -1 },
   // 54 NewMailFolder
   { wxTRANSLATE("&To this folder"),
     Field_Folder | Advanced | FolderDialogOnly, 53 },
   // 55 MoveNewMail
   { wxTRANSLATE("&Leave mail in this folder"),
     Field_Bool | FolderDialogOnly | Inverse, 53 },
   // 56 CommandOnNewMailHelp
   { wxTRANSLATE("When new mail message appears in this folder Zelmarin\nmay execute an external command and/or show a message about it."),
     Field_Message, -1 },
   // 57 CommandOnNewMail
   { wxTRANSLATE("E&xecute new mail command"),
     Field_Bool, -1 },
   // 58 OnNewMail
   { wxTRANSLATE("New mail &command"),
     Field_File, 57 },
   // 59 NewMailPlaySoundHelp
   { wxTRANSLATE("In addition to running an external program, Zelmarin may\nalso play a sound when a new message arrives. Leave the\nsound file empty to play the default sound."),
     Field_Message, -1 },
   // 60 NewMailPlaySound
   { wxTRANSLATE("Play a &sound on new mail"),
     Field_Bool, -1 },
   // 61 NewMailSound
   { wxTRANSLATE("Sound &file"),
     Field_File, 60 },
   // 62 ShowNewMail
   { wxTRANSLATE("Show new mail &notification"),
     Field_Bool, -1 },
   // 63 ShowNewMailInfoHelp
   { wxTRANSLATE("If there are not too many new messages, Zelmarin will\nshow a detailed notification message with the subjects\nand senders of all messages. Otherwise it will just\nshow the number of the new messages in the folder.\nYou may set the threshold to -1 to always see the details\nor to 0 to always show just the number of messages."),
     Field_Message, 62 },
   // 64 ShowNewMailInfo
   { wxTRANSLATE("&Threshold for detailed notification"),
     Field_Number, 62 },
   // 65 NewUnseenOnlyHelp
   { wxTRANSLATE("Normally only unread messages are considered as \"new\" mail.\nYou can uncheck this checkbox to apply new mail processing\nto all messages appearing in the folder, even already read ones."),
     Field_Message, -1 },
   // 66 NewUnseenOnly
   { wxTRANSLATE("New messages must be &unread"),
     Field_Bool, -1 },
   // 67 PollIncomingDelayHelp
   { wxTRANSLATE("This is the default polling interval for the folders that\nare monitored permanently (even when they are not opened).\nIt doesn't have any effect unless the folder is marked as\nbeing monitored in its properties dialog."),
     Field_Message | NotInFolderDialogs, -1 },
   // 68 PollIncomingDelay
   { wxTRANSLATE("Default pol&ling interval in seconds"),
     Field_Number | NotInFolderDialogs, -1 },
   // 69 MonitorFolderHelp
   { wxTRANSLATE("If you check the checkbox below, Zelmarin will always monitor\nthis folder in the background even when it is not opened.\nThis allows to detect new mail in the folder without opening it.\n\nPlease note that monitoring many folders may slow down the program!"),
     Field_Message | FolderDialogOnly, -1 },
   // 70 MonitorFolder
   { wxTRANSLATE("Permanently &monitor this folder"),
     Field_Bool | FolderDialogOnly, -1 },
   // 71 FolderPollIncomingDelay
   { wxTRANSLATE("Polling &interval in seconds"),
     Field_Number | FolderDialogOnly, 70 },
   // 72 PollOpenedOnly
   { wxTRANSLATE("Poll only if &opened"),
     Field_Bool | FolderDialogOnly, 70 },
   // 73 CollectAtStartupHelp
   { wxTRANSLATE("Checking the checkbox below will result in checking the folder\nfor the new mail immediately after starting up instead of\nwaiting until the interval above expires."),
     Field_Message | FolderDialogOnly, 70 },
   // 74 CollectAtStartup
   { wxTRANSLATE("Poll folder at s&tartup"),
     Field_Bool | FolderDialogOnly, 70 },
   // 75 ComposeShowFrom
   { wxTRANSLATE("Show \"&From\" field"),
     Field_Bool | Advanced, -1 },
   // 76 ComposeInsertSignature
   { wxTRANSLATE("&Append signature"),
     Field_Bool, -1 },
   // 77 SignatureFile
   { wxTRANSLATE("&Signature file"),
     Field_File, 76 },
   // 78 ComposeSeparateSignature
   { wxTRANSLATE("Use signature se&parator"),
     Field_Bool, 76 },
   // 79 SignWithPGPSpacer
   { "",
     Field_Message, -1 },
   // 80 SignWithPGPHelp
   { wxTRANSLATE("Zelmarin may sign outgoing messages in OpenPGP format.\nYou need to have a private key to be able to do this, if you have several of them you may specify the one to use\nby default below"),
     Field_Message, -1 },
   // 81 SignWithPGP
   { wxTRANSLATE("Enable signing by &default"),
     Field_Bool, -1 },
   // 82 SignWithPGPAs
   { wxTRANSLATE("&User name to sign messages as"),
     Field_Text | Advanced, 81 },
   // 83 XFace
   { wxTRANSLATE("Configure &XFace..."),
     Field_XFace, -1 },
   // 84 WrapMargin
   { wxTRANSLATE("&Wrap margin"),
     Field_Number | NotForIdentity, -1 },
   // 85 CViewFontDescSpacer
   { "",
     Field_Message | NotForIdentity, -1 },
   // 86 CViewFontDescHelp
   { wxTRANSLATE("The following settings control the appearance of the composer window:"),
     Field_Message | NotForIdentity, -1 },
   // 87 CViewFontDesc
   { wxTRANSLATE("&Font to use"),
     Field_Font | NotForIdentity, -1 },
   // 88 CViewFgColour
   { wxTRANSLATE("Foreground c&olour"),
     Field_Colour | NotForIdentity, -1 },
   // 89 CViewBgColour
   { wxTRANSLATE("Back&ground colour"),
     Field_Colour | NotForIdentity, -1 },
   // 90 CViewColourHeaders
   { wxTRANSLATE("Use these settings for &headers too"),
     Field_Bool | NotForIdentity, -1 },
   // 91 CheckForgottenAttachmentsSpacer
   { "",
     Field_Message | NotForIdentity, -1 },
   // 92 CheckForgottenAttachmentsHelp
   { wxTRANSLATE("Zelmarin can try to detect if you forget to attach a file to your message when you mentioned it in the message text.\nIf the check is activated, the regular expression below can be used to select the words which indicate attachment present."),
     Field_Message | NotForIdentity, -1 },
   // 93 CheckForgottenAttachments
   { wxTRANSLATE("Check for &forgotten attachments"),
     Field_Bool | NotForIdentity, -1 },
   // 94 AttachmentsCheckRegex
   { wxTRANSLATE("Attachments check rege&x"),
     Field_Text | NotForIdentity, 93 },
   // 95 PreviewSendSpacer
   { "",
     Field_Message | NotForIdentity, -1 },
   // 96 PreviewSendHelp
   { wxTRANSLATE("The settings below allow you to have a last look at the\nmessage before sending it and/or change your mind about\nsending it even after pressing the \"Send\" button."),
     Field_Message | Advanced | NotForIdentity, -1 },
   // 97 PreviewSend
   { wxTRANSLATE("P&review message before sending"),
     Field_Bool | Advanced | NotForIdentity, -1 },
   // 98 ConfirmSend
   { wxTRANSLATE("&Confirm sending mail"),
     Field_Bool | Advanced | NotForIdentity, -97 },
   // 99 ConfigureHeadersSpacer
   { "",
     Field_Message, -1 },
   // 100 ConfigureHeaders
   { wxTRANSLATE("Configure &headers..."),
     Field_SubDlg, -1 },
   // 101 ConfigureTemplates
   { wxTRANSLATE("Configure &templates..."),
     Field_SubDlg, -1 },
   // 102 ReplyDefaultHelp
   { wxTRANSLATE("There are several different reply commands in Zelmarin:\nreply to sender only replies to the person who sent the message,\nreply to all -- to all message recipients and reply to list replies to the mailing list address only\n(for this to work you need to configure the mailing list addresses in the \"Addresses\" page).\n\nWhat do you want the default reply command to do?"),
     Field_Message | Advanced, -1 },
   // 103 ReplyDefault
   { wxTRANSLATE("Default &reply kind:sender:all:list:newsgroup"),
     Field_Combo | Advanced, -1 },
   // 104 ReplyPrefix
   { wxTRANSLATE("&Reply string in subject"),
     Field_Text, -1 },
   // 105 ForwardPrefix
   { wxTRANSLATE("&Forward string in subject"),
     Field_Text, -1 },
   // 106 CollapseReplyPrefix
   { wxTRANSLATE("Co&llapse reply markers:no:collapse:collapse & count"),
     Field_Combo, -1 },
   // 107 ReplyQuoteInsert
   { wxTRANSLATE("Quote &original message in reply"),
     Field_Radio, -1 },
   // 108 ReplyQuoteSelection
   { wxTRANSLATE("Quote &selected part only"),
     Field_Bool, 107 },
   // 109 ReplyQuote
   { wxTRANSLATE("Reply prefi&x"),
     Field_Text, 107 },
   // 110 ReplyQuoteXAttr
   { wxTRANSLATE("Use &sender attribution"),
     Field_Bool, 109 },
   // 111 ReplyQuoteUseSender
   { wxTRANSLATE("Prepend &sender initials"),
     Field_Bool, 109 },
   // 112 ReplyQuoteEmpty
   { wxTRANSLATE("&Quote empty lines too"),
     Field_Bool | Advanced, 109 },
   // 113 DontOpenAtStartupHelp
   { wxTRANSLATE("You may choose to not open any folders at all on startup,\nreopen all folders which were open when the program was closed\nfor the last time or explicitly specify the folders to reopen:"),
     Field_Message | NotInFolderDialogs, -1 },
   // 114 DontOpenAtStartup
   { wxTRANSLATE("Don't open any folders at startup"),
     Field_Bool | NotInFolderDialogs, -1 },
   // 115 ReopenLastFolder
   { wxTRANSLATE("Reopen last open folders"),
     Field_Bool | NotInFolderDialogs, -114 },
   // 116 OpenFolders
   { wxTRANSLATE("Folders to open on &startup"),
     Field_List | NotInFolderDialogs | NeedsRestart, -115 },
   // 117 MainFolder
   { wxTRANSLATE("Folder opened in &main frame"),
     Field_Folder | NotInFolderDialogs | NeedsRestart, -115 },
   // 118 FolderProgressThresholdHelp
   { wxTRANSLATE("A progress dialog will be shown while retrieving more\nthan specified number of messages. Set it to 0 to never\nshow the progress dialog at all."),
     Field_Message, -1 },
   // 119 FolderProgressThreshold
   { wxTRANSLATE("&Threshold for displaying progress dialog"),
     Field_Number, -1 },
   // 120 BusyDuringSort
   { wxTRANSLATE("Show bus&y dialog while sorting/threading"),
     Field_Bool, -1 },
   // 121 FolderCloseDelayHelp
   { wxTRANSLATE("\nZelmarin may keep the folder open after closing it\nfor some time to make reopening the same folder faster,\nthis is mostly useful if the server takes a long time to\nopen it. Notice that if you want to keep the folder open\npermanently you need to set the appropriate flag in the\n\"Access\" page of the folder properties dialog.\n"),
     Field_Message, -1 },
   // 122 FolderCloseDelay
   { wxTRANSLATE("&Keep folder open for (seconds)"),
     Field_Number, -1 },
   // 123 ConnCloseDelayHelp
   { wxTRANSLATE("\nZelmarin can also close the folder but keep the connection to\nthe server alive for some time to make it faster to open\nother folders on the same server."),
     Field_Message, -1 },
   // 124 ConnCloseDelay
   { wxTRANSLATE("Keep &connection alive for (seconds)"),
     Field_Number, -1 },
   // 125 UseOutBoxHelp
   { wxTRANSLATE("\nThe outgoing messages may be sent out immediately\nor just stored in an \"Outbox\" and sent later. Choose\nthe sending mode here:"),
     Field_Message | NotInFolderDialogs, -1 },
   // 126 UseOutBox
   { wxTRANSLATE("Send outgoing messages later"),
     Field_Bool | NotInFolderDialogs | NeedsRestart, -1 },
   // 127 OutBoxName
   { wxTRANSLATE("Folder for &outgoing messages"),
     Field_Folder | NotInFolderDialogs | NeedsRestart, 126 },
   // 128 KeepCopiesSpacer
   { "",
     Field_Message, -1 },
   // 129 KeepCopiesHelp
   { wxTRANSLATE("Zelmarin may save a copy of outgoing messages locally, should it do it?"),
     Field_Message, -1 },
   // 130 KeepCopies
   { wxTRANSLATE("Sa&ve sent messages"),
     Field_Bool, -1 },
   // 131 SentMailFolder
   { wxTRANSLATE("&Folder to save them in"),
     Field_Folder, 130 },
   // 132 UseTrashHelp
   { wxTRANSLATE("\nWhen you delete a message in the folder it can be\neither just marked as deleted (and you will need to\nuse the \"Expunge\" command later to physically\ndelete it) or moved to another folder, customarily\ncalled \"Trash\".\nWhich operation mode would you like to use?"),
     Field_Message, -1 },
   // 133 UseTrash
   { wxTRANSLATE("Use &Trash folder"),
     Field_Bool, -1 },
   // 134 TrashFolder
   { wxTRANSLATE("&Trash folder name"),
     Field_Folder, 133 },
   // 135 DraftsFolder
   { wxTRANSLATE("&Drafts folder name"),
     Field_Folder, -1 },
   // 136 DraftsDelete
   { wxTRANSLATE("Delete drafts &automatically"),
     Field_Bool, -1 },
   // 137 MailboxFileFormat
   { wxTRANSLATE("Default format for mailbox files:Unix mbx mailbox:Unix mailbox:MMDF (SCO Unix):Tenex (Unix MM format)"),
     Field_Combo | Advanced | NotInFolderDialogs, -1 },
   // 138 CreateInternalMessage
   { wxTRANSLATE("Create \"folder internal data\" message"),
     Field_Bool, -1 },
   // 139 StatusBarFmtHelp
   { wxTRANSLATE("You can specify the format for the strings shown in the\nstatus and title bars. Use %f for the folder name and\n%t, %r and %n for the number of all, recent and new\nmessages respectively."),
     Field_Message | Advanced, -1 },
   // 140 StatusBarFmt
   { wxTRANSLATE("Status &bar format"),
     Field_Text | Advanced, -1 },
   // 141 TitleBarFmt
   { wxTRANSLATE("T&itle bar format"),
     Field_Text | Advanced, -1 },
   // 142 UsePythonHelp
   { wxTRANSLATE("Python is the built-in scripting language which can be\nused to extend Zelmarin's functionality. It is not essential\nfor the program's normal operation."),
     Field_Message | NotInFolderDialogs, -1 },
   // 143 UsePython
   { wxTRANSLATE("&Enable Python"),
     Field_Bool | NotInFolderDialogs, -1 },
   // 144 PythonDLLHelp
   { wxTRANSLATE("If Zelmarin can't find Python shared library in one of\nthe standard locations, you may enter full path to it here\n"),
     Field_Message | NotInFolderDialogs, 143 },
   // 145 PythonDLL
   { wxTRANSLATE("Python &DLL"),
     Field_File | NotInFolderDialogs, 143 },
   // 146 PythonPathHelp
   { wxTRANSLATE("The option below determines where Zelmarin should look for\nPython modules (in addition to standard places)"),
     Field_Message | NotInFolderDialogs, 143 },
   // 147 PythonPath
   { wxTRANSLATE("Python &path"),
     Field_Text | NotInFolderDialogs, 143 },
   // 148 StartupScriptHelp
   { wxTRANSLATE("Zelmarin may load a Python module containing functions\nyou use on startup, you will be able to later refer to these\nfunctions without \"module.\" part. Also, if this module\ncontains a special Init() function, it will be called."),
     Field_Message | NotInFolderDialogs, 143 },
   // 149 StartupScript
   { wxTRANSLATE("Module to load on &startup"),
     Field_File | NotInFolderDialogs, 143 },
   // 150 FolderOpenHookHelp
   { wxTRANSLATE("You may define below the Python function which will be\ncalled when the corresponding event happens. You may\nenter just the functions names or use \"module\".\"function\"\nnotation."),
     Field_Message, -1 },
   // 151 FolderOpenHook
   { wxTRANSLATE("Folder &open callback"),
     Field_Text, 143 },
   // 152 FolderUpdateHook
   { wxTRANSLATE("Folder &update callback"),
     Field_Text, 143 },
   // 153 FolderExpungeHook
   { wxTRANSLATE("Folder e&xpunge callback"),
     Field_Text, 143 },
   // 154 FolderSetMessageFlagHook
   { wxTRANSLATE("Flag &set callback"),
     Field_Text, 143 },
   // 155 FolderClearMessageFlagHook
   { wxTRANSLATE("Flag &clear callback"),
     Field_Text, 143 },
   // 156 MsgViewerHelp
   { wxTRANSLATE("Zelmarin has several standard message viewers and more\ncan be plugged in. The viewer here will be used by default\nbut may be automatically adjusted for message contents."),
     Field_Message | Advanced, -1 },
   // 157 MsgViewer
   { wxTRANSLATE("&Message viewer"),
     Field_Combo | Advanced, -1 },
   // 158 AutoViewer
   { wxTRANSLATE("A&utomatically adjust to contents"),
     Field_Bool, -1 },
   // 159 PreferHTML
   { wxTRANSLATE("Prefer &HTML to plain text"),
     Field_Bool, 158 },
   // 160 AllowHTML
   { wxTRANSLATE("Sho&w HTML if no text"),
     Field_Bool, 158 },
   // 161 AllowImages
   { wxTRANSLATE("Ensure &images are shown"),
     Field_Bool, 158 },
   // 162 MViewFontDescSpacer
   { "",
     Field_Message, -1 },
   // 163 MViewFontDesc
   { wxTRANSLATE("&Font to use"),
     Field_Font, -1 },
   // 164 MViewFgColour
   { wxTRANSLATE("Foreground c&olour"),
     Field_Colour, -1 },
   // 165 MViewBgColour
   { wxTRANSLATE("Back&ground colour"),
     Field_Colour, -1 },
   // 166 MViewHeaderNamesColour
   { wxTRANSLATE("Colour for header &names"),
     Field_Colour, -1 },
   // 167 MViewHeaderValuesColour
   { wxTRANSLATE("Colour for header &values"),
     Field_Colour, -1 },
   // 168 HighlightURL
   { wxTRANSLATE("&Highlight the URLs"),
     Field_Bool, -1 },
   // 169 MViewUrlColour
   { wxTRANSLATE("Colour for &URLs"),
     Field_Colour, 168 },
   // 170 MViewQuotedColourized
   { wxTRANSLATE("Colourize &quoted text"),
     Field_Bool, -1 },
   // 171 MViewQuotedColour1Help
   { wxTRANSLATE("You may specify the colours for the first 3 levels of\nthe quoted text individually. If quoting level is greater\nthan 3, Zelmarin may either reuse the last colour for\nthe deeper levels or start over with the first colour\nagain if you check the option below."),
     Field_Message, 170 },
   // 172 MViewQuotedColour1
   { wxTRANSLATE("Colour for the &1st level"),
     Field_Colour, 170 },
   // 173 MViewQuotedColour2
   { wxTRANSLATE("Colour for the &2nd level"),
     Field_Colour, 170 },
   // 174 MViewQuotedColour3
   { wxTRANSLATE("Colour for the &3rd level"),
     Field_Colour, 170 },
   // 175 MViewQuotedCycleColours
   { wxTRANSLATE("Loop over these colours"),
     Field_Bool, 170 },
   // 176 HighlightSig
   { wxTRANSLATE("Highlight the si&gnature"),
     Field_Bool, -1 },
   // 177 MViewSigColour
   { wxTRANSLATE("Colour for s&ignatures"),
     Field_Colour, 176 },
   // 178 MsgProgressMinSizeHelp
   { wxTRANSLATE("A progress dialog can be shown during the message download\nif it is bigger than the given size or takes longer than the\nspecified time (use -1 to disable progress dialog entirely)"),
     Field_Message, -1 },
   // 179 MsgProgressMinSize
   { wxTRANSLATE("Dialog minimal size t&hreshold (kb)"),
     Field_Number, -1 },
   // 180 MsgProgressDelay
   { wxTRANSLATE("Progress dialog &delay (seconds)"),
     Field_Number, -1 },
   // 181 MaxMsgSizeHelp
   { wxTRANSLATE("The following setting allows to limit the amount of data\nretrieved from remote server: if the message size\nis greater than the value specified here, you\nwill be asked for confirmation before transfering data(set to 0 to disable)"),
     Field_Message, -1 },
   // 182 MaxMsgSize
   { wxTRANSLATE("Ask if size of &message (in Kb) >"),
     Field_Number, -1 },
   // 183 InlineGraphicsHelp
   { wxTRANSLATE("Some of the Zelmarin text viewers may show the images\nincluded with the message inline, i.e. directly in the\nviewer window.\nIf you enable this feature, you may specify below the\nmaximal size of an image to display inline (setting it\nto 0 disables image inlining, setting it to -1 means to\nalways inline them) and also enable showing the images\nembedded in HTML messages even if they are are not included\ninto the message itself (for the HTML viewer only).\nBe warned that this could be a potential security risk!"),
     Field_Message, -1 },
   // 184 InlineGraphics
   { wxTRANSLATE("Show images &inline"),
     Field_Bool, -1 },
   // 185 InlineGraphicsSize
   { wxTRANSLATE("But only if size is less than (kb)"),
     Field_Number, 184 },
   // 186 InlineExtGraphics
   { wxTRANSLATE("&Enable showing external images"),
     Field_Bool, 184 },
   // 187 PlainIsText
   { wxTRANSLATE("Display &text attachments inline"),
     Field_Bool, -1 },
   // 188 Rfc822IsTextHelp
   { wxTRANSLATE("Zelmarin may display embedded mail messages directly inline in the main message text\nand you may choose whether they should be separated from the surrounding text and\nwhether their headers should be displayed."),
     Field_Message, -1 },
   // 189 Rfc822IsText
   { wxTRANSLATE("Display embedded &messages inline"),
     Field_Bool, -1 },
   // 190 Rfc822AsTextDecorate
   { wxTRANSLATE("Put &separator lines around them"),
     Field_Bool, 189 },
   // 191 Rfc822AsTextHeaders
   { wxTRANSLATE("Show embedded messages &headers"),
     Field_Bool, 189 },
   // 192 ViewWrapMargin
   { wxTRANSLATE("&Wrap margin"),
     Field_Number, -1 },
   // 193 ViewAutoWrap
   { wxTRANSLATE("Wra&p lines automatically"),
     Field_Bool, -1 },
   // 194 MsgViewHeaders
   { wxTRANSLATE("Configure &headers to show..."),
     Field_SubDlg, -1 },
   // 195 DateFormat
   { wxTRANSLATE("Configure &format for displaying dates"),
     Field_SubDlg, -1 },
   // 196 MViewTitleFmt
   { wxTRANSLATE("&Title of message view frame"),
     Field_Text, -1 },
   // 197 AutoShowLastSelHelp
   { wxTRANSLATE("What happens when the folder is opened? Zelmarin may either return\nto the message which had been previously selected or go to the specified one."),
     Field_Message, -1 },
   // 198 AutoShowLastSel
   { wxTRANSLATE("Return to the &last selected"),
     Field_Bool, -1 },
   // 199 InitialMessage
   { wxTRANSLATE("&Go to this message:First unread:First:Last"),
     Field_Radio, -1 },
   // 200 PreviewOnSelectHelp
   { wxTRANSLATE("\nWhen the message is selected Zelmarin may preview it immediately\nor wait until you double click it or press <Return>.\nIn this mode it may be convenient to avoid automatically previewing the\nmessage initially selected when you open the folder as well."),
     Field_Message, -1 },
   // 201 PreviewOnSelect
   { wxTRANSLATE("Preview message when &selected"),
     Field_Bool, -1 },
   // 202 AutoShowSelect
   { wxTRANSLATE("&Select the initial message"),
     Field_Bool, 201 },
   // 203 FViewAutoNextOnCommand
   { wxTRANSLATE("Go to next message on command"),
     Field_Bool, -1 },
   // 204 FViewAutoNextMsgHelp
   { wxTRANSLATE("\nWhat happens when you scroll down beyond the end of the current message?\nZelmarin may automatically select..."),
     Field_Message, -1 },
   // 205 FViewAutoNextMsg
   { wxTRANSLATE("    next unread &message"),
     Field_Bool, -1 },
   // 206 FViewAutoNextFolder
   { wxTRANSLATE("    next unread &folder"),
     Field_Bool, 205 },
   // 207 FViewVertSplitHelp
   { wxTRANSLATE("\nThe settings below specify how should the two windows\n(folder and message view) arranged inside the folder view."),
     Field_Message, -1 },
   // 208 FViewVertSplit
   { wxTRANSLATE("Split the view vertically"),
     Field_Bool, -1 },
   // 209 FViewOnTop
   { wxTRANSLATE("Put folder view on top/to the left"),
     Field_Bool | NeedsRestart, -1 },
   // 210 FViewNamesOnlyHelp
   { wxTRANSLATE("\nThe following settings control appearance of the messages list:"),
     Field_Message, -1 },
   // 211 FViewNamesOnly
   { wxTRANSLATE("Show only sender's name, not &e-mail"),
     Field_Bool, -1 },
   // 212 ReplaceFrom
   { wxTRANSLATE("Show \"&To\" for messages from oneself"),
     Field_Bool, -1 },
   // 213 FViewFontDesc
   { wxTRANSLATE("&Font to use"),
     Field_Font, -1 },
   // 214 FViewFgColour
   { wxTRANSLATE("Foreground c&olour"),
     Field_Colour, -1 },
   // 215 FViewBgColour
   { wxTRANSLATE("&Background colour"),
     Field_Colour, -1 },
   // 216 FViewNewColour
   { wxTRANSLATE("Colour for &new message"),
     Field_Colour, -1 },
   // 217 FViewRecentColour
   { wxTRANSLATE("Colour for &recent messages"),
     Field_Colour, -1 },
   // 218 FViewUnreadColour
   { wxTRANSLATE("Colour for u&nread messages"),
     Field_Colour, -1 },
   // 219 FViewDeletedColour
   { wxTRANSLATE("Colour for &deleted messages"),
     Field_Colour, -1 },
   // 220 FViewFlaggedColour
   { wxTRANSLATE("Colour for &flagged messages"),
     Field_Colour, -1 },
   // 221 ThreadMessagesHelp
   { wxTRANSLATE("You may configure how (and if) Zelmarin sorts and threads\nmessages in the folder using the buttons below. To access\nthese configuration dialogs faster, just right click on\nany folder view header column."),
     Field_Message, -1 },
   // 222 ThreadMessages
   { wxTRANSLATE("&Thread messages"),
     Field_Bool, -1 },
   // 223 ThreadingOptions
   { wxTRANSLATE("Threading &options..."),
     Field_SubDlg, 222 },
   // 224 SortMessages
   { wxTRANSLATE("&Sort messages by..."),
     Field_SubDlg, -1 },
   // 225 ConfigureColumns
   { wxTRANSLATE("Configure &columns to show..."),
     Field_SubDlg, -1 },
   // 226 SizeFormat
   { wxTRANSLATE("Show size in &units of:automatic:autobytes:bytes:kbytes:mbytes"),
     Field_Combo, -1 },
   // 227 FViewPreviewDelayHelp
   { wxTRANSLATE("Zelmarin may delay previewing the selected message until\nthe timeout specified below expires. This allows to\nquickly browse through the list of messages without\nwaiting for them to be previewed. Set it to 0 to disable\nthis feature."),
     Field_Message | Advanced, -1 },
   // 228 FViewPreviewDelay
   { wxTRANSLATE("Delay in milliseconds"),
     Field_Number | Advanced, -1 },
   // 229 FViewStatUpdateHelp
   { wxTRANSLATE("You can choose to show the information about\nthe currently selected message in the status bar.\nYou can use the same macros as in the template\ndialog (i.e. $subject, $from, ...) in this string."),
     Field_Message, -1 },
   // 230 FViewStatUpdate
   { wxTRANSLATE("&Use status bar"),
     Field_Bool, -1 },
   // 231 FViewStatFmt
   { wxTRANSLATE("&Status bar line format"),
     Field_Text, 230 },
   // 232 FTreeLeft
   { wxTRANSLATE("Put folder tree on the left side"),
     Field_Bool | NotInFolderDialogs, -1 },
   // 233 FTreeFgColourHelp
   { wxTRANSLATE("The two options below are common for all folders,\nbut note that the first of them may be overridden by setting\nthe normal folder colour in the \"Folder View\" page."),
     Field_Message | NotInFolderDialogs, -1 },
   // 234 FTreeFgColour
   { wxTRANSLATE("Tree &foreground colour"),
     Field_Colour | NotInFolderDialogs, -1 },
   // 235 FTreeBgColour
   { wxTRANSLATE("Tree &background colour"),
     Field_Colour | NotInFolderDialogs, -1 },
   // 236 FTreeShowOpened
   { wxTRANSLATE("Show &opened folder specially"),
     Field_Bool | NotInFolderDialogs, -1 },
   // 237 FTreeFormatHelp
   { wxTRANSLATE("Zelmarin can show the number of messages in the folder\ndirectly in the folder tree. You may wish to disable\nthis feature to speed it up slightly by leaving the text\nbelow empty or enter a string containing %t and/or %u\nto be replaced with the total number of messages and the\nnumber of unseen messages respectively."),
     Field_Message, -1 },
   // 238 FTreeFormat
   { wxTRANSLATE("Folder tree &format"),
     Field_Text | NeedsRestart, -1 },
   // 239 FTreePropagateHelp
   { wxTRANSLATE("By default, if the folder has new/recent/unread messages\nits parent is shown in the same state as well. Disable\nit below if you don't like it (this makes sense mostly\nfor folders such as \"Trash\" or \"Sent Mail\")."),
     Field_Message | FolderDialogOnly, -1 },
   // 240 FTreePropagate
   { wxTRANSLATE("&Parent shows status"),
     Field_Bool | FolderDialogOnly, -1 },
   // 241 FTreeNeverUnreadHelp
   { wxTRANSLATE("You may check the option below to skip this folder when\nnavigating in the folder tree using Ctrl-Up/Down arrows\nwhich normally selects the next folder with unread messages.\nBut if you select it, this one will be skipped even it has\nunread mail (again, this is mainly useful for \"Trash\"\nfolder, for example)."),
     Field_Message | FolderDialogOnly, -1 },
   // 242 FTreeNeverUnread
   { wxTRANSLATE("&Skip this folder"),
     Field_Bool | FolderDialogOnly, -1 },
   // 243 ClickToOpen
   { wxTRANSLATE("Open folders on single &click"),
     Field_Bool | NotInFolderDialogs | NotForIdentity, -1 },
   // 244 ShowHiddenFolders
   { wxTRANSLATE("Show &hidden folders in the folder tree"),
     Field_Bool | NotInFolderDialogs | NotForIdentity, -1 },
   // 245 FTreeHomeHelp
   { wxTRANSLATE("When you press Ctrl-Home in the tree Zelmarin will go to\nthe home folder (usually Inbox or NewMail) if any."),
     Field_Message, -1 },
   // 246 FTreeHome
   { wxTRANSLATE("&Home folder"),
     Field_Folder | NotInFolderDialogs, -1 },
   // 247 IsHomeFolder
   { wxTRANSLATE("Is &home folder"),
     Field_Bool | FolderDialogOnly, -1 },
   // 248 ReplaceFromAdrHelp
   { wxTRANSLATE("The addresses listed below are the ones which are\nrecognized as being your own when showing the message\nheaders and also answering to the messages (they are\nexcluded from the list of your reply recipients)"),
     Field_Message, -1 },
   // 249 ReplaceFromAdr
   { wxTRANSLATE("&Addresses to replace with \"To\""),
     Field_List, -1 },
   // 250 MLAddressesHelp
   { wxTRANSLATE("Zelmarin will usually extract the mailing list addresses\nfrom messages sent to a list automatically but if this\ndoesn't work, you may manually specify the addresses of\nthe lists you are subscribed to below."),
     Field_Message, -1 },
   // 251 MLAddresses
   { wxTRANSLATE("&Mailing list addresses"),
     Field_List, -1 },
   // 252 AutoCollectAdbHelp
   { wxTRANSLATE("Zelmarin may automatically remember all e-mail addresses in the messages you\nreceive and/or send in a special address book. This is called \"address\nautocollection\" and may be configured using the options below:"),
     Field_Message, -1 },
   // 253 AutoCollectAdb
   { wxTRANSLATE("Address &book to use"),
     Field_Text, -1 },
   // 254 AutoCollect
   { wxTRANSLATE("Collect addresses in &incoming mail"),
     Field_Radio, -1 },
   // 255 AutoCollectSender
   { wxTRANSLATE("Autocollect only &senders' addresses"),
     Field_Bool, 254 },
   // 256 AutoCollectNamed
   { wxTRANSLATE("Ignore addresses without &names"),
     Field_Bool, 254 },
   // 257 AutoCollectOutgoing
   { wxTRANSLATE("Collect addresses in &outgoing mail"),
     Field_Bool, -1 },
   // 258 WhiteListHelp
   { wxTRANSLATE("\nWhite list is the list of addresses which always pass through the built-in spam filter."),
     Field_Message, -1 },
   // 259 WhiteList
   { wxTRANSLATE("Addresses in &white list"),
     Field_List, -1 },
   // 260 EquivAddressesHelp
   { wxTRANSLATE("\nYou can add strings of the form \"<address1>=<address2>\" here to indicate that\nZelmarin should treat these addresses as being equivalent.\nFor example, you can make a work address equivalent to the home one to\navoid sending replies to both addresses at once."),
     Field_Message | NotInFolderDialogs, -1 },
   // 261 EquivAddresses
   { wxTRANSLATE("E&quivalent addresses"),
     Field_List | NotInFolderDialogs, -1 },
   // 262 HelpersHelp
   { wxTRANSLATE("The specification of the helper programs below can include the special\nstring \"%s\" to be replaced with the parameter to the command (i.e.\nthe URL or the name of the file).\nIf it is not used, the parameter is appended to the end of the command."),
     Field_Message, -1 },
   // 263 HelpersSpacer
   { wxTRANSLATE("\n"),
     Field_Message, -1 },
   // 264 BrowserHelp
   { wxTRANSLATE("The following program will be used to open URLs embedded in messages.\nLeave it empty to use the system default browser."),
     Field_Message, -1 },
   // 265 Browser
   { wxTRANSLATE("Open &URLs with"),
     Field_File, -1 },
   // 266 BrowserInNewWindow
   { wxTRANSLATE("Open browser in new &window"),
     Field_Bool, -1 },
   // 267 ExternalEditorSpacer
   { "",
     Field_Message, -1 },
   // 268 ExternalEditorHelp
   { wxTRANSLATE("You may configure the external editor to be used when composing the messages\nand optionally choose to always launch it automatically."),
     Field_Message, -1 },
   // 269 ExternalEditor
   { wxTRANSLATE("&External editor"),
     Field_File, -1 },
   // 270 AlwaysUseExtEditor
   { wxTRANSLATE("Always &use it"),
     Field_Bool, 269 },
   // 271 PGPCommandSpacer
   { "",
     Field_Message, -1 },
   // 272 PGPCommandHelp
   { wxTRANSLATE("GNU Privacy Guard or a compatible program may be used to verify the\ncryptographic signatures of the messages you receive and decrypt them.\nThe public key server is used to retrieve the keys of the senders."),
     Field_Message, -1 },
   // 273 PGPCommand
   { wxTRANSLATE("&GPG command"),
     Field_File, -1 },
   // 274 PGPKeyServer
   { wxTRANSLATE("GPG public &key server"),
     Field_Text, -1 },
   // 275 ShowLogHelp
   { wxTRANSLATE("Zelmarin may log everything into the log window, a file\nor both simultaneously. Additionally, you may enable mail\ndebugging option to get much more detailed messages about\nmail folder accesses: although this slows down the program\na lot, it is very useful to diagnose the problems.\n\nPlease turn it on and join the log output to any bug\nreports you send us (of course, everybody knows that there\nare no bugs in Zelmarin, but just in case :-)"),
     Field_Message, -1 },
   // 276 ShowLog
   { wxTRANSLATE("Show &log window"),
     Field_Bool, -1 },
   // 277 LogFile
   { wxTRANSLATE("Log to &file"),
     Field_File | Inverse, -1 },
   // 278 MailDebug
   { wxTRANSLATE("Debug server and mailbox access"),
     Field_Bool, -1 },
   // 279 ShowTips
   { wxTRANSLATE("Show &tips at startup"),
     Field_Bool, -1 },
   // 280 ShowSplash
   { wxTRANSLATE("&Splash screen at startup"),
     Field_Bool | NeedsRestart, -1 },
   // 281 SplashDelay
   { wxTRANSLATE("Splash screen &delay"),
     Field_Number, 280 },
   // 282 ExpandEnvVarsHelp
   { wxTRANSLATE("Zelmarin may expand environment variables in the\nconfiguration entries which is useful but takes some\nextra time, you may disable it here if you don't need it."),
     Field_Message, -1 },
   // 283 ExpandEnvVars
   { wxTRANSLATE("E&xpand variables"),
     Field_Bool, -1 },
   // 284 ShowTbarImages
   { wxTRANSLATE("Show toolbar buttons and notebook tabs &as:Images:Text:Both"),
     Field_Radio | NeedsRestart, -1 },
   // 285 AutoSaveDelayHelp
   { wxTRANSLATE("If autosave delay is not 0, the program will periodically\nsave all unsaved information (settings, contents of the\nopened compose windows, ...) which reduces the risk of loss\nof it in a case of crash."),
     Field_Message, -1 },
   // 286 AutoSaveDelay
   { wxTRANSLATE("&Autosave delay"),
     Field_Number, -1 },
   // 287 ConfirmExit
   { wxTRANSLATE("Confirm &exit"),
     Field_Bool | NeedsRestart, -1 },
   // 288 RunOneOnly
   { wxTRANSLATE("Always run only &one instance"),
     Field_Bool | NeedsRestart, -1 },
   // 289 ShowOptionOriginHelp
   { wxTRANSLATE("\nZelmarin may highlight the options having non default\nvalues, whether they are set specifically at this folder\nlevel or inherited from parent."),
     Field_Message, 290 },
   // 290 ShowOptionOrigin
   { wxTRANSLATE("Show option values &origin"),
     Field_Bool, -1 },
   // 291 OptionSetHereCol
   { wxTRANSLATE("Colour for options set here"),
     Field_Colour, 290 },
   // 292 OptionInheritedCol
   { wxTRANSLATE("Colour for inherited options"),
     Field_Colour, 290 },
   // 293 HelpDir
   { wxTRANSLATE("Directory with the help files"),
     Field_Dir, -1 },
   // 294 ReenableMsgBoxes
   { wxTRANSLATE("&Reenable disabled message boxes..."),
     Field_SubDlg, -1 },
   // 295 AutoAwayHelp
   { wxTRANSLATE("\n\"Away\", or unattended, state is a special mode in\nwhich Zelmarin tries to avoid any interaction with the user,\ne.g. new mail notification is disabled, no progress dialogs\nare shown &&c.\n\nThis is useful if you want to not be distracted by new\nmail arrival temporarily without having to shut down."),
     Field_Message, -1 },
   // 296 AutoAway
   { wxTRANSLATE("Enter awa&y mode when idle during (min):"),
     Field_Number, -1 },
   // 297 AutoExitAway
   { wxTRANSLATE("E&xit away mode automatically"),
     Field_Bool, -1 },
   // 298 RememberAway
   { wxTRANSLATE("Rememeber a&way status"),
     Field_Bool, -1 },
   // 299 SyncRemoteHelp
   { wxTRANSLATE("Zelmarin can synchronise part of its configuration\nwith settings stored in a special folder. This can\nbe used to share settings between machines by storing\nthem in a special IMAP folder on the server.\nPlease read the documentation first! It is accessible\nvia the Help button below."),
     Field_Message, -1 },
   // 300 SyncRemote
   { wxTRANSLATE("Sync options with remote server"),
     Field_Bool | NotForIdentity, -1 },
   // 301 SyncFolder
   { wxTRANSLATE("Remote (IMAP) folder for synchronisation"),
     Field_Folder | NotForIdentity, 300 },
   // 302 SyncFilters
   { wxTRANSLATE("Sync filter rules"),
     Field_Bool | NotForIdentity, 300 },
   // 303 SyncIds
   { wxTRANSLATE("Sync identities"),
     Field_Bool | NotForIdentity, 300 },
   // 304 SyncFolders
   { wxTRANSLATE("Sync part of the folder tree"),
     Field_Bool | NotForIdentity, 300 },
   // 305 SyncFolderGroup
   { wxTRANSLATE("Folder group to synchronise"),
     Field_Folder | NotForIdentity, 304 },
   // 306 StoreRemoteSettings
   { wxTRANSLATE("&Store settings..."),
     Field_SubDlg | NotForIdentity, 300 },
   // 307 RetrieveRemoteSettings
   { wxTRANSLATE("&Retrieve settings..."),
     Field_SubDlg | NotForIdentity, 300 },
   // 308 ConfigFileSpacer
   { wxTRANSLATE("\n\n"),
     Field_Message, -1 },
   // 309 ConfigFileHelp
   { wxTRANSLATE("If a non empty filename is specified here, Zelmarin uses\nthis file instead of the registry for storing all of its\noptions. This may be useful if you want to share the same\nfile among several machines."),
     Field_Message, -1 },
   // 310 ConfigFile
   { wxTRANSLATE("&Config file"),
     Field_File | NotInFolderDialogs | Inverse | NotForIdentity | NeedsRestart, -1 },
};

// Row 40 stores the chosen dial-up connection's name, as the setup wizard does, so
// its key row is text although the field is a choice.
const ConfigValueDefault gs_aConfigDefaults[ConfigField_Max] =
{
   ConfigValueDefault(),   // 0 PersonalNameHelp
   ConfigValueDefault("PersonalName", ""),   // 1
   ConfigValueDefault("Organization", ""),   // 2
   ConfigValueDefault("UserName", ""),   // 3
   ConfigValueDefault(),   // 4 ReturnAddressHelp
   ConfigValueDefault("ReturnAddress", ""),   // 5
   ConfigValueDefault("ReplyAddress", ""),   // 6
   ConfigValueDefault(),   // 7 AddDefaultHostNameHelp
   ConfigValueDefault("AddDefaultHostName", 1L),   // 8
   ConfigValueDefault("HostName", ""),   // 9
   ConfigValueDefault(),   // 10 ReplyEqualsToHelp
   ConfigValueDefault("ReplyEqualsTo", 0L),   // 11
   ConfigValueDefault("ReplyUseStdName", 1L),   // 12
   ConfigValueDefault(),   // 13 UseVCardHelp
   ConfigValueDefault("UseVCard", 0L),   // 14
   ConfigValueDefault("VCard", "vcard.vcf"),   // 15
   ConfigValueDefault(),   // 16 GlobalPassword
   ConfigValueDefault(),   // 17 Pop3HostHelp
   ConfigValueDefault("Pop3Host", "pop"),   // 18
   ConfigValueDefault("Imap4Host", "imap"),   // 19
   ConfigValueDefault("MailHost", "mail"),   // 20
   ConfigValueDefault("NewsHost", "news"),   // 21
   ConfigValueDefault(),   // 22 Mail8BitHelp
   ConfigValueDefault("Mail8Bit", 1L),   // 23
   ConfigValueDefault(),   // 24 MailHostLoginHelp
   ConfigValueDefault("MailHostLogin", ""),   // 25
   ConfigValueDefault("MailHostPw", ""),   // 26
   ConfigValueDefault("NewsHostLogin", ""),   // 27
   ConfigValueDefault("NewsHostPw", ""),   // 28
   ConfigValueDefault(),   // 29 GuessSenderHelp
   ConfigValueDefault("GuessSender", 1L),   // 30
   ConfigValueDefault("Sender", ""),   // 31
   ConfigValueDefault(),   // 32 MailHostSSLHelp
   ConfigValueDefault("MailHostSSL", 1L),   // 33
   ConfigValueDefault("MailHostSSLUnsigned", 0L),   // 34
   ConfigValueDefault("NewsHostSSL", 1L),   // 35
   ConfigValueDefault("NewsHostSSLUnsigned", 0L),   // 36
   ConfigValueDefault(),   // 37 DialUpNetSupportHelp
   ConfigValueDefault("DialUpNetSupport", 0L),   // 38
   ConfigValueDefault("BeaconHost", ""),   // 39
   ConfigValueDefault("RasConnection", ""),   // 40
   ConfigValueDefault(),   // 41 UpdateIntervalHelp
   ConfigValueDefault("UpdateInterval", 1500L),   // 42
   ConfigValueDefault(),   // 43 TCPOpenTimeoutHelp
   ConfigValueDefault("TCPOpenTimeout", 30L),   // 44
   ConfigValueDefault("TCPReadTimeout", 90L),   // 45
   ConfigValueDefault("TCPWriteTimeout", 90L),   // 46
   ConfigValueDefault("TCPCloseTimeout", 60L),   // 47
   ConfigValueDefault(),   // 48 TCPRshTimeoutHelp
   ConfigValueDefault("TCPRshTimeout", 0L),   // 49
   ConfigValueDefault(),   // 50 NewMailHelp
   ConfigValueDefault(),   // 51 NewMailStepsHelp
   ConfigValueDefault(),   // 52 ConfigureFilters
   ConfigValueDefault(),   // 53 CollectNewMail
   ConfigValueDefault("NewMailFolder", ""),   // 54
   ConfigValueDefault("MoveNewMail", 1L),   // 55
   ConfigValueDefault(),   // 56 CommandOnNewMailHelp
   ConfigValueDefault("CommandOnNewMail", 0L),   // 57
   ConfigValueDefault("OnNewMail", ""),   // 58
   ConfigValueDefault(),   // 59 NewMailPlaySoundHelp
   ConfigValueDefault("NewMailPlaySound", 1L),   // 60
   ConfigValueDefault("NewMailSound", ""),   // 61
   ConfigValueDefault("ShowNewMail", 1L),   // 62
   ConfigValueDefault(),   // 63 ShowNewMailInfoHelp
   ConfigValueDefault("ShowNewMailInfo", 10L),   // 64
   ConfigValueDefault(),   // 65 NewUnseenOnlyHelp
   ConfigValueDefault("NewUnseenOnly", 1L),   // 66
   ConfigValueDefault(),   // 67 PollIncomingDelayHelp
   ConfigValueDefault("PollIncomingDelay", 300L),   // 68
   ConfigValueDefault(),   // 69 MonitorFolderHelp
   ConfigValueDefault(),   // 70 MonitorFolder
   ConfigValueDefault("PollIncomingDelay", 300L),   // 71
   ConfigValueDefault("PollOpenedOnly", 0L),   // 72
   ConfigValueDefault(),   // 73 CollectAtStartupHelp
   ConfigValueDefault("CollectAtStartup", 0L),   // 74
   ConfigValueDefault("ComposeShowFrom", 1L),   // 75
   ConfigValueDefault("ComposeInsertSignature", 1L),   // 76
   ConfigValueDefault("SignatureFile", ""),   // 77
   ConfigValueDefault("ComposeSeparateSignature", 1L),   // 78
   ConfigValueDefault(),   // 79 SignWithPGPSpacer
   ConfigValueDefault(),   // 80 SignWithPGPHelp
   ConfigValueDefault("SignWithPGP", 0L),   // 81
   ConfigValueDefault("SignWithPGPAs", ""),   // 82
   ConfigValueDefault("XFace", "$HOME/.xface"),   // 83
   ConfigValueDefault("WrapMargin", 75L),   // 84
   ConfigValueDefault(),   // 85 CViewFontDescSpacer
   ConfigValueDefault(),   // 86 CViewFontDescHelp
   ConfigValueDefault("CViewFontDesc", ""),   // 87
   ConfigValueDefault("CViewFGColour", "black"),   // 88
   ConfigValueDefault("CViewBGColout", "white"),   // 89
   ConfigValueDefault("CViewColourHeaders", 0L),   // 90
   ConfigValueDefault(),   // 91 CheckForgottenAttachmentsSpacer
   ConfigValueDefault(),   // 92 CheckForgottenAttachmentsHelp
   ConfigValueDefault("CheckForgottenAttachments", 1L),   // 93
   ConfigValueDefault("AttachmentsCheckRegex", "\\<(attach|enclose)"),   // 94
   ConfigValueDefault(),   // 95 PreviewSendSpacer
   ConfigValueDefault(),   // 96 PreviewSendHelp
   ConfigValueDefault("PreviewSend", 0L),   // 97
   ConfigValueDefault("ConfirmSend", 0L),   // 98
   ConfigValueDefault(),   // 99 ConfigureHeadersSpacer
   ConfigValueDefault(),   // 100 ConfigureHeaders
   ConfigValueDefault(),   // 101 ConfigureTemplates
   ConfigValueDefault(),   // 102 ReplyDefaultHelp
   ConfigValueDefault("ReplyDefault", 0L),   // 103
   ConfigValueDefault("ReplyPrefix", "Re: "),   // 104
   ConfigValueDefault("ForwardPrefix", TranslatedOptionDefault("Forwarded message: ")),   // 105
   ConfigValueDefault("CollapseReplyPrefix", 2L),   // 106
   ConfigValueDefault("ReplyQuoteInsert", 2L),   // 107
   ConfigValueDefault("ReplyQuoteSelection", 1L),   // 108
   ConfigValueDefault("ReplyQuote", "> "),   // 109
   ConfigValueDefault("ReplyQuoteXAttr", 1L),   // 110
   ConfigValueDefault("ReplyQuoteUseSender", 0L),   // 111
   ConfigValueDefault("ReplyQuoteEmpty", 1L),   // 112
   ConfigValueDefault(),   // 113 DontOpenAtStartupHelp
   ConfigValueDefault("DontOpenAtStartup", 0L),   // 114
   ConfigValueDefault("ReopenLastFolder", 1L),   // 115
   ConfigValueDefault("OpenFolders", ""),   // 116
   ConfigValueDefault("MainFolder", ""),   // 117
   ConfigValueDefault(),   // 118 FolderProgressThresholdHelp
   ConfigValueDefault("FolderProgressThreshold", 20L),   // 119
   ConfigValueDefault("BusyDuringSort", 1L),   // 120
   ConfigValueDefault(),   // 121 FolderCloseDelayHelp
   ConfigValueDefault("FolderCloseDelay", 0L),   // 122
   ConfigValueDefault(),   // 123 ConnCloseDelayHelp
   ConfigValueDefault("ConnCloseDelay", 60L),   // 124
   ConfigValueDefault(),   // 125 UseOutBoxHelp
   ConfigValueDefault("UseOutBox", 0L),   // 126
   ConfigValueDefault("OutBoxName", ""),   // 127
   ConfigValueDefault(),   // 128 KeepCopiesSpacer
   ConfigValueDefault(),   // 129 KeepCopiesHelp
   ConfigValueDefault("KeepCopies", 1L),   // 130
   ConfigValueDefault("SentMailFolder", ""),   // 131
   ConfigValueDefault(),   // 132 UseTrashHelp
   ConfigValueDefault("UseTrash", 1L),   // 133
   ConfigValueDefault("TrashFolder", ""),   // 134
   ConfigValueDefault("DraftsFolder", ""),   // 135
   ConfigValueDefault("DraftsDelete", 1L),   // 136
   ConfigValueDefault("MailboxFileFormat", 0L),   // 137
   ConfigValueDefault("CreateInternalMessage", 1L),   // 138
   ConfigValueDefault(),   // 139 StatusBarFmtHelp
   ConfigValueDefault("StatusBarFmt", TranslatedOptionDefault("%f (%t messages, %u unread, %n new)")),   // 140
   ConfigValueDefault("TitleBarFmt", TranslatedOptionDefault("%f (%u unread, %n new)")),   // 141
   ConfigValueDefault(),   // 142 UsePythonHelp
   ConfigValueDefault("UsePython", 0L),   // 143
   ConfigValueDefault(),   // 144 PythonDLLHelp
   ConfigValueDefault("PythonDLL", ""),   // 145
   ConfigValueDefault(),   // 146 PythonPathHelp
   ConfigValueDefault("PythonPath", ""),   // 147
   ConfigValueDefault(),   // 148 StartupScriptHelp
   ConfigValueDefault("StartupScript", "Zinit"),   // 149
   ConfigValueDefault(),   // 150 FolderOpenHookHelp
   ConfigValueDefault("FolderOpenHook", ""),   // 151
   ConfigValueDefault("FolderUpdateHook", ""),   // 152
   ConfigValueDefault("FolderExpungeHook", ""),   // 153
   ConfigValueDefault("FolderSetMessageFlagHook", ""),   // 154
   ConfigValueDefault("FolderClearMessageFlagHook", ""),   // 155
   ConfigValueDefault(),   // 156 MsgViewerHelp
   ConfigValueDefault(),   // 157 MsgViewer
   ConfigValueDefault("AutoViewer", 1L),   // 158
   ConfigValueDefault("PreferHTML", 0L),   // 159
   ConfigValueDefault("AllowHTML", 1L),   // 160
   ConfigValueDefault("AllowImages", 1L),   // 161
   ConfigValueDefault(),   // 162 MViewFontDescSpacer
   ConfigValueDefault("MViewFontDesc", ""),   // 163
   ConfigValueDefault("MViewFgColour", "black"),   // 164
   ConfigValueDefault("MViewBgColour", "white"),   // 165
   ConfigValueDefault("MViewHeaderNamesColour", "RGB(128,64,64)"),   // 166
   ConfigValueDefault("MViewHeaderValuesColour", "black"),   // 167
   ConfigValueDefault("HighlightURL", 1L),   // 168
   ConfigValueDefault("MViewUrlColour", "blue"),   // 169
   ConfigValueDefault("MViewQuotedColourized", 1L),   // 170
   ConfigValueDefault(),   // 171 MViewQuotedColour1Help
   ConfigValueDefault("MViewQuotedColour1", "gray"),   // 172
   ConfigValueDefault("MViewQuotedColour2", "brown"),   // 173
   ConfigValueDefault("MViewQuotedColour3", "purple"),   // 174
   ConfigValueDefault("MViewQuotedCycleColours", 0L),   // 175
   ConfigValueDefault("HighlightSig", 1L),   // 176
   ConfigValueDefault("MViewSigColour", "thistle"),   // 177
   ConfigValueDefault(),   // 178 MsgProgressMinSizeHelp
   ConfigValueDefault("MsgProgressMinSize", 40L),   // 179
   ConfigValueDefault("MsgProgressDelay", 1L),   // 180
   ConfigValueDefault(),   // 181 MaxMsgSizeHelp
   ConfigValueDefault("MaxMsgSize", 100L),   // 182
   ConfigValueDefault(),   // 183 InlineGraphicsHelp
   ConfigValueDefault("InlineGraphics", 1L),   // 184
   ConfigValueDefault("InlineGraphicsSize", 100L),   // 185
   ConfigValueDefault("InlineExtGraphics", 0L),   // 186
   ConfigValueDefault("PlainIsText", 1L),   // 187
   ConfigValueDefault(),   // 188 Rfc822IsTextHelp
   ConfigValueDefault("Rfc822IsText", 0L),   // 189
   ConfigValueDefault("Rfc822AsTextDecorate", 1L),   // 190
   ConfigValueDefault("Rfc822AsTextHeaders", 1L),   // 191
   ConfigValueDefault("ViewWrapMargin", 100L),   // 192
   ConfigValueDefault("ViewAutoWrap", 1L),   // 193
   ConfigValueDefault("MsgViewHeaders", "Date:From:Subject:Newsgroups:To:Cc:Bcc:Reply-To:"),   // 194
   ConfigValueDefault("DateFormat", "%c"),   // 195
   ConfigValueDefault("MViewTitleFmt", TranslatedOptionDefault("from $from about \"$subject\"")),   // 196
   ConfigValueDefault(),   // 197 AutoShowLastSelHelp
   ConfigValueDefault("AutoShowLastSel", 1L),   // 198
   ConfigValueDefault(),   // 199 InitialMessage
   ConfigValueDefault(),   // 200 PreviewOnSelectHelp
   ConfigValueDefault("PreviewOnSelect", 1L),   // 201
   ConfigValueDefault("AutoShowSelect", 0L),   // 202
   ConfigValueDefault("FViewAutoNextOnCommand", 1L),   // 203
   ConfigValueDefault(),   // 204 FViewAutoNextMsgHelp
   ConfigValueDefault("FViewAutoNextMsg", 1L),   // 205
   ConfigValueDefault("FViewAutoNextFolder", 0L),   // 206
   ConfigValueDefault(),   // 207 FViewVertSplitHelp
   ConfigValueDefault("FViewVertSplit", 0L),   // 208
   ConfigValueDefault("FViewOnTop", 1L),   // 209
   ConfigValueDefault(),   // 210 FViewNamesOnlyHelp
   ConfigValueDefault("FViewNamesOnly", 0L),   // 211
   ConfigValueDefault("ReplaceFrom", 0L),   // 212
   ConfigValueDefault("FViewFontDesc", ""),   // 213
   ConfigValueDefault("FViewFgColour", "black"),   // 214
   ConfigValueDefault("FViewBgColour", "white"),   // 215
   ConfigValueDefault("FViewNewColour", "orange"),   // 216
   ConfigValueDefault("FViewRecentColour", "gold"),   // 217
   ConfigValueDefault("FViewUnreadColour", "blue"),   // 218
   ConfigValueDefault("FViewDeletedColour", "grey"),   // 219
   ConfigValueDefault("FViewFlaggedColour", "purple"),   // 220
   ConfigValueDefault(),   // 221 ThreadMessagesHelp
   ConfigValueDefault("ThreadMessages", 1L),   // 222
   ConfigValueDefault(),   // 223 ThreadingOptions
   ConfigValueDefault(),   // 224 SortMessages
   ConfigValueDefault(),   // 225 ConfigureColumns
   ConfigValueDefault("SizeFormat", 0L),   // 226
   ConfigValueDefault(),   // 227 FViewPreviewDelayHelp
   ConfigValueDefault("FViewPreviewDelay", 500L),   // 228
   ConfigValueDefault(),   // 229 FViewStatUpdateHelp
   ConfigValueDefault("FViewStatUpdate", 0L),   // 230
   ConfigValueDefault("FViewStatFmt", TranslatedOptionDefault("Date: $date, Subject: $subject, From: $from")),   // 231
   ConfigValueDefault("FTreeLeft", 1L),   // 232
   ConfigValueDefault(),   // 233 FTreeFgColourHelp
   ConfigValueDefault("FTreeFgColour", ""),   // 234
   ConfigValueDefault("FTreeBgColour", ""),   // 235
   ConfigValueDefault("FTreeShowOpened", 1L),   // 236
   ConfigValueDefault(),   // 237 FTreeFormatHelp
   ConfigValueDefault("FTreeFormat", " (%t, %u)"),   // 238
   ConfigValueDefault(),   // 239 FTreePropagateHelp
   ConfigValueDefault("FTreePropagate", 1L),   // 240
   ConfigValueDefault(),   // 241 FTreeNeverUnreadHelp
   ConfigValueDefault("FTreeNeverUnread", 0L),   // 242
   ConfigValueDefault("ClickToOpen", 0L),   // 243
   ConfigValueDefault("ShowHiddenFolders", 0L),   // 244
   ConfigValueDefault(),   // 245 FTreeHomeHelp
   ConfigValueDefault("FTreeHome", ""),   // 246
   ConfigValueDefault(),   // 247 IsHomeFolder
   ConfigValueDefault(),   // 248 ReplaceFromAdrHelp
   ConfigValueDefault("ReplaceFromAdr", ""),   // 249
   ConfigValueDefault(),   // 250 MLAddressesHelp
   ConfigValueDefault("MLAddresses", ""),   // 251
   ConfigValueDefault(),   // 252 AutoCollectAdbHelp
   ConfigValueDefault("AutoCollectAdb", "autocollect.adb"),   // 253
   ConfigValueDefault("AutoCollect", 2L),   // 254
   ConfigValueDefault("AutoCollectSender", 1L),   // 255
   ConfigValueDefault("AutoCollectNamed", 0L),   // 256
   ConfigValueDefault("AutoCollectOutgoing", 1L),   // 257
   ConfigValueDefault(),   // 258 WhiteListHelp
   ConfigValueDefault("WhiteList", ""),   // 259
   ConfigValueDefault(),   // 260 EquivAddressesHelp
   ConfigValueDefault("EquivAddresses", ""),   // 261
   ConfigValueDefault(),   // 262 HelpersHelp
   ConfigValueDefault(),   // 263 HelpersSpacer
   ConfigValueDefault(),   // 264 BrowserHelp
   ConfigValueDefault("Browser", ""),   // 265
   ConfigValueDefault("BrowserInNewWindow", 1L),   // 266
   ConfigValueDefault(),   // 267 ExternalEditorSpacer
   ConfigValueDefault(),   // 268 ExternalEditorHelp
   ConfigValueDefault("ExternalEditor", "x-terminal-emulator -e sensible-editor %s"),   // 269
   ConfigValueDefault("AlwaysUseExtEditor", 0L),   // 270
   ConfigValueDefault(),   // 271 PGPCommandSpacer
   ConfigValueDefault(),   // 272 PGPCommandHelp
   ConfigValueDefault("PGPCommand", "gpg"),   // 273
   ConfigValueDefault("PGPKeyServer", "keys.openpgp.org"),   // 274
   ConfigValueDefault(),   // 275 ShowLogHelp
   ConfigValueDefault("ShowLog", 1L),   // 276
   ConfigValueDefault("LogFile", ""),   // 277
   ConfigValueDefault("MailDebug", 0L),   // 278
   ConfigValueDefault("ShowTips", 1L),   // 279
   ConfigValueDefault("ShowSplash", 1L),   // 280
   ConfigValueDefault("SplashDelay", 5L),   // 281
   ConfigValueDefault(),   // 282 ExpandEnvVarsHelp
   ConfigValueDefault("ExpandEnvVars", 0L),   // 283
   ConfigValueDefault("ShowTbarImages", 0L),   // 284
   ConfigValueDefault(),   // 285 AutoSaveDelayHelp
   ConfigValueDefault("AutoSaveDelay", 60L),   // 286
   ConfigValueDefault("ConfirmExit", 1L),   // 287
   ConfigValueDefault("RunOneOnly", 1L),   // 288
   ConfigValueDefault(),   // 289 ShowOptionOriginHelp
   ConfigValueDefault("ShowOptionOrigin", 1L),   // 290
   ConfigValueDefault("OptionSetHereCol", "blue"),   // 291
   ConfigValueDefault("OptionInheritedCol", "RGB(0, 0, 127)"),   // 292
   ConfigValueDefault("HelpDir", ""),   // 293
   ConfigValueDefault(),   // 294 ReenableMsgBoxes
   ConfigValueDefault(),   // 295 AutoAwayHelp
   ConfigValueDefault("AutoAway", 0L),   // 296
   ConfigValueDefault("AutoExitAway", 1L),   // 297
   ConfigValueDefault("RememberAway", 0L),   // 298
   ConfigValueDefault(),   // 299 SyncRemoteHelp
   ConfigValueDefault("SyncRemote", 0L),   // 300
   ConfigValueDefault("SyncFolder", "ZelmarinSharedConfig"),   // 301
   ConfigValueDefault("SyncFilters", 0L),   // 302
   ConfigValueDefault("SyncIds", 0L),   // 303
   ConfigValueDefault("SyncFolders", 0L),   // 304
   ConfigValueDefault("SyncFolderGroup", ""),   // 305
   ConfigValueDefault(),   // 306 StoreRemoteSettings
   ConfigValueDefault(),   // 307 RetrieveRemoteSettings
   ConfigValueDefault(),   // 308 ConfigFileSpacer
   ConfigValueDefault(),   // 309 ConfigFileHelp
   ConfigValueDefault(),   // 310 ConfigFile
};
