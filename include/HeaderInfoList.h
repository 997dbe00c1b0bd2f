// The header listing of an opened folder: its lines fetched lazily in batches,
// and the translation between msgnos, UIDs, indices (msgno - 1) and positions
// (rows of the shown order) under the current sort order and threads.
#ifndef HEADERINFOLIST_H
#define HEADERINFOLIST_H

#include "HeaderInfo.h"
#include "MailFolder.h"
#include "SortParams.h"
#include "ThreadParams.h"

class Sequence;
class wxFrame;

/// What a listing asks of its folder; the calls of MailFolder of the same names.
class HeaderInfoListFolder
{
public:
   virtual ~HeaderInfoListFolder() { }

   virtual MsgnoType GetMessageCount() const = 0;
   /// Fills the entries (at index msgno - 1) of the msgnos of the sequence;
   /// returns how many it filled.
   virtual size_t GetHeaderInfo(ArrayHeaderInfo& headers, const Sequence& seq) = 0;
   /// 0 for a UID the folder doesn't have.
   virtual MsgnoType GetMsgnoFromUID(UIdType uid) const = 0;
   /// The msgnos with (or without) the flag; the caller deletes the array.
   virtual UIdArray *SearchByFlag(MailFolder::MessageStatus flag, int flags,
                                  MsgnoType last) const = 0;
   /// See MailFolder::GetFirstUnseenBound().
   virtual MsgnoType GetFirstUnseenBound() const { return 0; }
   /// Fills result (room for every message) with all msgnos in sorted order.
   virtual bool SortMessages(MsgnoType *result, const SortParams& params) = 0;
   /// Stores the thread tree in data.
   virtual bool ThreadMessages(const ThreadParams& params, ThreadData *data) = 0;
   virtual wxFrame *GetInteractiveFrame() const = 0;
   virtual Profile *GetProfile() const = 0;
};

/// The small progress window of a long sort or thread; the windowed part of the
/// program installs a factory for it, without one nothing is shown.
class ZListingProgress
{
public:
   virtual ~ZListingProgress() { }
   virtual void SetLabel(const wxString& label) = 0;
};

typedef ZListingProgress *(*ZListingProgressFactory)(wxFrame *frame, const wxString& label);

/// Installs the factory, returning the previous one.
ZListingProgressFactory ZListingProgress_SetFactory(ZListingProgressFactory factory);

class HeaderInfoList : public ZObjectRC
{
public:
   typedef unsigned long LastMod;

   /// A listing of the folder (not counted: the folder owns the listing).
   static HeaderInfoList *Create(MailFolder *mf);
   /// The same for a folder reached through the narrow interface (not owned).
   static HeaderInfoList *Create(HeaderInfoListFolder *folder);

   virtual MsgnoType Count() const = 0;
   /// The entry of an index, fetched at once when missing; valid or not.
   virtual HeaderInfo *GetItemByIndex(MsgnoType n) const = 0;
   virtual MsgnoType GetIdxFromUId(UIdType uid) const = 0;
   virtual HeaderInfo *GetEntryUId(UIdType uid) const = 0;
   virtual MsgnoType GetIdxFromPos(MsgnoType pos) const = 0;
   /// The position of an index, the tables made current first.
   virtual MsgnoType GetPosFromIdx(MsgnoType n) const = 0;
   /// The position under the tables as they stand.
   virtual MsgnoType GetOldPosFromIdx(MsgnoType n) const = 0;
   virtual MsgnoType GetIndentation(MsgnoType pos) const = 0;

   /// The folder expunged the message that had this index.
   virtual void OnRemove(MsgnoType n) = 0;
   /// The folder now has this many messages.
   virtual void OnAdd(MsgnoType countNew) = 0;
   /// The folder is closing.
   virtual void OnClose() = 0;

   virtual MsgnoType FindHeaderByFlag(MailFolder::MessageStatus flag, bool set,
                                      long posStart) = 0;
   virtual MsgnoType FindHeaderByFlagWrap(MailFolder::MessageStatus flag, bool set,
                                          long posStart) = 0;
   /// The caller deletes the array.
   virtual UIdArray *GetAllHeadersByFlag(MailFolder::MessageStatus flag, bool set) = 0;

   /// True when the shown order changed.
   virtual bool SetSortOrder(const SortParams& params) = 0;
   /// True when the threads changed.
   virtual bool SetThreadParameters(const ThreadParams& params) = 0;

   virtual LastMod GetLastMod() const = 0;
   virtual bool HasChanged(const LastMod since) const = 0;

   /// Fetches the missing entries of these positions, in one request.
   virtual void CachePositions(const Sequence& positions) = 0;
   /// Fetches the missing entries of first..last, in one request; false when
   /// some stayed missing (the fetch was cancelled or the connection lost).
   virtual bool CacheMsgnos(MsgnoType first, MsgnoType last) = 0;
   virtual bool IsInCache(MsgnoType pos) const = 0;
   /// Fetches the entry of one position now; true when it is valid.
   virtual bool ReallyGet(MsgnoType pos) = 0;

   HeaderInfo *GetItem(MsgnoType pos) const { return GetItemByIndex(GetIdxFromPos(pos)); }
   HeaderInfo *GetItemByMsgno(MsgnoType msgno) const
      { return GetItemByIndex(GetIdxFromMsgno(msgno)); }

   static MsgnoType GetIdxFromMsgno(MsgnoType msgno) { return msgno - 1; }
   static MsgnoType GetMsgnoFromIdx(MsgnoType idx) { return idx + 1; }

protected:
   HeaderInfoList() { }
};

#endif // HEADERINFOLIST_H
