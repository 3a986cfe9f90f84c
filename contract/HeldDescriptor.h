#pragma once

// An open file descriptor that is closed when its holder goes: what a run
// holds open so that the file's identity cannot be given to another file, or
// a descriptor on its way to the stream that will own it.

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
    // it); nothing is held afterwards.
    int release() { return std::exchange(m_fd, -1); }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
};

} // namespace kd
