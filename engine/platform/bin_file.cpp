// cBinFile: range-confined reads, little-endian fields, u16-length strings and text lines.
#include "engine/platform/bin_file.h"

#include "engine/platform/files.h"

#include <algorithm>
#include <limits>
#include <new>

// Reads, writes and seeks work on a C stream, with reads confined to a byte range that may be one
// entry inside a larger file. Plain read modes go through a memory window: m_pos is the logical
// position, refill loads the bytes around it, and the stream itself is moved only when its own
// position differs. Other modes use the stream directly and ask it for its position when
// m_pos_known is false. Failures latch m_error, which nothing here clears, so a caller can read a
// run of fields and check once at the end.
cBinFile::cBinFile(const char* path, i32 mode) {
    static const char* const modes[] = {"rb", "wb", "ab"};
    if (mode < 0 || mode > 2) {
        m_error = true;
        return;
    }
    open(path, modes[mode]);
}

cBinFile::cBinFile(const char* path, const char* mode) {
    open(path, mode);
}

void cBinFile::open(const char* path, const char* mode) {
    m_stream = open_file(path, mode, this);
    m_open = m_stream != nullptr;
    // Append writes land at the end of the file wherever the stream stood, so the position is left
    // unknown until position() asks for it.
    m_append = mode && std::strchr(mode, 'a');
    m_pos = m_range_start; // open_file leaves the stream at the range start
    m_pos_known = !m_append;
    // Modes with '+' stay unbuffered, because a write would leave the window holding old bytes.
    m_buffered = m_open && mode[0] == 'r' && !std::strchr(mode, '+');
    m_stream_pos = m_pos;
    m_stream_pos_known = true;
    if (!m_open) {
        m_error = true;
        m_range_start = m_range_size = 0;
    }
}

cBinFile::~cBinFile() {
    close();
}

bool cBinFile::close() {
    if (m_stream) {
        // fclose flushes pending writes, so a write failure may first show here; that is why the
        // result of close matters after writing.
        if (std::fclose(m_stream) != 0) m_error = true;
        m_stream = nullptr;
    }
    m_range_start = m_range_size = 0;
    return !m_error;
}

// Filling the window runs the stream ahead of m_pos. This brings it back before code uses the
// stream directly; unbuffered files need no such step.
void cBinFile::sync_stream() const {
    if (!m_buffered || !m_stream) return;
    if (!m_stream_pos_known || m_stream_pos != m_pos)
        std::fseek(m_stream, static_cast<long>(std::min<u64>(m_pos, std::numeric_limits<long>::max())),
                   SEEK_SET);
    // The caller may move the stream: the next refill seeks again.
    m_stream_pos_known = false;
}

// Touches neither stream nor window, so a jump within the loaded bytes costs no file access;
// refill seeks later if it has to.
void cBinFile::set_position(u64 target) {
    m_pos = target;
    m_pos_known = true;
    m_hit_end = false; // as fseek clears the stream's end-of-file flag
}

bool cBinFile::refill() {
    const u64 end = static_cast<u64>(m_range_start) + m_range_size;
    if (m_pos >= end) return false;
    // Sized to the range, which a caller may widen after the open.
    const u32 cap = static_cast<u32>(std::min<u64>(64 * 1024, m_range_size));
    // The window is replaced only when it must grow. Its length is zeroed with it, so the new
    // block's unset bytes are never taken for file data.
    if (!m_window || m_window_cap < cap) {
        m_window.reset(new (std::nothrow) u8[cap]);
        m_window_cap = m_window ? cap : 0;
        m_window_len = 0;
        if (!m_window) return false;
    }
    if (!m_stream_pos_known || m_stream_pos != m_pos) {
        // fseek takes a long, so a position beyond that type counts as a failed refill.
        if (m_pos > static_cast<u64>(std::numeric_limits<long>::max()) ||
            std::fseek(m_stream, static_cast<long>(m_pos), SEEK_SET) != 0) {
            m_stream_pos_known = false;
            return false;
        }
    }
    // Stops at the range end so that a neighbouring entry's bytes stay out: at 90 in a range of
    // 100, 10 bytes are requested.
    const u32 want = static_cast<u32>(std::min<u64>(m_window_cap, end - m_pos));
    m_window_start = m_pos;
    m_window_len = static_cast<u32>(std::fread(m_window.get(), 1, want, m_stream));
    m_stream_pos = m_pos + m_window_len;
    m_stream_pos_known = true;
    return m_window_len > 0;
}

// Copies piece by piece across windows: for 100 bytes with 30 left in the window, it takes 30,
// refills, then takes 70. The result is smaller than n when the data runs out.
u32 cBinFile::fetch(void* dest, u32 n) {
    u8* out = static_cast<u8*>(dest);
    u32 done = 0;
    while (done < n) {
        if (m_pos < m_window_start || m_pos >= m_window_start + m_window_len) {
            if (!refill()) {
                // Plays the part of feof for buffered files, whose stream may reach its end long
                // before the caller does.
                m_hit_end = true;
                break;
            }
        }
        const u32 at = static_cast<u32>(m_pos - m_window_start);
        const u32 take = std::min(n - done, m_window_len - at);
        std::memcpy(out + done, m_window.get() + at, take);
        done += take;
        m_pos += take;
    }
    return done;
}

// Asks the stream only when the position is unknown, then caches the answer; a failed ftell
// reports 0 and leaves it unknown.
u64 cBinFile::position() const {
    if (!m_stream) return 0;
    if (!m_pos_known) {
        long p = std::ftell(m_stream);
        if (p < 0) return 0;
        m_pos = static_cast<u64>(p);
        m_pos_known = true;
    }
    return m_pos;
}

u32 cBinFile::bytes_left() const {
    if (!m_stream) return 0;
    u64 end = static_cast<u64>(m_range_start) + m_range_size;
    u64 pos = position();
    // A position past the end gives 0 instead of wrapping to a huge unsigned count.
    return pos >= end ? 0 : static_cast<u32>(end - pos);
}

// Kind 0 counts from the range start, 1 backwards from its end, 2 from the current position; other
// kinds go to fseek unchanged. With a range of 200 bytes at 1000, seek(0, 10) goes to 1010 and
// seek(1, 10) to 1190, from where seek(2, -5) goes to 1185.
bool cBinFile::seek(i32 kind, i32 offset) {
    if (!m_stream) {
        m_error = true;
        return false;
    }
    i64 target;
    switch (kind) {
        case 0:
            target = static_cast<i64>(m_range_start) + offset;
            break;
        case 1:
            target = static_cast<i64>(m_range_start) + m_range_size - offset;
            break;
        case 2:
            target = static_cast<i64>(position()) + offset;
            break;
        default:
            if (m_buffered) {
                // A relative fseek must start from the logical position, not from where the last
                // refill left the stream.
                sync_stream();
                if (std::fseek(m_stream, offset, kind) != 0) m_error = true;
                const long p = std::ftell(m_stream);
                if (p >= 0) set_position(static_cast<u64>(p));
                return !m_error;
            }
            m_pos_known = false;
            if (std::fseek(m_stream, offset, kind) != 0) m_error = true;
            return !m_error;
    }
    // A target past the range end is accepted, and reads there return nothing.
    if (target < 0 || target > std::numeric_limits<long>::max()) {
        m_error = true;
    } else if (m_buffered) {
        set_position(static_cast<u64>(target));
    } else if (std::fseek(m_stream, static_cast<long>(target), SEEK_SET) != 0) {
        m_error = true;
        m_pos_known = false;
    } else {
        m_pos = static_cast<u64>(target);
        m_pos_known = true;
    }
    // Reports the latched state, so an earlier failure makes even a successful seek return false.
    return !m_error;
}

// True as soon as the position reaches the range end, without needing a failed read first as feof
// does.
bool cBinFile::eof() const {
    if (!m_stream) return true;
    if (position() >= static_cast<u64>(m_range_start) + m_range_size) return true;
    if (m_buffered) return m_hit_end;
    return std::feof(m_stream) != 0;
}

u32 cBinFile::read(void* buffer, u32 item_size, u32 count) {
    if (!m_stream || !buffer || item_size == 0 || count == 0) return 0;
    if (m_buffered && m_pos_known) {
        // The common case of a field wholly inside the window and the range.
        const u64 want = u64(item_size) * count;
        // The range is tested apart from the window because it can change after the window was
        // filled.
        if (m_pos >= m_window_start && m_pos + want <= m_window_start + m_window_len &&
            m_pos + want <= u64(m_range_start) + m_range_size) {
            std::memcpy(buffer, m_window.get() + (m_pos - m_window_start), want);
            m_pos += want;
            return count;
        }
    }
    u64 pos = position();
    // Only whole items are read: with 10 bytes left and items of 4, at most 2 are taken and the
    // last 2 bytes stay unread.
    u32 items = std::min(count, bytes_left() / item_size);
    if (items == 0) return 0;
    if (m_buffered) return fetch(buffer, items * item_size) / item_size;
    u32 got = static_cast<u32>(std::fread(buffer, item_size, items, m_stream));
    if (got == items || item_size == 1)
        m_pos = pos + u64(got) * item_size;
    else
        m_pos_known = false; // a partial item may have been consumed
    return got;
}

// A short read is not an error here, only an empty one is; callers that need all n bytes must
// compare the count.
u32 cBinFile::read_block(void* buffer, u32 n) {
    if (n == 0) return 0;
    u32 got = read(buffer, 1, n);
    if (got == 0) m_error = true;
    return got;
}

u32 cBinFile::read_byte(void* buffer) {
    u8 b;
    u32 got = read(&b, 1, 1);
    if (got == 1)
        *static_cast<u8*>(buffer) = b;
    else
        m_error = true;
    return got;
}

u32 cBinFile::read_dword(void* buffer) {
    // Read into a temporary: a dword cut short by the range end latches the error and leaves
    // the caller's value (its default) untouched.
    u8 b[4];
    u32 got = read(b, 1, 4);
    if (got == 4) {
        // Built byte by byte, so the host's byte order does not matter: 78 56 34 12 becomes
        // 0x12345678. The top byte is widened to unsigned first so the shift cannot reach a sign
        // bit.
        u32 v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<u32>(b[3]) << 24);
        std::memcpy(buffer, &v, 4);
    } else {
        m_error = true;
    }
    return got;
}

u32 cBinFile::read_floats(f32* out, u32 n) {
    f32 t[16];
    // The temporary array sets the limit of 16 floats a call; a larger n reads nothing.
    if (n > 16) return 0;
    u32 total = 0;
    bool complete = true;
    for (u32 i = 0; i < n; ++i) {
        u32 got = read_dword(&t[i]);
        total += got;
        if (got != 4) complete = false;
    }
    // All or nothing: if one value is cut short, the caller's floats keep their defaults.
    if (complete) std::memcpy(out, t, n * sizeof(f32));
    return total;
}

// Text too long for the buffer is cut and the rest skipped, so the next field still lines up. With
// size 8 and a stored length of 10, it keeps 7 characters, skips 3 and returns 9: the prefix plus
// the bytes kept.
u32 cBinFile::read_string_fixed(char* buffer, u32 size) {
    if (!buffer || size == 0) {
        m_error = true;
        return 0;
    }
    // Terminated before any read, so a failed length leaves an empty string.
    buffer[0] = 0;
    u8 lb[2];
    u32 got = read(lb, 1, 2);
    if (got != 2) {
        m_error = true;
        return got;
    }
    u32 len = lb[0] | (lb[1] << 8);
    u32 want = std::min(len, size - 1);
    u32 r = 0;
    if (want > 0) {
        r = read(buffer, 1, want);
        if (r < want) m_error = true;
    }
    buffer[r] = 0;
    if (r == want && len > want) {
        u32 rest = len - want;
        if (bytes_left() < rest) m_error = true;
        seek(2, static_cast<i32>(rest));
    }
    return 2 + r;
}

// Returns a new[] buffer that the caller releases with delete[], or null on failure. An error
// latched earlier also gives null, after the length prefix has been consumed.
char* cBinFile::read_string(u32* bytes) {
    u8 lb[2];
    u32 got = read(lb, 1, 2);
    if (bytes) *bytes = got;
    if (got != 2) m_error = true;
    if (m_error) return nullptr;
    u32 len = lb[0] | (lb[1] << 8);
    // Longer than any writer writes: the file is damaged or not what it claims; latching the
    // error keeps the caller from reading the string's bytes as the next fields.
    if (len > BINFILE_MAX_STRING || len > bytes_left()) {
        m_error = true;
        return nullptr;
    }
    char* text = new (std::nothrow) char[len + 1];
    if (!text) {
        m_error = true;
        seek(2, static_cast<i32>(len));
        return nullptr;
    }
    // A zero length gives a one-byte buffer with just the terminator, so an empty string differs
    // from a failure.
    u32 r = len ? read(text, 1, len) : 0;
    if (bytes) *bytes = got + r;
    if (r < len) {
        m_error = true;
        delete[] text;
        return nullptr;
    }
    text[len] = 0;
    return text;
}

// Returns the bytes consumed, line ending included, while dest gets the text without it: "ab\r\n"
// returns 4 and stores "ab". A blank line therefore returns at least 1, and 0 can signal the end.
// A line longer than size - 1 arrives in pieces over several calls.
i32 cBinFile::get_one_line(char* dest, i32 size) {
    if (!dest) {
        std::fputs("WARNING: cBinFile::get_one_line() expects dest to be previously allocated!\n", stderr);
        return 0;
    }
    if (size <= 0) return 0;
    dest[0] = 0;
    if (!m_stream) return 0;
    // Never past the range end, so a line of an archive entry stops at the entry's last byte.
    u64 pos = position();
    u32 left = bytes_left();
    i32 n = 0;
    if (m_buffered) {
        while (n < size - 1 && left > 0) {
            if (m_pos < m_window_start || m_pos >= m_window_start + m_window_len) {
                if (!refill()) {
                    m_hit_end = true;
                    break;
                }
            }
            const u32 at = static_cast<u32>(m_pos - m_window_start);
            // Bounded by the room in dest, the bytes left in the range and the bytes loaded, so
            // the newline search and copy stay inside all three.
            const u32 take = std::min({static_cast<u32>(size - 1 - n), left, m_window_len - at});
            const u8* from = m_window.get() + at;
            const void* lf = std::memchr(from, '\n', take);
            const u32 len = lf ? static_cast<u32>(static_cast<const u8*>(lf) - from) + 1 : take;
            std::memcpy(dest + n, from, len);
            n += static_cast<i32>(len);
            left -= len;
            m_pos += len;
            if (lf) break;
        }
        dest[n] = 0;
        if (char* lf = std::strchr(dest, '\n')) *lf = 0;
        if (char* cr = std::strchr(dest, '\r')) *cr = 0;
        return n;
    }
    while (n < size - 1 && left > 0) {
        // Takes no stream lock, so no other thread may use this stream meanwhile.
        int c = getc_unlocked(m_stream);
        if (c == EOF) break;
        dest[n++] = static_cast<char>(c);
        --left;
        if (c == '\n') break;
    }
    m_pos = pos + static_cast<u64>(n);
    dest[n] = 0;
    if (char* lf = std::strchr(dest, '\n')) *lf = 0;
    if (char* cr = std::strchr(dest, '\r')) *cr = 0;
    return n;
}

// Counts from the range start and then restores the position. A line longer than the buffer counts
// once per piece: 20 characters with a buffer of 10 count as 3.
i32 cBinFile::count_lines(i32 line_buffer_size) {
    if (line_buffer_size <= 0) return -1;
    char* line = new (std::nothrow) char[static_cast<size_t>(line_buffer_size)];
    if (!line) return -1;
    u64 pos = position();
    i64 rel = static_cast<i64>(pos) - m_range_start;
    seek(0, 0);
    i32 count = 0;
    while (get_one_line(line, line_buffer_size) != 0) ++count;
    if (m_buffered) {
        // Goes through set_position so that an end flag raised while counting is cleared too.
        set_position(static_cast<u64>(m_range_start + rel));
    } else if (m_stream) {
        if (std::fseek(m_stream, static_cast<long>(m_range_start + rel), SEEK_SET) == 0) {
            m_pos = static_cast<u64>(m_range_start + rel);
            m_pos_known = true;
        } else {
            m_pos_known = false;
        }
    }
    delete[] line;
    return count;
}

u32 cBinFile::write_block(const void* buffer, u32 n) {
    if (n == 0) return 0;
    if (!m_stream || !buffer) {
        m_error = true;
        return 0;
    }
    if (m_buffered) sync_stream(); // a read-only stream: the write fails where it stands
    u64 before = m_append ? 0 : position();
    u32 w = static_cast<u32>(std::fwrite(buffer, 1, n, m_stream));
    if (w < n) m_error = true;
    if (m_append)
        m_pos_known = false;
    else
        m_pos = before + w;
    return w;
}

u32 cBinFile::write_byte(u8 value) {
    return write_block(&value, 1);
}

// Writes the low byte first on any host, matching read_dword.
u32 cBinFile::write_dword(u32 value) {
    u8 b[4] = {static_cast<u8>(value), static_cast<u8>(value >> 8), static_cast<u8>(value >> 16),
               static_cast<u8>(value >> 24)};
    return write_block(b, 4);
}

// Stores the float's bit pattern, not its value converted to an integer.
u32 cBinFile::write_dword(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, 4);
    return write_dword(bits);
}

u32 cBinFile::write_floats(const f32* in, u32 n) {
    u32 total = 0;
    for (u32 i = 0; i < n; ++i) total += write_dword(in[i]);
    if (total == 0) m_error = true;
    return total;
}

// Applies the same length limit as read_string, so whatever is written can be read back. A null
// text is written as an empty string, two zero bytes.
u32 cBinFile::write_string(const char* text) {
    size_t len = text ? std::strlen(text) : 0;
    if (len > BINFILE_MAX_STRING) {
        m_error = true;
        return 0;
    }
    // Low byte first: a length of 300 is stored as 44, 1.
    u8 lb[2] = {static_cast<u8>(len), static_cast<u8>(len >> 8)};
    u32 w = write_block(lb, 2);
    if (w == 0) m_error = true;
    if (len) {
        u32 t = write_block(text, static_cast<u32>(len));
        if (t == 0) m_error = true;
        w += t;
    }
    return w;
}
