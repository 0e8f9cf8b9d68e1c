// Linked into every program of a sanitizer build (VELMORA_ASAN, VELMORA_TSAN). The runtimes ask
// for these before main; options given in the environment still override them.

extern "C" {

#if defined(__SANITIZE_ADDRESS__)

// A finding must not look like a program's own exit status: death tests expect 0, 1, 2 or 3.
const char* __asan_default_options() {
    return "exitcode=86:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=0";
}

const char* __ubsan_default_options() { return "exitcode=86:print_stacktrace=1:halt_on_error=1"; }

const char* __lsan_default_options() { return "exitcode=86"; }

// Each line names one allocation site in a library we do not build, and why it is not ours.
const char* __lsan_default_suppressions() {
    return
        // libdbus keeps the buffer of a connection's first read in process-wide state that only
        // dbus_shutdown() frees (SDL's bus and the file dialog's private connection both close and
        // release theirs). Its frames carry no frame pointers, so only the library can be named.
        "leak:libdbus-1.so\n"
        // The validation layer's own records of command buffers and memory form cycles it never
        // breaks. Vulkan objects we fail to destroy are reported by the layer itself, as a message
        // that fails the GPU test.
        "leak:libVkLayer_khronos_validation.so\n";
}

// Drivers and layers (the Vulkan driver, the validation layer, the GL driver behind SDL's window)
// are unloaded when their last user closes them, and the leak check at exit then no longer sees
// their globals: everything those held shows up as leaked, from an unknown module. Keeping every
// library loaded leaves their globals in view and their frames named.
int dlclose(void*) { return 0; }

#endif

#if defined(__SANITIZE_THREAD__)

const char* __tsan_default_options() { return "exitcode=86:halt_on_error=1:second_deadlock_stack=1"; }

const char* __tsan_default_suppressions() {
    return
        // The OS-layer tests poll a message queue's count in emulated memory until the idle thread
        // has delivered a marker; the game thread writes that word with no lock, as the console's
        // memory has none. The poll only decides when the test goes on; what it then checks is
        // read through the tests' locked log.
        "race:ostest::wait_until_game_threads_settle\n"
        // The C library reads the time zone under a lock of its own, which the sanitizer cannot
        // see; texture-pack stream threads reach it when libzip converts an archive's DOS times.
        "race:tzset_internal\n";
}

#endif

} // extern "C"
