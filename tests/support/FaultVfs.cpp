/*
 * Puts a thin layer between SQLite and its default VFS: file calls are forwarded to the real file,
 * except that writes fail while a process-wide flag is set. Install copies the default VFS,
 * replaces its open call and makes the copy the default. Files opened from then on carry the
 * method table of forwarders below. Connections opened before Install keep their old VFS, so the
 * flag does not reach them.
 */
#include "support/FaultVfs.h"

#include <atomic>
#include <sqlite3.h>

namespace hm::test {

namespace {

// Atomic, so it can be flipped while another thread is writing.
std::atomic<bool> gFull{false};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;

// SQLite sees only a sqlite3_file pointer, so base must stay the first member for the casts to
// hold.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
const sqlite3_io_methods* m(sqlite3_file* f) { return real(f)->pMethods; }

int xClose(sqlite3_file* f) { return m(f)->xClose(real(f)); }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return m(f)->xRead(real(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // Refused before the real file is touched, so no part of the data lands; reads, truncates and
    // syncs still go through.
    return gFull ? SQLITE_FULL : m(f)->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return m(f)->xTruncate(real(f), s); }
int xSync(sqlite3_file* f, int fl) { return m(f)->xSync(real(f), fl); }
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return m(f)->xFileSize(real(f), s); }
int xLock(sqlite3_file* f, int l) { return m(f)->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return m(f)->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return m(f)->xCheckReservedLock(real(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return m(f)->xFileControl(real(f), op, a); }
int xSectorSize(sqlite3_file* f) { return m(f)->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return m(f)->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) { return m(f)->xShmMap(real(f), i, sz, ext, p); }
int xShmLock(sqlite3_file* f, int off, int n, int fl) { return m(f)->xShmLock(real(f), off, n, fl); }
void xShmBarrier(sqlite3_file* f) { m(f)->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return m(f)->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return m(f)->xFetch(real(f), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return m(f)->xUnfetch(real(f), o, p); }

const sqlite3_io_methods gMethods = {3,         xClose,       xRead,       xWrite,     xTruncate,
                                     xSync,     xFileSize,    xLock,       xUnlock,    xCheckReservedLock,
                                     xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                     xShmBarrier, xShmUnmap,  xFetch,      xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* sf = reinterpret_cast<ShimFile*>(f);
    // The real file's storage starts right behind the shim, in the extra bytes that Install adds
    // to szOsFile.
    sf->real = reinterpret_cast<sqlite3_file*>(sf + 1);
    const int rc = gReal->xOpen(gReal, name, sf->real, flags, outFlags);
    // SQLite calls xClose even after a failed open when pMethods is set, so it is set only if the
    // real file has methods to forward to.
    f->pMethods = sf->real->pMethods ? &gMethods : nullptr;
    return rc;
}

}  // namespace

void FaultVfs::Install() {
    // A second pass would find the shim as the default VFS, and xOpen would then call itself.
    if (gReal) return;
    gReal = sqlite3_vfs_find(nullptr);
    gVfs = *gReal;
    gVfs.zName = "hm-fault";
    gVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + gReal->szOsFile;
    gVfs.xOpen = xOpen;
    gVfs.pNext = nullptr;
    sqlite3_vfs_register(&gVfs, 1);
}

void FaultVfs::SetDiskFull(bool full) { gFull = full; }

}  // namespace hm::test
