/*
 * Answers what a folder type permits (opening, saving, deleting, having subfolders) and supplies
 * general MailFolder methods built on the more basic ones. The flag setters turn their input into
 * a Sequence and leave the change to SetSequenceFlag, by UID for a selection and by message number
 * for the whole folder.
 */
#include "MailFolder.h"

#include "mail/Sequence.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>

bool CanOpenFolder(ZFolderType type, int flags)
{
   switch ( type )
   {
      case ZF_IMAP:
      case ZF_NNTP:
      case ZF_NEWS:
         return !(flags & ZF_FLAG_NOT_OPENABLE);

      case ZF_GROUP:
      case ZF_ROOT:
         return false;

      default:
         return true;
   }
}

bool CanSaveToFolderType(ZFolderType type)
{
   switch ( type )
   {
      case ZF_POP:
      case ZF_NNTP:
      case ZF_NEWS:
      case ZF_VIRTUAL:
      case ZF_GROUP:
      case ZF_ROOT:
         return false;

      default:
         return true;
   }
}

bool CanDeleteMessagesInFolder(ZFolderType type)
{
   return type != ZF_NNTP && type != ZF_NEWS;
}

// Writes subtype, which may be null, only when the answer is true. File, MH and server folders
// pass on their own type; groups and the root give ZF_ILLEGAL, so check for it before using the
// result as a type.
bool CanHaveSubfolders(ZFolderType type, int flags, ZFolderType *subtype)
{
   ZFolderType sub;
   switch ( type )
   {
      case ZF_FILE:
      case ZF_MH:
         sub = type;
         break;

      case ZF_IMAP:
      case ZF_NNTP:
      case ZF_NEWS:
         if ( !(flags & ZF_FLAG_HAS_CHILDREN) )
            return false;
         sub = type;
         break;

      case ZF_GROUP:
      case ZF_ROOT:
         sub = ZF_ILLEGAL;
         break;

      default:
         return false;
   }

   if ( subtype )
      *subtype = sub;
   return true;
}

bool MailFolder::NeedsNetwork() const
{
   return FolderNeedsNetwork(GetType(), GetFlags());
}

bool MailFolder::AppendOwnMessage(const wxString& text)
{
   return AppendMessage(text);
}

bool MailFolder::ExpungeSelected(const UIdArray&)
{
   wxLogError(_("Folder '%s' cannot remove single messages."), GetName());
   return false;
}

bool MailFolder::SetFlag(const UIdArray *selections, int flag, bool set)
{
   wxCHECK_MSG( selections, false, "NULL sequence in MailFolder::SetFlag" );

   Sequence seq;
   seq.AddArray(*selections);
   return SetSequenceFlag(SEQ_UID, seq, flag, set);
}

bool MailFolder::SetFlagForAll(int flag, bool set)
{
   // Message numbers run from 1 to n, so an empty folder has no range to build and counts as
   // success.
   const MsgnoType n = GetMessageCount();
   if ( !n )
      return true;

   Sequence seq;
   seq.AddRange(1, n);
   return SetSequenceFlag(SEQ_MSGNO, seq, flag, set);
}

// For example "work.messages" becomes "work"; other names come back unchanged.
wxString MailFolder::GetLogicalMailboxName(const wxString& name)
{
   wxString rest;
   if ( name.EndsWith(".messages", &rest) )
      return rest;
   return name;
}
