// What a killed append left at the end of a local mailbox file: the message
// being written, whole or torn, and what other programs added after it.
//
// Private to the c-client backend.
#ifndef MAIL_APPENDTAIL_H
#define MAIL_APPENDTAIL_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace AppendTail
{

const uint64_t DIGEST_START = 14695981039346656037ull;

/// FNV-1a of the bytes, going on from an earlier digest.
uint64_t Digest(const char *data, size_t len, uint64_t digest = DIGEST_START);

/// The length of the message at the start of the tail (the bytes of the file
/// from the end of the last message known whole), which c-client was writing
/// from expected (the message as it was handed over) when the program was
/// killed: all of it or the part written. What follows it is mail another
/// program added. -1 when the tail does not start with that message: it is
/// nobody's known part then.
long long TornLength(const std::string& tail, const std::string& expected);

/// Whether a message of one of the local formats (mbox, MMDF, MBX, MTX,
/// Tenex) begins at the offset of the bytes.
bool StartsMessage(const std::string& bytes, size_t at);

} // namespace AppendTail

#endif // MAIL_APPENDTAIL_H
