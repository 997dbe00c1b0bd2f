// Object base and reference counting shared by every long-lived object of the system.
#ifndef ZOBJECT_H
#define ZOBJECT_H

#include <cstdint>

/// Root of the system's own classes: only a virtual destructor.
class ZObject
{
public:
   virtual ~ZObject() { }
};

/// A ZObject with a reference count that starts at 1; the last DecRef() destroys it.
/// Never delete one directly, never put one on the stack.
class ZObjectRC : public ZObject
{
public:
   ZObjectRC() : m_nRef(1) { }

   /// Adds a reference.
   virtual void IncRef();
   /// Drops a reference; true while references remain, false when this call destroyed it.
   virtual bool DecRef();

   /// The current count (tests and traces only).
   uint32_t GetRefCount() const { return m_nRef; }

protected:
   virtual ~ZObjectRC();

private:
   uint32_t m_nRef;

   ZObjectRC(const ZObjectRC&) = delete;
   ZObjectRC& operator=(const ZObjectRC&) = delete;
};

inline void SafeIncRef(ZObjectRC *p) { if ( p ) p->IncRef(); }
inline bool SafeDecRef(ZObjectRC *p) { return p ? p->DecRef() : false; }

/// Holder of at most one reference, released when the holder goes.
template <class T>
class ZObjectRC_obj
{
public:
   /// Adopts the reference the caller owned.
   explicit ZObjectRC_obj(T *p = nullptr) : m_ptr(p) { }
   ~ZObjectRC_obj() { SafeDecRef(m_ptr); }

   T *Get() const { return m_ptr; }
   T *operator->() const { return m_ptr; }
   explicit operator bool() const { return m_ptr != nullptr; }

   /// Hands the reference to the caller and leaves the holder empty.
   T *Release() { T *p = m_ptr; m_ptr = nullptr; return p; }

   /// Drops the reference held so far and adopts the new one.
   void Attach(T *p) { SafeDecRef(m_ptr); m_ptr = p; }

private:
   T *m_ptr;

   ZObjectRC_obj(const ZObjectRC_obj&) = delete;
   ZObjectRC_obj& operator=(const ZObjectRC_obj&) = delete;
};

#endif // ZOBJECT_H
