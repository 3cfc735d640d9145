// Runs a program the way systemd's MemoryDenyWriteExecute= does: no memory
// that is writable and executable at once, nor made executable later.
// usage: deny_write_execute PROGRAM [ARGUMENT...]
#include <sys/prctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// From linux/prctl.h of Linux 6.3, which Debian 12's headers predate.
#ifndef PR_SET_MDWE
#define PR_SET_MDWE 65
#define PR_MDWE_REFUSE_EXEC_GAIN 1UL
#endif

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: deny_write_execute PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    if (prctl(PR_SET_MDWE, PR_MDWE_REFUSE_EXEC_GAIN, 0UL, 0UL, 0UL) != 0) {
        std::fprintf(stderr, "deny_write_execute: PR_SET_MDWE: %s\n", std::strerror(errno));
        return 1;
    }
    execv(argv[1], argv + 1);
    std::fprintf(stderr, "deny_write_execute: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
}
