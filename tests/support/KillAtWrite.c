/* Preloaded into the game by the kill tests: counts the writes to a SQLite write-ahead log and
 * kills the process with SIGKILL right after the HM_KILL_AT_WRITE-th one returns, so a kill can
 * land between any two I/O steps. With HM_KILL_STEPS=all every step that changes a file of the
 * store counts instead (a write, sync or truncation of any file whose name holds "prefs.db",
 * and a rename or removal of one), for the recovery of a damaged save. With
 * HM_WRITE_COUNT_FILE set, the count is written there at exit. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long count;
static long killAt = -1;
static int allSteps = -1;

static void setup(void) {
    if (allSteps >= 0) return;
    const char* at = getenv("HM_KILL_AT_WRITE");
    if (at) killAt = atol(at);
    const char* steps = getenv("HM_KILL_STEPS");
    allSteps = steps && strcmp(steps, "all") == 0;
}

static int ofStore(const char* path) { return path && strstr(path, "prefs.db") != NULL; }

/* Whether the descriptor is one that counts: a log, or with every step any store file. */
static int counts(int fd) {
    char link[64], target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n < 4) return 0;
    target[n] = 0;
    if (allSteps) return ofStore(target);
    return strcmp(target + n - 4, "-wal") == 0;
}

static void step(void) {
    if (++count == killAt) raise(SIGKILL);
}

#define REAL(name) \
    static __typeof__(&name) real_##name; \
    if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t off) {
    REAL(pwrite64);
    setup();
    const ssize_t r = real_pwrite64(fd, buf, n, off);
    if (counts(fd)) step();
    return r;
}

ssize_t write(int fd, const void* buf, size_t n) {
    REAL(write);
    setup();
    const ssize_t r = real_write(fd, buf, n);
    if (allSteps && fd > 2 && counts(fd)) step();
    return r;
}

int fsync(int fd) {
    REAL(fsync);
    setup();
    const int r = real_fsync(fd);
    if (allSteps && counts(fd)) step();
    return r;
}

int fdatasync(int fd) {
    REAL(fdatasync);
    setup();
    const int r = real_fdatasync(fd);
    if (allSteps && counts(fd)) step();
    return r;
}

int ftruncate64(int fd, off_t len) {
    REAL(ftruncate64);
    setup();
    const int r = real_ftruncate64(fd, len);
    if (allSteps && counts(fd)) step();
    return r;
}

int ftruncate(int fd, off_t len) {
    REAL(ftruncate);
    setup();
    const int r = real_ftruncate(fd, len);
    if (allSteps && counts(fd)) step();
    return r;
}

int rename(const char* from, const char* to) {
    REAL(rename);
    setup();
    const int r = real_rename(from, to);
    if (allSteps && (ofStore(from) || ofStore(to))) step();
    return r;
}

int unlink(const char* path) {
    REAL(unlink);
    setup();
    const int r = real_unlink(path);
    if (allSteps && ofStore(path)) step();
    return r;
}

int remove(const char* path) {
    REAL(remove);
    setup();
    const int r = real_remove(path);
    if (allSteps && ofStore(path)) step();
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
