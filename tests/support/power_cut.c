// A power cut for one process, loaded with LD_PRELOAD.
//
// A killed process keeps every write it made: the kernel's page cache outlives it. A power cut
// does not: only what was synced reaches the disk. This library makes a kill behave like a power
// cut for the files of one settings store (TALON_POWER_CUT_STORE names the store; its "-wal" and
// "-journal" files are covered too): writes, truncations and sizes are held in this process's
// memory, reads see them, and only fsync or fdatasync applies them to the file. Whatever was not
// synced dies with the process.
//
// The store's "-shm" file is left alone: SQLite maps it into memory and rebuilds it from the log
// after a crash, so it never holds data of its own.
//
// The page cache is the emulated disk, so a sync needs no real sync to be durable here: skipping
// it keeps a kill cycle fast.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

enum { kMaxFiles = 8, kMaxFds = 4096 };

typedef struct {
  off_t offset;
  size_t length;  // 0 for a truncation
  off_t newSize;  // the size a truncation sets
  unsigned char* bytes;
} HeldOp;

typedef struct {
  int used;
  dev_t device;
  ino_t inode;
  off_t syncedSize;   // the file's size on disk
  off_t logicalSize;  // its size as this process sees it
  HeldOp* ops;        // unsynced, in the order made
  size_t opCount;
  size_t opCapacity;
} HeldFile;

static pthread_mutex_t gLock = PTHREAD_MUTEX_INITIALIZER;
static HeldFile gFiles[kMaxFiles];
static signed char gFdFile[kMaxFds];  // index into gFiles + 1; 0 for a file not held

#define REAL(name, ret, ...)                                   \
  static ret (*real_##name)(__VA_ARGS__);                      \
  static void resolve_##name(void) {                           \
    if (!real_##name) {                                        \
      real_##name = (ret(*)(__VA_ARGS__))dlsym(RTLD_NEXT, #name); \
      if (!real_##name) fail("cannot find " #name);            \
    }                                                          \
  }

// Stops the process with a line on stderr, written with the system call itself: this library's
// own write() may be what is being set up.
static void fail(const char* what) {
  static const char prefix[] = "power cut: ";
  (void)syscall(SYS_write, 2, prefix, sizeof prefix - 1);
  (void)syscall(SYS_write, 2, what, strlen(what));
  (void)syscall(SYS_write, 2, "\n", 1);
  abort();
}

REAL(open, int, const char*, int, ...)
REAL(open64, int, const char*, int, ...)
REAL(openat, int, int, const char*, int, ...)
REAL(openat64, int, int, const char*, int, ...)
REAL(close, int, int)
REAL(read, ssize_t, int, void*, size_t)
REAL(write, ssize_t, int, const void*, size_t)
REAL(pread, ssize_t, int, void*, size_t, off_t)
REAL(pread64, ssize_t, int, void*, size_t, off_t)
REAL(pwrite, ssize_t, int, const void*, size_t, off_t)
REAL(pwrite64, ssize_t, int, const void*, size_t, off_t)
REAL(ftruncate, int, int, off_t)
REAL(ftruncate64, int, int, off_t)
REAL(fstat, int, int, struct stat*)
REAL(fstat64, int, int, struct stat64*)
REAL(stat, int, const char*, struct stat*)
REAL(stat64, int, const char*, struct stat64*)
REAL(lstat, int, const char*, struct stat*)
REAL(lstat64, int, const char*, struct stat64*)
REAL(fsync, int, int)
REAL(fdatasync, int, int)
REAL(unlink, int, const char*)
REAL(mmap, void*, void*, size_t, int, int, int, off_t)
REAL(mmap64, void*, void*, size_t, int, int, int, off_t)

// True when `path` is the store or its log or journal.
static int isStorePath(const char* path) {
  const char* store = getenv("TALON_POWER_CUT_STORE");
  if (store == NULL || store[0] == '\0' || path == NULL) return 0;
  const size_t length = strlen(store);
  if (strncmp(path, store, length) != 0) return 0;
  const char* suffix = path + length;
  return suffix[0] == '\0' || strcmp(suffix, "-wal") == 0 || strcmp(suffix, "-journal") == 0;
}

// The held file behind `fd`, or null. Callers hold gLock.
static HeldFile* fileOfFd(int fd) {
  if (fd < 0 || fd >= kMaxFds || gFdFile[fd] == 0) return NULL;
  return &gFiles[gFdFile[fd] - 1];
}

static HeldFile* fileOfInode(dev_t device, ino_t inode) {
  for (int i = 0; i < kMaxFiles; ++i) {
    if (gFiles[i].used && gFiles[i].device == device && gFiles[i].inode == inode) return &gFiles[i];
  }
  return NULL;
}

// Starts holding the writes made through `fd`, a newly opened descriptor.
static void holdFd(int fd) {
  resolve_fstat();
  struct stat status;
  if (real_fstat(fd, &status) != 0) fail("cannot look at an opened store file");
  if (fd >= kMaxFds) fail("descriptor number too high");
  pthread_mutex_lock(&gLock);
  HeldFile* file = fileOfInode(status.st_dev, status.st_ino);
  for (int i = 0; file == NULL && i < kMaxFiles; ++i) {
    if (!gFiles[i].used) {
      file = &gFiles[i];
      memset(file, 0, sizeof *file);
      file->used = 1;
      file->device = status.st_dev;
      file->inode = status.st_ino;
      file->syncedSize = status.st_size;
      file->logicalSize = status.st_size;
    }
  }
  if (file == NULL) fail("too many store files");
  gFdFile[fd] = (signed char)(file - gFiles + 1);
  pthread_mutex_unlock(&gLock);
}

static void forgetOps(HeldFile* file) {
  for (size_t i = 0; i < file->opCount; ++i) free(file->ops[i].bytes);
  file->opCount = 0;
}

static void appendOp(HeldFile* file, HeldOp op) {
  if (file->opCount == file->opCapacity) {
    const size_t capacity = file->opCapacity == 0 ? 16 : file->opCapacity * 2;
    HeldOp* ops = realloc(file->ops, capacity * sizeof *ops);
    if (ops == NULL) fail("out of memory");
    file->ops = ops;
    file->opCapacity = capacity;
  }
  file->ops[file->opCount++] = op;
}

static ssize_t heldWrite(HeldFile* file, const void* bytes, size_t length, off_t offset) {
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  HeldOp op = {offset, length, 0, NULL};
  if (length > 0) {
    op.bytes = malloc(length);
    if (op.bytes == NULL) fail("out of memory");
    memcpy(op.bytes, bytes, length);
  }
  appendOp(file, op);
  if (offset + (off_t)length > file->logicalSize) file->logicalSize = offset + (off_t)length;
  return (ssize_t)length;
}

static int heldTruncate(HeldFile* file, off_t size) {
  if (size < 0) {
    errno = EINVAL;
    return -1;
  }
  HeldOp op = {0, 0, size, NULL};
  appendOp(file, op);
  file->logicalSize = size;
  return 0;
}

// Reads what this process sees: the file on disk with the held operations laid over it in order.
// Every byte at or past the running size is zero, so a write or truncation that grows the file
// leaves zeros in any gap, as the file system would.
static ssize_t heldRead(int fd, HeldFile* file, void* buffer, size_t length, off_t offset) {
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  if (offset >= file->logicalSize) return 0;
  if ((off_t)length > file->logicalSize - offset) length = (size_t)(file->logicalSize - offset);
  unsigned char* out = buffer;
  memset(out, 0, length);
  size_t got = 0;
  while (offset + (off_t)got < file->syncedSize && got < length) {
    resolve_pread64();
    const ssize_t n = real_pread64(fd, out + got, length - got, offset + (off_t)got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += (size_t)n;
  }
  const off_t end = offset + (off_t)length;
  for (size_t i = 0; i < file->opCount; ++i) {
    const HeldOp* op = &file->ops[i];
    if (op->length == 0) {
      if (op->newSize < end) {
        const off_t from = op->newSize > offset ? op->newSize : offset;
        memset(out + (from - offset), 0, (size_t)(end - from));
      }
      continue;
    }
    const off_t from = op->offset > offset ? op->offset : offset;
    const off_t to = op->offset + (off_t)op->length < end ? op->offset + (off_t)op->length : end;
    if (from < to) memcpy(out + (from - offset), op->bytes + (from - op->offset), (size_t)(to - from));
  }
  return (ssize_t)length;
}

// Applies the held operations to the file: they are on disk from now on.
static int heldSync(int fd, HeldFile* file) {
  resolve_pwrite64();
  resolve_ftruncate64();
  for (size_t i = 0; i < file->opCount; ++i) {
    const HeldOp* op = &file->ops[i];
    if (op->length == 0) {
      if (real_ftruncate64(fd, op->newSize) != 0) return -1;
      continue;
    }
    size_t done = 0;
    while (done < op->length) {
      const ssize_t n = real_pwrite64(fd, op->bytes + done, op->length - done, op->offset + (off_t)done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      done += (size_t)n;
    }
  }
  forgetOps(file);
  file->syncedSize = file->logicalSize;
  return 0;
}

static int openedAt(int fd, const char* path) {
  if (fd >= 0 && isStorePath(path)) holdFd(fd);
  return fd;
}

static mode_t modeArgument(int flags, va_list arguments) {
  const int takesMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return takesMode ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  resolve_open();
  return openedAt(real_open(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  resolve_open64();
  return openedAt(real_open64(path, flags, mode), path);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  resolve_openat();
  return openedAt(real_openat(folder, path, flags, mode), path);
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  resolve_openat64();
  return openedAt(real_openat64(folder, path, flags, mode), path);
}

// Closing keeps the file's held operations: a closed file's unsynced writes are still only in
// the page cache.
int close(int fd) {
  resolve_close();
  pthread_mutex_lock(&gLock);
  if (fd >= 0 && fd < kMaxFds) gFdFile[fd] = 0;
  pthread_mutex_unlock(&gLock);
  return real_close(fd);
}

// SQLite reads and writes its files at explicit offsets; a store file reached through the file
// position is a use this emulation does not cover, so it stops the process rather than pass
// silently.
static int isHeld(int fd) {
  pthread_mutex_lock(&gLock);
  const int held = fileOfFd(fd) != NULL;
  pthread_mutex_unlock(&gLock);
  return held;
}

ssize_t read(int fd, void* buffer, size_t length) {
  if (isHeld(fd)) fail("read() on a store file");
  resolve_read();
  return real_read(fd, buffer, length);
}

ssize_t write(int fd, const void* bytes, size_t length) {
  if (isHeld(fd)) fail("write() on a store file");
  resolve_write();
  return real_write(fd, bytes, length);
}

#define HELD_OR_REAL(call, real)         \
  pthread_mutex_lock(&gLock);            \
  HeldFile* file = fileOfFd(fd);         \
  if (file != NULL) {                    \
    const __typeof__(call) result = call; \
    pthread_mutex_unlock(&gLock);        \
    return result;                       \
  }                                      \
  pthread_mutex_unlock(&gLock);          \
  return real;

ssize_t pread(int fd, void* buffer, size_t length, off_t offset) {
  resolve_pread();
  HELD_OR_REAL(heldRead(fd, file, buffer, length, offset), real_pread(fd, buffer, length, offset))
}

ssize_t pread64(int fd, void* buffer, size_t length, off_t offset) {
  resolve_pread64();
  HELD_OR_REAL(heldRead(fd, file, buffer, length, offset), real_pread64(fd, buffer, length, offset))
}

ssize_t pwrite(int fd, const void* bytes, size_t length, off_t offset) {
  resolve_pwrite();
  HELD_OR_REAL(heldWrite(file, bytes, length, offset), real_pwrite(fd, bytes, length, offset))
}

ssize_t pwrite64(int fd, const void* bytes, size_t length, off_t offset) {
  resolve_pwrite64();
  HELD_OR_REAL(heldWrite(file, bytes, length, offset), real_pwrite64(fd, bytes, length, offset))
}

int ftruncate(int fd, off_t size) {
  resolve_ftruncate();
  HELD_OR_REAL(heldTruncate(file, size), real_ftruncate(fd, size))
}

int ftruncate64(int fd, off_t size) {
  resolve_ftruncate64();
  HELD_OR_REAL(heldTruncate(file, size), real_ftruncate64(fd, size))
}

int fsync(int fd) {
  resolve_fsync();
  HELD_OR_REAL(heldSync(fd, file), real_fsync(fd))
}

int fdatasync(int fd) {
  resolve_fdatasync();
  HELD_OR_REAL(heldSync(fd, file), real_fdatasync(fd))
}

// The size of a held file is the size this process sees.
static void seeHeldSize(int result, dev_t device, ino_t inode, off_t* size) {
  if (result != 0) return;
  pthread_mutex_lock(&gLock);
  const HeldFile* file = fileOfInode(device, inode);
  if (file != NULL) *size = file->logicalSize;
  pthread_mutex_unlock(&gLock);
}

int fstat(int fd, struct stat* status) {
  resolve_fstat();
  const int result = real_fstat(fd, status);
  seeHeldSize(result, status->st_dev, status->st_ino, &status->st_size);
  return result;
}

int fstat64(int fd, struct stat64* status) {
  resolve_fstat64();
  const int result = real_fstat64(fd, status);
  seeHeldSize(result, status->st_dev, status->st_ino, &status->st_size);
  return result;
}

int stat(const char* path, struct stat* status) {
  resolve_stat();
  const int result = real_stat(path, status);
  seeHeldSize(result, status->st_dev, status->st_ino, &status->st_size);
  return result;
}

int stat64(const char* path, struct stat64* status) {
  resolve_stat64();
  const int result = real_stat64(path, status);
  seeHeldSize(result, status->st_dev, status->st_ino, &status->st_size);
  return result;
}

int lstat(const char* path, struct stat* status) {
  resolve_lstat();
  const int result = real_lstat(path, status);
  seeHeldSize(result, status->st_dev, status->st_ino, &status->st_size);
  return result;
}

int lstat64(const char* path, struct stat64* status) {
  resolve_lstat64();
  const int result = real_lstat64(path, status);
  seeHeldSize(result, status->st_dev, status->st_ino, &status->st_size);
  return result;
}

// A deleted file takes its held writes with it.
int unlink(const char* path) {
  resolve_stat();
  resolve_unlink();
  struct stat status;
  const int found = real_stat(path, &status);
  const int result = real_unlink(path);
  if (found == 0 && result == 0) {
    pthread_mutex_lock(&gLock);
    HeldFile* file = fileOfInode(status.st_dev, status.st_ino);
    if (file != NULL) {
      forgetOps(file);
      free(file->ops);
      memset(file, 0, sizeof *file);
      for (int fd = 0; fd < kMaxFds; ++fd) {
        if (gFdFile[fd] == file - gFiles + 1) gFdFile[fd] = 0;
      }
    }
    pthread_mutex_unlock(&gLock);
  }
  return result;
}

// A mapping would see the disk, not the held writes.
void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  if (isHeld(fd)) fail("mmap() of a store file");
  resolve_mmap();
  return real_mmap(address, length, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  if (isHeld(fd)) fail("mmap() of a store file");
  resolve_mmap64();
  return real_mmap64(address, length, protection, flags, fd, offset);
}
