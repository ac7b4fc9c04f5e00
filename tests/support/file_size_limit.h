// A file-size limit for the process while it lives, standing for a full disk: writes past
// it fail with EFBIG (the signal the system would send for them is ignored meanwhile).
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace vqtest {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(uint64_t bytes) : fPrevious(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &fSaved);
        struct rlimit small = fSaved;
        small.rlim_cur = bytes;
        fSet = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &fSaved);
        std::signal(SIGXFSZ, fPrevious);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set() const { return fSet; }

private:
    struct rlimit fSaved
    {
    };
    void (*fPrevious)(int);
    bool fSet = false;
};

} // namespace vqtest
