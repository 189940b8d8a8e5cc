// Spoken lines through espeak-ng: its WAV output (-w; --stdout leaves the sizes unset) read
// back, cut of its leading and trailing silence, at SOUND_RATE.
#include "engine/platform/wav.h"
#include "tools/soundgen/synth.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
bool read_all(const char* path, std::vector<u8>* bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    u8 chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes->insert(bytes->end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}
} // namespace

bool speak_espeak(const Layer& l, std::vector<f32>* out, std::string* error) {
    char path[] = "/tmp/soundgen_XXXXXX.wav";
    int fd = mkstemps(path, 4);
    if (fd < 0) return *error = "cannot make a temporary file", false;
    close(fd);
    std::string speed = std::to_string(l.speed), pitch = std::to_string(l.pitch);
    pid_t pid = fork();
    if (pid == 0) {
        // No shell: the text goes to espeak-ng as one argument, whatever it holds.
        execlp("espeak-ng", "espeak-ng", "-w", path, "-v", l.voice.c_str(), "-s", speed.c_str(), "-p",
               pitch.c_str(), "--", l.text.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::remove(path);
        return *error = "line " + std::to_string(l.line) + ": espeak-ng failed (is it installed?)", false;
    }
    std::vector<u8> bytes;
    bool read = read_all(path, &bytes);
    std::remove(path);
    WavInfo info;
    if (!read || !parse_wav(bytes.data(), bytes.size(), &info) || !info.has_format || info.bits != 16 ||
        info.channels == 0 || info.rate == 0)
        return *error = "line " + std::to_string(l.line) + ": espeak-ng wrote no 16-bit WAV", false;
    // First channel only, as floats.
    size_t frames = info.data_size / (2u * info.channels);
    std::vector<f32> mono(frames);
    for (size_t i = 0; i < frames; ++i) {
        const u8* p = bytes.data() + info.data_offset + i * 2 * info.channels;
        mono[i] = static_cast<i16>(p[0] | p[1] << 8) / 32768.0f;
    }
    size_t first = 0, last = mono.size();
    while (first < last && std::abs(mono[first]) < 0.002f) ++first;
    while (last > first && std::abs(mono[last - 1]) < 0.002f) --last;
    // Resampled (linearly) when the voice speaks at another rate.
    out->clear();
    f64 step = static_cast<f64>(info.rate) / SOUND_RATE;
    for (f64 at = first; at < last - 1; at += step) {
        size_t k = static_cast<size_t>(at);
        f64 frac = at - k;
        out->push_back(static_cast<f32>(mono[k] * (1 - frac) + mono[k + 1] * frac));
    }
    return true;
}
