// Another process keeping a local mailbox open for writing through c-client and
// never giving it up: this process then gets to read it only.
// Include it last: it brings c-client's headers and their macros.
#ifndef MAILBOXHOLDER_H
#define MAILBOXHOLDER_H

#include <wx/utils.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <c-client/c-client.h>

namespace zmtest
{

class MailboxHolder
{
public:
   /// The mailbox file under the home directory; the mail library must be set
   /// up already (a folder opened once).
   explicit MailboxHolder(const std::string& path)
   {
      const std::string home(wxGetHomeDir().fn_str());
      if ( path.compare(0, home.size() + 1, home + "/") != 0 )
         return;

      int ready[2];
      if ( pipe(ready) != 0 )
         return;
      fflush(nullptr);
      m_pid = fork();
      if ( m_pid == 0 )
      {
         // gone with the test, however it ends
         prctl(PR_SET_PDEATHSIG, SIGKILL);
         // deaf to the mail library's request to give the mailbox up
         signal(SIGUSR2, SIG_IGN);
         std::string name = path.substr(home.size() + 1);
         MAILSTREAM *stream = mail_open(NIL, &name[0], NIL);

         // without its process id in c-client's lock file the other side reads
         // the mailbox at once instead of waiting for this one to give it up
         struct stat st;
         if ( stat(path.c_str(), &st) == 0 )
         {
            char lock[64];
            snprintf(lock, sizeof(lock), "/tmp/.%lx.%lx",
                     (unsigned long)st.st_dev, (unsigned long)st.st_ino);
            const int fd = open(lock, O_WRONLY | O_TRUNC);
            if ( fd >= 0 )
               close(fd);
         }

         char ok = stream && !stream->rdonly ? '1' : '0';
         if ( ::write(ready[1], &ok, 1) != 1 )
            _exit(1);
         for ( ;; )
            pause();
      }

      close(ready[1]);
      char ok = 0;
      m_ok = m_pid > 0 && read(ready[0], &ok, 1) == 1 && ok == '1';
      close(ready[0]);
   }

   ~MailboxHolder()
   {
      if ( m_pid > 0 )
      {
         kill(m_pid, SIGKILL);
         waitpid(m_pid, nullptr, 0);
      }
   }

   bool Ok() const { return m_ok; }

private:
   MailboxHolder(const MailboxHolder&) = delete;
   MailboxHolder& operator=(const MailboxHolder&) = delete;

   pid_t m_pid = -1;
   bool m_ok = false;
};

} // namespace zmtest

#endif // MAILBOXHOLDER_H
