// A test hook at the points where a kill would leave work half done.
#ifndef CRASHPOINT_H
#define CRASHPOINT_H

/// When the environment's ZM_CRASH_POINT names this point (or "name@N" its Nth
/// passage; several are separated by commas), the process kills itself here;
/// "stop:name" stops it there once, for another process to act meanwhile.
/// Read again in each process, so that a child forked by a test sets its own.
void ZCrashPoint(const char *name);

#endif // CRASHPOINT_H
