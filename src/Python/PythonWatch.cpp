// A poll of the watch descriptor through an io_uring ring whose completion
// work is deferred to this thread: when the descriptor becomes readable the
// kernel sets a flag in the ring's shared memory from within the writer's
// own call (no signal, no interrupted system call here), so a look at that
// memory tells whether anything may have changed. Kernels before 6.1, or a
// ring refused (seccomp, io_uring_disabled), leave the answer always yes.
#include "PythonWatch.h"

#include <linux/io_uring.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace
{

const __u64 POLL_TAG = 1;

unsigned char *At(void *base, unsigned offset)
{
   return static_cast<unsigned char *>(base) + offset;
}

// null on failure
void *Map(int ring, unsigned long size, off_t offset)
{
   void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring, offset);
   return p == MAP_FAILED ? nullptr : p;
}

unsigned LoadAcquire(const unsigned *p)
{
   return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}

} // anonymous namespace

bool PythonWatchNews::Open(int watchFd)
{
   Close();
   struct io_uring_params params;
   memset(&params, 0, sizeof(params));
   params.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN |
                  IORING_SETUP_TASKRUN_FLAG;
   const int ring = int(syscall(__NR_io_uring_setup, 2, &params));
   if ( ring < 0 )
      return false;
   m_ring = ring;
   m_watch = watchFd;
   if ( !(params.features & IORING_FEAT_SINGLE_MMAP) )
   {
      Close();
      return false;
   }

   const unsigned long sqSize = params.sq_off.array + params.sq_entries * sizeof(__u32);
   const unsigned long cqSize = params.cq_off.cqes + params.cq_entries * sizeof(struct io_uring_cqe);
   m_ringsSize = sqSize > cqSize ? sqSize : cqSize;
   m_sqesSize = params.sq_entries * sizeof(struct io_uring_sqe);
   m_rings = Map(m_ring, m_ringsSize, IORING_OFF_SQ_RING);
   m_sqes = m_rings ? Map(m_ring, m_sqesSize, IORING_OFF_SQES) : nullptr;
   if ( !m_sqes )
   {
      Close();
      return false;
   }

   m_sqHead = reinterpret_cast<unsigned *>(At(m_rings, params.sq_off.head));
   m_sqTail = reinterpret_cast<unsigned *>(At(m_rings, params.sq_off.tail));
   m_sqMask = reinterpret_cast<unsigned *>(At(m_rings, params.sq_off.ring_mask));
   m_sqArray = reinterpret_cast<unsigned *>(At(m_rings, params.sq_off.array));
   m_sqFlags = reinterpret_cast<unsigned *>(At(m_rings, params.sq_off.flags));
   m_cqHead = reinterpret_cast<unsigned *>(At(m_rings, params.cq_off.head));
   m_cqTail = reinterpret_cast<unsigned *>(At(m_rings, params.cq_off.tail));
   m_cqMask = reinterpret_cast<unsigned *>(At(m_rings, params.cq_off.ring_mask));
   m_cqes = At(m_rings, params.cq_off.cqes);

   if ( !Submit() )
   {
      Close();
      return false;
   }
   return true;
}

bool PythonWatchNews::Submit()
{
   const unsigned tail = *m_sqTail;
   if ( tail - LoadAcquire(m_sqHead) > *m_sqMask )
      return false;
   const unsigned index = tail & *m_sqMask;
   struct io_uring_sqe *sqe = static_cast<struct io_uring_sqe *>(m_sqes) + index;
   memset(sqe, 0, sizeof(*sqe));
   sqe->opcode = IORING_OP_POLL_ADD;
   sqe->fd = m_watch;
   sqe->poll32_events = POLLIN;
   sqe->user_data = POLL_TAG;
   m_sqArray[index] = index;
   __atomic_store_n(m_sqTail, tail + 1, __ATOMIC_RELEASE);
   if ( syscall(__NR_io_uring_enter, m_ring, 1, 0, 0, nullptr, 0) != 1 )
      return false;
   m_armed = true;
   return true;
}

bool PythonWatchNews::MayHaveNews() const
{
   if ( m_ring < 0 || !m_armed )
      return true;
   // work the poll's wake-up left for this thread, or a completion posted
   // when it was armed on a readable descriptor
   return (__atomic_load_n(m_sqFlags, __ATOMIC_ACQUIRE) & IORING_SQ_TASKRUN) ||
          LoadAcquire(m_cqTail) != *m_cqHead;
}

void PythonWatchNews::Rearm()
{
   if ( m_ring < 0 )
      return;
   // runs the deferred work, which completes the poll
   if ( syscall(__NR_io_uring_enter, m_ring, 0, 0, IORING_ENTER_GETEVENTS, nullptr, 0) < 0 )
   {
      Close();
      return;
   }
   unsigned head = *m_cqHead;
   const unsigned tail = LoadAcquire(m_cqTail);
   for ( ; head != tail; head++ )
   {
      const struct io_uring_cqe *cqe =
            static_cast<const struct io_uring_cqe *>(m_cqes) + (head & *m_cqMask);
      if ( cqe->user_data == POLL_TAG )
         m_armed = false;
   }
   __atomic_store_n(m_cqHead, head, __ATOMIC_RELEASE);
   // a descriptor readable again by now completes the new poll at once
   if ( !m_armed && !Submit() )
      Close();
}


void PythonWatchNews::Close()
{
   if ( m_sqes )
      munmap(m_sqes, m_sqesSize);
   if ( m_rings )
      munmap(m_rings, m_ringsSize);
   if ( m_ring >= 0 )
      close(m_ring);
   m_ring = m_watch = -1;
   m_rings = m_sqes = nullptr;
   m_sqHead = m_sqTail = m_sqMask = m_sqArray = m_sqFlags = nullptr;
   m_cqHead = m_cqTail = m_cqMask = nullptr;
   m_cqes = nullptr;
   m_armed = false;
}
