// Caps the size of the files this process writes while it lives, as a full disk would: a write
// past the cap fails with EFBIG (SIGXFSZ is ignored meanwhile), so a save can be made to fail
// half-way through. The previous limit and signal disposition come back on destruction.
#pragma once
#include <sys/resource.h>

#include <csignal>

namespace gdtest {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_saved;
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedSignal)(int) = SIG_DFL;
};

}  // namespace gdtest
