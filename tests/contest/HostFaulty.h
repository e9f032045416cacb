// The test twin of contest/HostLinux.cpp: every call does what the Linux
// host's does, but the one a test chooses fails, and the open-file limit can
// be one of the test's own, so that grade-contest's failure paths run
// in-process without root or a crippled machine.
#pragma once

#include <sys/resource.h>

namespace contest::host_faults {

// The calls that can be made to fail.
enum class Call {
    Pipe,
    SetNonBlocking,
    FileActionsInit,
    FileActionsAddChdir,
    FileActionsAddOpen,
    FileActionsAddDup2,
    SpawnAttrInit,
    SpawnAttrSetSigMask,
    SpawnAttrSetSigDefault,
    SpawnAttrSetPgroup,
    SpawnAttrSetFlags,
    Spawn,
    BecomeSubreaper,
    SigAction,
    GetFileLimit,
    SetFileLimit,
};
constexpr int Calls = 16;

// The nth call of the kind from now on (1: the next) fails with error.
void Fail(Call call, int nth, int error);
// Every call succeeds again, and the open-file limit is the process's.
void Clear();
// GetFileLimit answers limit, and SetFileLimit changes it, not the
// process's, until Clear().
void FakeFileLimit(const rlimit &limit);
rlimit FakedFileLimit();

}  // namespace contest::host_faults
