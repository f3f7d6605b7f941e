/* Preloaded into the game by the kill test: counts the writes to a SQLite write-ahead log and
 * kills the process with SIGKILL right after the HM_KILL_AT_WRITE-th one returns, so a kill can
 * land between any two I/O steps. With HM_WRITE_COUNT_FILE set, the count is written there at
 * exit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long count;
static long killAt = -1;

static int isLog(int fd) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n < 4) return 0;
    target[n] = 0;
    return strcmp(target + n - 4, "-wal") == 0;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t off) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real) {
        real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
        const char* at = getenv("HM_KILL_AT_WRITE");
        if (at) killAt = atol(at);
    }
    const ssize_t r = real(fd, buf, n, off);
    if (isLog(fd) && ++count == killAt) raise(SIGKILL);
    return r;
}

__attribute__((destructor)) static void report(void) {
    const char* file = getenv("HM_WRITE_COUNT_FILE");
    if (!file) return;
    FILE* f = fopen(file, "w");
    if (f) {
        fprintf(f, "%ld\n", count);
        fclose(f);
    }
}
