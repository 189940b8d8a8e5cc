// The binary file object every file is read and written through: a stdio stream confined to a
// byte range (a whole plain file, or one entry of a .muk archive), little-endian numbers, strings
// with a u16 length, text lines, and a sticky error flag that readers test once per record.
#pragma once

#include "engine/platform/types.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

// The longest string any reader accepts and any writer writes.
inline constexpr u32 BINFILE_MAX_STRING = 64000;

class cBinFile {
  public:
    // mode 0 "rb", 1 "wb", 2 "ab"; any other number fails. Opens through open_file, so a file
    // missing on disk may come from a .muk archive (read modes only).
    cBinFile(const char* path, i32 mode);
    // A C mode string ("rb", "r+b", ...).
    cBinFile(const char* path, const char* mode);
    ~cBinFile();
    cBinFile(const cBinFile&) = delete;
    cBinFile& operator=(const cBinFile&) = delete;

    bool is_open() const { return m_open; }
    // Set by the first failed operation and never cleared.
    bool error() const { return m_error; }
    void set_error() { m_error = true; }
    u32 range_start() const { return m_range_start; }
    u32 range_size() const { return m_range_size; }
    void set_range(u32 start, u32 size) {
        m_range_start = start;
        m_range_size = size;
    }
    // The stream itself, moved to the object's position: code that moves it by other means must
    // seek (kind 0) afterwards, as the object keeps its own copy of the position.
    FILE* stream() const {
        sync_stream();
        return m_stream;
    }
    // Bytes between the position and the range end (0 at or past it).
    u32 bytes_left() const;

    // kind 0: range start + offset; 1: range end - offset; 2: current position + offset; any other
    // kind is handed to fseek as its origin. True when the error flag is clear afterwards.
    bool seek(i32 kind, i32 offset);
    bool eof() const;

    // At most count whole items, never past the range end; does not touch the error flag.
    u32 read(void* buffer, u32 item_size, u32 count);
    // These set the error flag when they read nothing; a short byte or dword also sets it, and
    // leaves the destination as it was. They answer the bytes read.
    u32 read_block(void* buffer, u32 n);
    u32 read_byte(void* buffer);
    u32 read_dword(void* buffer);
    // Vectors and matrices of floats (Vector2, Vector3, Quaternion, Matrix3: 2, 3, 4 and 9 f32):
    // element by element; a value read short keeps what it held.
    template <class V> u32 read_vector2(V* v) { return read_value<V, 2>(v); }
    template <class V> u32 read_vector3(V* v) { return read_value<V, 3>(v); }
    template <class V> u32 read_vector4(V* v) { return read_value<V, 4>(v); }
    template <class V> u32 read_matrix3(V* m) { return read_value<V, 9>(m); }
    u32 read_floats(f32* out, u32 n);

    // A string into a buffer of size bytes: at most size - 1 characters, always terminated; the
    // rest of a longer string is skipped. Answers the bytes read (the length's two included).
    // Size 0 reads nothing and sets the error flag.
    u32 read_string_fixed(char* buffer, u32 size);
    // A string as a new heap text (free with delete[]); null after any error, for a length above
    // 64000 (which sets the flag) or a string cut short. bytes: the bytes read.
    char* read_string(u32* bytes = nullptr);

    // One text line of at most size - 1 characters, line feed included, never past the range
    // end, cut at its first LF and then at its first CR. Answers the characters read (the
    // stripped ones counted: "\n" answers 1); 0 only at the end of the data.
    i32 get_one_line(char* dest, i32 size);
    // The text lines of the range, read with lines of that buffer size; the position is kept.
    // -1 when the buffer cannot be allocated.
    i32 count_lines(i32 line_buffer_size);

    // Writes are not confined to the range; any short write sets the error flag.
    u32 write_block(const void* buffer, u32 n);
    u32 write_byte(u8 value);
    u32 write_dword(u32 value);
    u32 write_dword(i32 value) { return write_dword(static_cast<u32>(value)); }
    u32 write_dword(f32 value);
    template <class V> u32 write_vector3(const V* v) { return write_value<V, 3>(v); }
    template <class V> u32 write_matrix3(const V* m) { return write_value<V, 9>(m); }
    u32 write_floats(const f32* in, u32 n);
    // u16 length (0 for null), then the bytes. A text over 64000 bytes, which no reader would
    // take back, writes nothing and sets the error flag.
    u32 write_string(const char* text);

    // Closes the stream now; false when the file had an error or the close failed (buffered
    // writes that could not be flushed).
    bool close();

  private:
    void open(const char* path, const char* mode);
    u64 position() const;
    // Read-only files are read through the object's own window of the range: a field costs a
    // copy, not a locked stdio call. The stream then sits wherever the last refill left it.
    void sync_stream() const;
    bool refill();
    // Up to n bytes from the position into dest, as one fread would (a short end consumed too);
    // never past the range end.
    u32 fetch(void* dest, u32 n);
    void set_position(u64 target);

    template <class V, u32 N> u32 read_value(V* v) {
        static_assert(sizeof(V) == N * sizeof(f32) && std::is_trivially_copyable_v<V>);
        f32 t[N];
        u32 n = read_floats(t, N);
        if (n == N * 4) std::memcpy(static_cast<void*>(v), t, sizeof t);
        return n;
    }
    template <class V, u32 N> u32 write_value(const V* v) {
        static_assert(sizeof(V) == N * sizeof(f32) && std::is_trivially_copyable_v<V>);
        f32 t[N];
        std::memcpy(t, static_cast<const void*>(v), sizeof t);
        return write_floats(t, N);
    }

    u32 m_range_start = 0;
    u32 m_range_size = 0;
    FILE* m_stream = nullptr;
    bool m_error = false;
    bool m_open = false;
    // The stream position as this object moved it, so that reads need no ftell (a system call
    // each); unknown after anything the stream may have moved otherwise (append writes, short
    // multi-byte items, seeks by a raw origin).
    mutable u64 m_pos = 0;
    mutable bool m_pos_known = false;
    bool m_append = false;
    bool m_buffered = false;
    // The file ended inside the range where a read wanted more: the stream's end-of-file flag.
    bool m_hit_end = false;
    std::unique_ptr<u8[]> m_window;
    u32 m_window_cap = 0;
    u32 m_window_len = 0;
    u64 m_window_start = 0; // file offset of m_window[0]
    mutable u64 m_stream_pos = 0;
    mutable bool m_stream_pos_known = false;
};
