// The threading settings of a folder and the result of threading its messages:
// the thread tree and the tables the message list is drawn from.
#ifndef THREADPARAMS_H
#define THREADPARAMS_H

#include "mail/MailTypes.h"

#include <wx/string.h>

#include <vector>

class Profile;

// c-client's thread tree node (THREADNODE): num is the msgno (0 for a message
// that is not in the folder), next the first child, branch the next sibling
struct thread_node;

class ThreadParams
{
public:
   ThreadParams()
      : useThreading(false), useServer(false), threadByRefOnly(false),
        gatherSubjects(false), breakThreads(false), indentIfDummy(false) { }

   /// Fills every member from the options of the profile.
   void Read(const Profile *profile);

   /// With threading off, the other members don't count.
   bool operator==(const ThreadParams& other) const;
   bool operator!=(const ThreadParams& other) const { return !(*this == other); }

   bool useThreading;
   bool useServer;
   bool threadByRefOnly;
   wxString simplifyingRegex;
   wxString replacementString;
   bool gatherSubjects;
   bool breakThreads;
   bool indentIfDummy;
};

/// Owned by the listing; the folder's threader stores the tree in m_tree.
class ThreadData
{
public:
   /// Tables for count messages, filled later.
   explicit ThreadData(MsgnoType count);
   ~ThreadData();

   /// Drops the tree and keeps the tables.
   void KillTree();

   /// Orders the tree's siblings by rank (rank[msgno - 1], smaller first) and
   /// fills the tables from it, depth first. A dummy node gets no line; its
   /// children are indented one level more only with indentIfDummy. Messages the
   /// tree lacks (or names twice) get lines of their own at the end, so the
   /// tables always hold every msgno exactly once.
   void OrderAndFlatten(const std::vector<MsgnoType>& rank, bool indentIfDummy);

   /// A node of c-client's kind, for threaders that build their own tree; it is
   /// freed with the tree.
   static thread_node *NewNode(MsgnoType num, thread_node *firstChild = nullptr,
                               thread_node *nextSibling = nullptr);

   /// Room for count nodes in one block of this object's, for a threader that
   /// makes its whole tree at once (c-client's allocator costs two system calls
   /// a node). Drops the tree held first; the caller fills the nodes and stores
   /// the first in m_tree, and the block is freed with the tree.
   thread_node *NewNodeBlock(size_t count);

   MsgnoType m_nMessages;
   /// The msgno at each position.
   std::vector<MsgnoType> m_msgnos;
   /// The indentation of each index (msgno - 1).
   std::vector<MsgnoType> m_indents;
   /// The number of descendants of each index.
   std::vector<MsgnoType> m_children;
   thread_node *m_tree;

private:
   // the nodes of NewNodeBlock(); the tree's other nodes are c-client's
   thread_node *m_block;
   size_t m_blockSize;

   ThreadData(const ThreadData&) = delete;
   ThreadData& operator=(const ThreadData&) = delete;
};

#endif // THREADPARAMS_H
