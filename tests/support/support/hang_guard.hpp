#pragma once
// Ends the test program if the scope takes longer than it may: a read that blocks (on a FIFO no
// one writes, say) must fail the suite, not hang it.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace support {

class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 30) {
        struct sigaction action {};
        action.sa_handler = &expire;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &previous_);
        ::alarm(seconds);
    }
    ~HangGuard() {
        ::alarm(0);
        ::sigaction(SIGALRM, &previous_, nullptr);
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    static void expire(int) {
        static const char message[] = "HangGuard: the guarded scope blocked; ending the test program\n";
        // Standard output too: a test may be capturing standard error when it blocks.
        (void)!::write(STDOUT_FILENO, message, sizeof message - 1);
        (void)!::write(STDERR_FILENO, message, sizeof message - 1);
        ::_exit(124);
    }
    struct sigaction previous_ {};
};

} // namespace support
