/*
 * Runs kdcalc in a forked child whose stdout and stderr share one pipe, whose stdin is /dev/null,
 * and whose working directory is the given folder. The parent collects the console as the test
 * reads from that pipe. Given a pauseAfter text, the child also gets a preload library, that text
 * and a control pipe's read end through its environment; closing the write end in resume releases
 * the run. finish drains the pipe and reaps the child.
 */
#include "KdcalcProcess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kdtest {

KdcalcProcess::KdcalcProcess(const std::string& dir, const std::function<bool()>& inChild,
                             const std::string& pauseAfter)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("cannot create a pipe");
    int control[2] = {-1, -1};
    if (!pauseAfter.empty() && ::pipe2(control, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create a pipe");
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("cannot start kdcalc");
    if (m_pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        // Status 127 means chdir or execl failed, and 126 means the inChild hook or the pause
        // setup failed.
        if (::chdir(dir.c_str()) != 0)
            ::_exit(127);
        if (inChild && !inChild())
            ::_exit(126);
        if (!pauseAfter.empty()) {
            // The library comes before the sanitizer's runtime, which then
            // must not insist on coming first.
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string asanOptions = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
            // pipe2 made both ends close-on-exec, so kdcalc never receives the write end. Only the
            // read end is cleared here, so that it survives execl.
            if (::fcntl(control[0], F_SETFD, 0) != 0 || ::setenv("LD_PRELOAD", KDTEST_PAUSE_LIBRARY, 1) != 0 ||
                ::setenv("KDTEST_PAUSE_AFTER", pauseAfter.c_str(), 1) != 0 ||
                ::setenv("KDTEST_PAUSE_FD", std::to_string(control[0]).c_str(), 1) != 0 ||
                ::setenv("ASAN_OPTIONS", asanOptions.c_str(), 1) != 0)
                ::_exit(126);
        }
        // The timer goes on in the program: SIGALRM ends it.
        ::alarm(kRunTimeLimitSeconds);
        ::execl(KDCALC_PATH, KDCALC_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    m_out = fds[0];
    if (control[0] >= 0) {
        ::close(control[0]);
        m_resume = control[1];
    }
}

KdcalcProcess::~KdcalcProcess()
{
    if (m_pid > 0) {
        kill();
        finish();
    }
    if (m_out >= 0)
        ::close(m_out);
    resume();
}

bool KdcalcProcess::readSome()
{
    char buf[4096];
    const ssize_t n = ::read(m_out, buf, sizeof buf);
    if (n <= 0)
        return false;
    m_console.append(buf, static_cast<std::size_t>(n));
    return true;
}

bool KdcalcProcess::waitForText(const std::string& text)
{
    while (m_console.find(text) == std::string::npos)
        if (!readSome())
            return false;
    return true;
}

void KdcalcProcess::resume()
{
    if (m_resume >= 0)
        ::close(m_resume);
    m_resume = -1;
}

void KdcalcProcess::kill()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
}

int KdcalcProcess::finish()
{
    resume();
    // The pipe is read until EOF so the console is complete before the child is reaped.
    while (readSome()) {
    }
    if (m_pid <= 0)
        return -1;
    int raw = 0;
    const pid_t done = ::waitpid(m_pid, &raw, 0);
    m_pid = -1;
    // A child ended by a signal, such as the SIGALRM limit or kill's SIGKILL, yields -1.
    if (done < 0 || !WIFEXITED(raw))
        return -1;
    return WEXITSTATUS(raw);
}

} // namespace kdtest
