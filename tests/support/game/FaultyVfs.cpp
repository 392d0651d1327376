/*
 * Puts a layer between SQLite and its default VFS that can refuse writes and syncs on demand.
 * Creating a FaultyVfs registers the shim as the default, so databases opened afterwards go
 * through vfsOpen, which wraps each real file in a File. Reads, locks and the rest are passed
 * straight on; only fileWrite and fileSync consult the fault state. That state is global, because
 * SQLite's callbacks receive no FaultyVfs object, and so only one may exist at a time.
 */
#include "support/game/FaultyVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// One mode holds at a time, so choosing a fault replaces the one before. Full refuses each write,
// FullAfter refuses once the room runs out, Syncs refuses syncs only, and NextWrite refuses a
// single write.
enum class Mode { None, Full, FullAfter, Syncs, NextWrite };

struct Faults {
    Mode mode = Mode::None;
    std::int64_t room = 0; // FullAfter: bytes that still fit
    // The two counters keep adding up across mode changes; they return to zero when a FaultyVfs is
    // created or destroyed.
    int refusedWrites = 0;
    int refusedSyncs = 0;
};

Faults faults;
// Also marks whether a FaultyVfs is alive: null means there is none.
sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;

// Our file: the methods below, then the real VFS's file right after it.
struct File {
    // Has to stay the first member, because SQLite passes a sqlite3_file pointer that is cast back
    // to File.
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* inner(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->inner;
}

// The write's fate: SQLITE_OK to let it through.
int writeFault(int amount) {
    switch (faults.mode) {
    case Mode::Full:
        return SQLITE_FULL;
    case Mode::FullAfter:
        if (faults.room >= amount) {
            faults.room -= amount;
            return SQLITE_OK;
        }
        // Once a write does not fit, the disk stays full. With room for 100 bytes, a write of 60
        // leaves 40, a second write of 60 is refused, and a later write of 10 is refused too,
        // although it would have fitted.
        faults.mode = Mode::Full;
        return SQLITE_FULL;
    case Mode::NextWrite:
        // Cleared before returning, so the write after this one goes through.
        faults.mode = Mode::None;
        return SQLITE_IOERR_WRITE;
    case Mode::None:
    case Mode::Syncs:
        break;
    }
    return SQLITE_OK;
}

int fileClose(sqlite3_file* file) {
    sqlite3_file* f = inner(file);
    int result = f->pMethods ? f->pMethods->xClose(f) : SQLITE_OK;
    file->pMethods = nullptr;
    return result;
}
int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xRead(f, buffer, amount, offset);
}
int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    // SQLITE_OK is 0, so the branch is taken for faults only. A refused write never reaches the
    // real file, not even in part.
    if (int fault = writeFault(amount)) {
        ++faults.refusedWrites;
        return fault;
    }
    sqlite3_file* f = inner(file);
    return f->pMethods->xWrite(f, buffer, amount, offset);
}
// Truncation is passed on in every mode, so a full disk can still be made smaller.
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xTruncate(f, size);
}
int fileSync(sqlite3_file* file, int flags) {
    // The full-disk modes do not touch syncs; only Syncs mode refuses them.
    if (faults.mode == Mode::Syncs) {
        ++faults.refusedSyncs;
        return SQLITE_IOERR_FSYNC;
    }
    sqlite3_file* f = inner(file);
    return f->pMethods->xSync(f, flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xFileSize(f, size);
}
int fileLock(sqlite3_file* file, int level) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xLock(f, level);
}
int fileUnlock(sqlite3_file* file, int level) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xUnlock(f, level);
}
int fileCheckReservedLock(sqlite3_file* file, int* out) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xCheckReservedLock(f, out);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xFileControl(f, op, arg);
}
int fileSectorSize(sqlite3_file* file) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xSectorSize(f);
}
int fileDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xDeviceCharacteristics(f);
}
int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xShmMap(f, region, size, extend, out);
}
int fileShmLock(sqlite3_file* file, int offset, int n, int flags) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xShmLock(f, offset, n, flags);
}
void fileShmBarrier(sqlite3_file* file) {
    sqlite3_file* f = inner(file);
    f->pMethods->xShmBarrier(f);
}
int fileShmUnmap(sqlite3_file* file, int deleteFlag) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xShmUnmap(f, deleteFlag);
}
int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xFetch(f, offset, amount, out);
}
int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    sqlite3_file* f = inner(file);
    return f->pMethods->xUnfetch(f, offset, page);
}

// The leading 3 is the interface version, which brings in the shared-memory and fetch entries. The
// list is positional, so its order must follow SQLite's struct.
const sqlite3_io_methods kMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<File*>(file);
    // SQLite allocates szOsFile bytes for each file, and the constructor made that large enough
    // for both parts. The real file starts where ours ends.
    ours->inner = reinterpret_cast<sqlite3_file*>(ours + 1);
    int result = real->xOpen(real, name, ours->inner, flags, outFlags);
    // The real file's methods must match ours (version 3) for every call to go through.
    const sqlite3_io_methods* innerMethods = ours->inner->pMethods;
    if (innerMethods && innerMethods->iVersion < kMethods.iVersion) {
        // The real file is already open here and SQLite will not close it, since it sees null
        // methods below.
        innerMethods->xClose(ours->inner);
        ours->base.pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    // SQLite calls xClose whenever the methods are set, even after a failed open. Copying the real
    // file's null or non-null state keeps that rule.
    ours->base.pMethods = innerMethods ? &kMethods : nullptr;
    return result;
}
// The forwards pass `real` and not the shim they were called with, because a VFS method expects
// its own struct as the first argument.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return real->xDelete(real, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real->xFullPathname(real, name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void vfsDlError(sqlite3_vfs*, int size, char* out) {
    real->xDlError(real, size, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return real->xDlSym(real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) {
    real->xDlClose(real, handle);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return real->xRandomness(real, size, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds) {
    return real->xSleep(real, microseconds);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}
// This entry exists from VFS version 2 on, which is why the constructor demands at least that.
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

} // namespace

FaultyVfs::FaultyVfs() {
    if (real != nullptr) {
        throw std::logic_error("FaultyVfs: one at a time");
    }
    // Makes sure the built-in VFS is registered before it is looked up.
    sqlite3_initialize();
    real = sqlite3_vfs_find(nullptr);
    if (real == nullptr || real->iVersion < 2) {
        throw std::runtime_error("FaultyVfs: no default VFS to wrap");
    }
    faults = Faults();
    std::memset(&shim, 0, sizeof shim);
    // Version 3 would add the system-call entries, which the shim does not provide.
    shim.iVersion = 2;
    // Our header plus the real VFS's own size: with a header of 16 bytes and a real file of 120,
    // SQLite allocates 136.
    shim.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    shim.mxPathname = real->mxPathname;
    shim.zName = "vantor-faulty";
    shim.xOpen = vfsOpen;
    shim.xDelete = vfsDelete;
    shim.xAccess = vfsAccess;
    shim.xFullPathname = vfsFullPathname;
    shim.xDlOpen = vfsDlOpen;
    shim.xDlError = vfsDlError;
    shim.xDlSym = vfsDlSym;
    shim.xDlClose = vfsDlClose;
    shim.xRandomness = vfsRandomness;
    shim.xSleep = vfsSleep;
    shim.xCurrentTime = vfsCurrentTime;
    shim.xGetLastError = vfsGetLastError;
    shim.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // The 1 makes the shim the default. Connections that are already open stay on the VFS they
    // were opened with.
    sqlite3_vfs_register(&shim, 1);
}

// Databases opened through the shim must be closed first: its VFS calls go through `real`, which
// becomes null here.
FaultyVfs::~FaultyVfs() {
    sqlite3_vfs_unregister(&shim);
    sqlite3_vfs_register(real, 1);
    real = nullptr;
    faults = Faults();
}

void FaultyVfs::fillDisk() {
    faults.mode = Mode::Full;
}
// Counts the size of each write from this call on, whatever its offset, so overwriting old pages
// uses up room just as appending does.
void FaultyVfs::fillAfter(std::int64_t bytes) {
    faults.mode = Mode::FullAfter;
    faults.room = bytes;
}
void FaultyVfs::failSyncs() {
    faults.mode = Mode::Syncs;
}
void FaultyVfs::failNextWrite() {
    faults.mode = Mode::NextWrite;
}
// Ends the fault but leaves the counters, so a test can still read them after recovery.
void FaultyVfs::free() {
    faults.mode = Mode::None;
}
int FaultyVfs::refusedWrites() const {
    return faults.refusedWrites;
}
int FaultyVfs::refusedSyncs() const {
    return faults.refusedSyncs;
}

} // namespace testsupport
