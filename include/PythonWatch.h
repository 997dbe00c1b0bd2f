// Whether a directory watch (an inotify descriptor) may have events to read,
// answered without a system call where the kernel allows it. A filter rule
// calls a script function once per message, and each call must see an edit
// of the script made before it; reading the watch every time costs more
// than the call of a small function.
#ifndef PYTHONWATCH_H
#define PYTHONWATCH_H

class PythonWatchNews
{
public:
   PythonWatchNews() = default;
   ~PythonWatchNews() { Close(); }
   PythonWatchNews(const PythonWatchNews&) = delete;
   PythonWatchNews& operator=(const PythonWatchNews&) = delete;

   /// Starts looking at the descriptor; false when the kernel offers no way
   /// of knowing without asking it, and then MayHaveNews() is always true.
   bool Open(int watchFd);

   /// False only when no event can be waiting: the kernel marks, within the
   /// writer's own call, memory this process reads.
   bool MayHaveNews() const;

   /// After the events were read: looks again from now on.
   void Rearm();

   /// Stops looking (the descriptor stays open).
   void Close();

   bool IsOpen() const { return m_ring >= 0; }

private:
   bool Submit();

   int m_ring = -1, m_watch = -1;
   void *m_rings = nullptr, *m_sqes = nullptr;
   unsigned long m_ringsSize = 0, m_sqesSize = 0;
   unsigned *m_sqHead = nullptr, *m_sqTail = nullptr, *m_sqMask = nullptr,
            *m_sqArray = nullptr, *m_sqFlags = nullptr;
   unsigned *m_cqHead = nullptr, *m_cqTail = nullptr, *m_cqMask = nullptr;
   void *m_cqes = nullptr;
   bool m_armed = false;
};

#endif // PYTHONWATCH_H
