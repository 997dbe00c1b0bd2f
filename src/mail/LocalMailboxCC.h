// Local mailbox files that survive a kill at any instant.
//
// c-client rewrites mailbox files in place: a unix (mbox) file on expunge, on
// the checkpoint and the close of a stream with unsaved flags, and on the ping
// that follows new mail or the first open (X-UID, X-IMAPbase and Status
// headers); MBX, MTX and Tenex files on expunge (the messages that stay move
// down). Killed half-way, the file holds some messages twice, loses others or
// tears one. Before such a call a complete copy of the file is made beside it
// (synced, then committed by a rename); after the call the copy goes. A run
// killed in between leaves the copy, and the next open puts it back in place
// of the half-written file. Appends only add at the end: the size before is
// noted beside the file, and a half-written append is cut off again.
//
// Private to the c-client backend.
#ifndef MAIL_LOCALMAILBOXCC_H
#define MAIL_LOCALMAILBOXCC_H

#include <memory>
#include <string>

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

/// Removes the mailbox's dot-lock (the file's name with ".lock") when no
/// running process holds it; true when there is no lock (any more), false when
/// a live one holds it.
bool TakeOverStaleLock(const std::string& path);

/// Keeps a complete copy of the file while c-client rewrites it in place.
class RewriteGuard
{
public:
   /// Makes and commits the copy; what names the operation for the messages.
   RewriteGuard(const std::string& path, const char *what);
   /// Removes the copy: the rewrite is over, done or refused.
   ~RewriteGuard();

   /// False when the copy could not be made (reported): the file must not be
   /// rewritten then.
   bool IsOk() const { return m_ok; }

private:
   std::string m_path, m_backup;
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
   /// Removes the note: the append is over (c-client cuts off a failed one).
   ~AppendGuard();

   /// False when the note could not be written (reported): nothing may be
   /// appended then.
   bool IsOk() const { return m_ok; }

private:
   std::string m_path, m_note;
   long long m_size = -1;
   bool m_ok = false;
   void (*m_oldXfsz)(int) = nullptr;

   AppendGuard(const AppendGuard&) = delete;
   AppendGuard& operator=(const AppendGuard&) = delete;
};

/// What c-client is about to do with a stream on a local file.
enum class Rewrite
{
   Close,        // the close writes unsaved flags of unix and mmdf files
   Checkpoint,   // as does the checkpoint
   Expunge       // every format moves the remaining messages
};

/// A guard (made) when c-client will rewrite the file for the operation, null
/// when it will not write it in place.
std::unique_ptr<RewriteGuard> GuardFor(mail_stream *stream, const std::string& path,
                                       Rewrite op);

/// Test hook: when the environment's ZM_CRASH_POINT names this point (or
/// "name@N" its Nth passage), the process kills itself here.
void CrashPoint(const char *name);

} // namespace LocalMailboxCC

#endif // MAIL_LOCALMAILBOXCC_H
