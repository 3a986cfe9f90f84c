#pragma once

// An open file descriptor that is closed when its holder goes: what a run
// holds open so that the file's identity cannot be given to another file, or
// a descriptor on its way to the stream that will own it.

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace kd {

class HeldDescriptor {
public:
    HeldDescriptor() = default;
    // Takes fd, which may be -1 (nothing held).
    explicit HeldDescriptor(int fd) : m_fd(fd) {}
    HeldDescriptor(HeldDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    HeldDescriptor& operator=(HeldDescriptor&& other) noexcept
    {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    HeldDescriptor(const HeldDescriptor&) = delete;
    HeldDescriptor& operator=(const HeldDescriptor&) = delete;
    ~HeldDescriptor() { close(); }

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Hands the descriptor to an owner that closes it (a stream opened on
    // it, a listing); nothing is held afterwards.
    int release() { return std::exchange(m_fd, -1); }

    // Closes what is held: 0, or the errno of a close that failed (the last
    // write of a file may fail only there). Nothing is held afterwards.
    int close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd = -1;
};

} // namespace kd
