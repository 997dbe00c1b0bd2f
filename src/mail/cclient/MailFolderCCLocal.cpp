// What an open c-client folder does to keep its local mailbox file whole
// while c-client writes it (see LocalMailboxCC.h).
#include "mail/cclient/MailFolderCC.h"
#include "LocalMailboxCC.h"

#include <sys/stat.h>

#include <c-client/c-client.h>

void MailFolderCC::NoteLocalFile()
{
   m_localFile = LocalMailboxCC::FileOfStream(m_MailStream);
   NoteLocalSize();

   // the first ping after an open that gave messages new UIDs writes them
   m_localPingGuard = !m_localFile.empty() &&
                      LocalMailboxCC::WritesHeadersLater(m_MailStream) &&
                      LocalMailboxCC::HasUnsavedChanges(m_MailStream);
}

void MailFolderCC::NoteLocalSize()
{
   struct stat st;
   m_localSize = !m_localFile.empty() && stat(m_localFile.c_str(), &st) == 0
                    ? (long long)st.st_size : -1;
}

bool MailFolderCC::PingStream()
{
   if ( m_localFile.empty() )
      return mail_ping(m_MailStream) != 0;

   // c-client would wait minutes for a lock whose owner is gone
   LocalMailboxCC::TakeOverStaleLock(m_localFile);
   // mail a slow deliverer added to a file replaced here
   LocalMailboxCC::TakeUpLateMail(m_localFile);

   if ( m_MailStream->rdonly || !LocalMailboxCC::WritesHeadersLater(m_MailStream) )
      return mail_ping(m_MailStream) != 0;

   // mail added to the file gets UIDs, which c-client writes at once
   struct stat st;
   const bool changed = stat(m_localFile.c_str(), &st) != 0 || st.st_size != m_localSize;
   if ( !changed && !m_localPingGuard )
      return mail_ping(m_MailStream) != 0;

   bool ok;
   {
      LocalMailboxCC::RewriteGuard guard(m_MailStream, m_localFile, "new mail");
      // without the copy the new mail waits: c-client would write unguarded
      if ( !guard.IsOk() )
         return true;
      ok = mail_ping(m_MailStream) != 0;
   }

   m_localPingGuard = false;
   if ( m_MailStream )
      NoteLocalSize();
   return ok;
}
