// Local mailbox files that survive a kill at any instant.
//
// c-client rewrites mailbox files in place: a unix (mbox) file on expunge, on
// the checkpoint and the close of a stream with unsaved flags, and on the ping
// that follows new mail or the first open (X-UID, X-IMAPbase and Status
// headers); MBX, MTX and Tenex files on expunge (the messages that stay move
// down). Killed half-way, the file holds some messages twice, loses others or
// tears one. So before such a call the mailbox is locked as the other mail
// programs lock it and copied to a new file beside it, and c-client is pointed
// at the copy: a unix stream by its mailbox name (it opens the file again by
// name for every rewrite), an MBX, MTX or Tenex stream by its own descriptor
// (it keeps one for the whole session). c-client rewrites the copy; after the
// call the copy is synced and renamed over the old file. At every instant the
// name holds the old file or the complete new one; a killed run leaves at most
// the unfinished copy, which the next open removes. A file that other names
// link to, or that more than one descriptor of this process holds, is
// rewritten in place as before, with a synced copy beside it that the next
// open after a kill puts back. Appends only add at the end: the size before is
// noted beside the file, and a half-written append is cut off again.
//
// Private to the c-client backend.
#ifndef MAIL_LOCALMAILBOXCC_H
#define MAIL_LOCALMAILBOXCC_H

#include <memory>
#include <string>

#include <sys/stat.h>

struct mail_stream;

namespace LocalMailboxCC
{

/// The file of a stream open on a local mailbox file (unix, mmdf, mbx, mtx,
/// tenex), else empty.
std::string FileOfStream(const mail_stream *stream);

/// The file of a local mailbox name as c-client takes it (relative to the home
/// directory), when c-client would open it with a driver of local files; empty
/// for anything else.
std::string FileOfName(const std::string& name);

/// The file c-client takes a local folder's name for, whatever is (or is not)
/// in it; empty for names of other kinds.
std::string FileOfLocalName(const std::string& name);

/// Whether the driver of the stream writes the file again on close, checkpoint
/// and ping (the unix and mmdf formats keep flags in the messages' headers).
bool WritesHeadersLater(const mail_stream *stream);

/// Whether c-client has changes of the stream that it has not written yet
/// (flags, new UIDs, messages no longer recent).
bool HasUnsavedChanges(mail_stream *stream);

/// Puts the mailbox file in order after a run that was killed while it wrote:
/// restores the copy of an interrupted rewrite, cuts off a half-written
/// append, removes the temporary files of dead runs and a lock whose owner is
/// gone. Nothing happens while the files' owner still runs.
void Recover(const std::string& path);

/// Carries mail over that was added to a file this process replaced after the
/// rewrite was over (the writer took longer than it waited): cheap when there
/// is none.
void TakeUpLateMail(const std::string& path);

/// Removes the mailbox's dot-lock (the file's name with ".lock") when no
/// running process holds it; true when there is no lock (any more), false when
/// a live one holds it.
bool TakeOverStaleLock(const std::string& path);

/// What c-client is about to do with a stream on a local file.
enum class Rewrite
{
   Close,        // the close writes unsaved flags of unix and mmdf files
   Checkpoint,   // as does the checkpoint
   Expunge       // every format moves the remaining messages
};

class OwnDotLock;

/// Holds a shared lock on an MBX file for as long as it lives, as another
/// reader would: c-client then leaves the space of messages expunged while
/// another program had the file open where it is, instead of moving the
/// messages down over it in place when it opens or closes the file (a guarded
/// expunge reclaims it). Does nothing for files of other formats.
class KeepInPlace
{
public:
   explicit KeepInPlace(const std::string& path);
   ~KeepInPlace();

private:
   int m_fd = -1;

   KeepInPlace(const KeepInPlace&) = delete;
   KeepInPlace& operator=(const KeepInPlace&) = delete;
};

/// Makes c-client rewrite a new file that replaces the mailbox's file when the
/// call is over, with the mailbox locked meanwhile.
class RewriteGuard
{
public:
   /// Locks the mailbox, copies it and points the stream at the copy; what
   /// names the operation for the messages.
   RewriteGuard(mail_stream *stream, const std::string& path, const char *what);
   /// Puts the rewritten copy in place of the file (or drops it when the
   /// stream died in the call) and unlocks the mailbox.
   ~RewriteGuard();

   /// False when the mailbox could not be locked or copied (reported): the
   /// file must not be rewritten then.
   bool IsOk() const { return m_ok; }

private:
   friend std::unique_ptr<RewriteGuard> GuardFor(mail_stream *, const std::string&, Rewrite);
   // only keeps the file in place while c-client closes it
   explicit RewriteGuard(KeepInPlace *hold);

   bool StartNewFile(const struct stat& st, int& err);
   void Commit();
   void Release();
   void CarryLateMail();
   void MakeBackup(const struct stat& st, const char *what);

   mail_stream *m_stream = nullptr;
   std::string m_path, m_backup, m_temp;
   // the old file's link kept for mail a writer still adds to it
   std::string m_late;
   // the stream's own name of the file while it works on the copy
   char *m_savedName = nullptr;
   // the old file (locked while c-client works), the lock of the formats
   // that lock through a file of their own in /tmp, and its name
   int m_oldFd = -1, m_tmpLockFd = -1;
   std::string m_tmpLock;
   // the old file and the new one in its place
   struct stat m_oldStat{}, m_newStat{};
   std::unique_ptr<OwnDotLock> m_dotLock;
   long long m_copied = -1;
   unsigned long m_diskErrors = 0;
   bool m_byName = false;
   std::unique_ptr<KeepInPlace> m_hold;
   bool m_ok = false;
   void (*m_oldXfsz)(int) = nullptr;

   RewriteGuard(const RewriteGuard&) = delete;
   RewriteGuard& operator=(const RewriteGuard&) = delete;
};

/// Notes the size of the file before c-client appends to it.
class AppendGuard
{
public:
   explicit AppendGuard(const std::string& path);
   /// The guard of a batch: the appends to the same file until its end note
   /// nothing of their own, so that a kill cuts off all of them. With a commit
   /// file and token, the batch counts as finished once that file holds the
   /// line "commit TOKEN", even when the end never came.
   AppendGuard(const std::string& path, const std::string& commitFile,
               const std::string& token);
   /// Removes the note: the append is over (c-client cuts off a failed one).
   ~AppendGuard();

   /// False when the note could not be written (reported): nothing may be
   /// appended then.
   bool IsOk() const { return m_ok; }

   /// Notes the message about to be appended (under this guard or the batch
   /// it joins), so that a kill half-way cuts off its part and no mail that
   /// another program adds after it.
   void Next(const std::string& bytes);
   /// Notes where the message just appended ends, with a digest of it.
   void Done();
   /// Notes that the file was written anew while the batch was under way.
   void Rewritten();
   /// Notes what the file will hold once the rewritten copy replaces it.
   void Rewriting(const std::string& copy);

private:
   void Note(const std::string& commit);
   AppendGuard *Active();
   void NoteLine(const char *text, int len);

   std::string m_path, m_note, m_next;
   long long m_size = -1;
   // the note and the file of the message on its way, kept open for the batch
   int m_noteFd = -1, m_nextFd = -1;
   // where the last message noted ends
   long long m_end = -1;
   bool m_ok = false;
   bool m_batch = false, m_inBatch = false;
   void (*m_oldXfsz)(int) = nullptr;

   AppendGuard(const AppendGuard&) = delete;
   AppendGuard& operator=(const AppendGuard&) = delete;
};

/// A guard (made) when c-client will rewrite the file for the operation, null
/// when it will not write it. A close's changes are written at once, by a
/// checkpoint under the guard: null comes back then, or the guard that failed.
std::unique_ptr<RewriteGuard> GuardFor(mail_stream *stream, const std::string& path,
                                       Rewrite op);

/// Test hook: when the environment's ZM_CRASH_POINT names this point (or
/// "name@N" its Nth passage), the process kills itself here; "stop:name"
/// stops it there once, for another process to act meanwhile.
void CrashPoint(const char *name);

} // namespace LocalMailboxCC

#endif // MAIL_LOCALMAILBOXCC_H
