// Preloaded into kdcalc by a test (KdcalcProcess with a pause): once kdcalc
// has written and flushed the first console line that holds the text in
// KDTEST_PAUSE_AFTER, it waits until descriptor KDTEST_PAUSE_FD can be read
// (the test writes to the pipe or closes its end). The test then acts at a
// known point of the run, not in a race with it.
//
// kdcalc writes each console line with fwrite to standard output and
// flushes it: fwrite marks the line, fflush waits after it is out.

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_marked{false};
std::atomic<bool> g_paused{false};

const char* pauseText()
{
    static const char* const text = std::getenv("KDTEST_PAUSE_AFTER");
    return text && *text ? text : nullptr;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" std::size_t fwrite(const void* data, std::size_t size, std::size_t count, std::FILE* stream)
{
    using Fwrite = std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*);
    static const Fwrite real = next<Fwrite>("fwrite");
    const char* text = pauseText();
    if (stream == stdout && text && !g_paused && ::memmem(data, size * count, text, std::strlen(text)))
        g_marked = true;
    return real(data, size, count, stream);
}

extern "C" int fflush(std::FILE* stream)
{
    using Fflush = int (*)(std::FILE*);
    static const Fflush real = next<Fflush>("fflush");
    const int result = real(stream);
    if (stream == stdout && g_marked && !g_paused.exchange(true)) {
        const int savedErrno = errno;
        const char* fd = std::getenv("KDTEST_PAUSE_FD");
        const int control = fd ? std::atoi(fd) : -1;
        char byte = 0;
        while (::read(control, &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(control);
        errno = savedErrno;
    }
    return result;
}
