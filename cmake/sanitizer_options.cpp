// Default options of the address sanitizer for every program of a sanitized build.
//
// The leak checker's record of each thread's dynamic TLS guesses a block's bounds from the
// bytes before it when the block starts 16 bytes into a page. The C library allocates these
// blocks with malloc, so a heap block at that offset gives a bogus range, and the checker
// crashes reading it at exit in a program whose threads touched a TLS variable of a library
// loaded later (the movie player's plugins do). Without the record, the blocks are still
// scanned: the thread's descriptor points to its TLS vector, and the vector to the blocks.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
