// The calling thread without the capabilities that let root read and write any file, while
// it lives: a file's mode then holds for the test as it does for a person.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vqtest {

class PersonsRights
{
public:
    PersonsRights()
    {
        fHeader.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &fHeader, fSaved) != 0)
            return;
        __user_cap_data_struct dropped[2] = {fSaved[0], fSaved[1]};
        // Only the effective set: the permitted one keeps them, for the destructor.
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        fDropped = syscall(SYS_capset, &fHeader, dropped) == 0;
    }
    ~PersonsRights()
    {
        if (fDropped)
            syscall(SYS_capset, &fHeader, fSaved);
    }
    PersonsRights(const PersonsRights&) = delete;
    PersonsRights& operator=(const PersonsRights&) = delete;

private:
    __user_cap_header_struct fHeader{};
    __user_cap_data_struct fSaved[2]{};
    bool fDropped = false;
};

} // namespace vqtest
