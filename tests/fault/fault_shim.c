// A fault-injecting LD_PRELOAD library for the crash and I/O-error tests.
//
// It counts the file calls a process makes under one directory and, at the Nth call that can
// fail the chosen way, makes it fail. Set in the environment:
//   SK_FAULT_DIR     the directory (absolute); calls on paths under it, and on the fds they open,
//                    are counted. Unset: the library does nothing.
//   SK_FAULT_MODE    count      count only: every call is written to the report
//                    kill       SIGKILL to the process just before call N
//                    eio        call N fails with EIO, once (a transient fault)
//                    enospc     call N and every later call that needs space fail with ENOSPC
//                               (the disk is full from then on)
//                    short      write N writes half of what it was given (nothing when given one
//                               byte) and says so; the caller has to write the rest
//                    powerloss  just before call N (or at exit when the process makes fewer
//                               calls) the directory is put back as a power cut would leave it,
//                               then the process is killed (see below)
//   SK_FAULT_AT      N, counted from 1 among the calls the mode applies to
//   SK_FAULT_REPORT  a file the library appends to: in count mode one line per call,
//                    "call <i> <op> <path> <modes it applies to>"; in the other modes one line
//                    "inject <mode> <N> <op> <path>" when the fault is made.
//
// Calls counted: open, open64, openat, openat64, creat, creat64 (and their _2 fortified forms),
// mkstemp and mkostemp (glibc opens their file internally), fopen, fopen64, fclose, read, write,
// writev, pread, pwrite (and 64), fsync, fdatasync, rename, renameat, renameat2, link, linkat,
// unlink, unlinkat, remove, close. The stdio calls after fopen are glibc-internal and not seen;
// libstdc++'s file streams read and write through read/write/writev and are.
//
// The power-loss model, the strict POSIX one:
//   - a file's data is durable as it was at its last fsync or fdatasync (on any fd of it); a file
//     made and never synced is empty after the cut;
//   - the directory's names (creates, renames, links, unlinks) are durable as they were at the
//     last fsync of the directory itself; a rename not followed by one is undone by the cut;
//   - what was in the directory when the process started is durable.
// A cut replaces the directory's regular files with its durable names, each holding its file's
// durable data. Only the directory's own entries are modelled, not its subdirectories.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum Mode { M_NONE, M_COUNT, M_KILL, M_EIO, M_ENOSPC, M_SHORT, M_POWERLOSS };
enum { K_KILL = 1, K_EIO = 2, K_ENOSPC = 4, K_SHORT = 8, K_POWERLOSS = 16 };
#define K_ANY (K_KILL | K_EIO | K_POWERLOSS)

#define MAX_FDS 4096
#define MAX_FILES 256
#define MAX_BLOB (1 << 20)

struct Blob {
    char* data;
    size_t size;
};

struct Durable { // one durable name of the directory
    char name[NAME_MAX + 1];
    ino_t ino; // 0: its file has no live name any more; its data is kept as it was
    struct Blob data;
};

struct Synced { // the durable data of a live file
    ino_t ino;
    struct Blob data;
};

static struct {
    int mode;
    long at;
    char dir[PATH_MAX];
    size_t dir_len;
    int report_fd;
    long seen[6]; // calls seen per mode (index: K_* bit)
    int enospc_on;
    int injected;
    char* fd_path[MAX_FDS]; // non-null: the fd is one of ours
    struct Durable durable[MAX_FILES];
    int durable_count;
    struct Synced synced[MAX_FILES];
    int synced_count;
} S = {.report_fd = -1};

static pthread_mutex_t lock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

#define REAL(name, type)                                                                                     \
    static type real_##name;                                                                                 \
    if (!real_##name)                                                                                        \
        real_##name = (type)dlsym(RTLD_NEXT, #name);

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
typedef int (*close_fn)(int);
typedef ssize_t (*read_fn)(int, void*, size_t);
typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef ssize_t (*pread_fn)(int, void*, size_t, off_t);
typedef ssize_t (*pwrite_fn)(int, const void*, size_t, off_t);
typedef int (*unlink_fn)(const char*);

// Untouched libc, for the library's own work.
static int sys_open(const char* p, int flags, mode_t m) {
    REAL(open, open_fn);
    return real_open(p, flags, m);
}
static int sys_close(int fd) {
    REAL(close, close_fn);
    return real_close(fd);
}
static ssize_t sys_read(int fd, void* b, size_t n) {
    REAL(read, read_fn);
    return real_read(fd, b, n);
}
static ssize_t sys_write(int fd, const void* b, size_t n) {
    REAL(write, write_fn);
    return real_write(fd, b, n);
}
static int sys_unlink(const char* p) {
    REAL(unlink, unlink_fn);
    return real_unlink(p);
}

static void say(const char* line) {
    if (S.report_fd < 0)
        return;
    size_t n = strlen(line), done = 0;
    while (done < n) {
        ssize_t w = sys_write(S.report_fd, line + done, n - done);
        if (w <= 0)
            break;
        done += (size_t)w;
    }
}

static struct Blob read_blob(const char* path) {
    struct Blob b = {NULL, 0};
    int fd = sys_open(path, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0)
        return b;
    b.data = malloc(MAX_BLOB);
    for (;;) {
        ssize_t n = sys_read(fd, b.data + b.size, MAX_BLOB - b.size);
        if (n <= 0 || b.size + (size_t)n >= MAX_BLOB) {
            if (n > 0)
                b.size += (size_t)n;
            break;
        }
        b.size += (size_t)n;
    }
    sys_close(fd);
    char* fit = realloc(b.data, b.size ? b.size : 1);
    if (fit)
        b.data = fit;
    return b;
}

static struct Blob copy_blob(struct Blob from) {
    struct Blob b = {malloc(from.size ? from.size : 1), from.size};
    if (from.size)
        memcpy(b.data, from.data, from.size);
    return b;
}

static struct Synced* synced_of(ino_t ino) {
    for (int i = 0; i < S.synced_count; ++i)
        if (S.synced[i].ino == ino)
            return &S.synced[i];
    return NULL;
}

static void set_synced(ino_t ino, struct Blob data) {
    struct Synced* s = synced_of(ino);
    if (s) {
        free(s->data.data);
    } else if (S.synced_count < MAX_FILES) {
        s = &S.synced[S.synced_count++];
    } else {
        free(data.data);
        return;
    }
    s->ino = ino;
    s->data = data;
    for (int i = 0; i < S.durable_count; ++i)
        if (S.durable[i].ino == ino) {
            free(S.durable[i].data.data);
            S.durable[i].data = copy_blob(data);
        }
}

// The file `ino` lost its last name: durable names of it keep the data they have, and a new file
// given the same inode number is another file.
static void forget_inode(ino_t ino) {
    for (int i = 0; i < S.durable_count; ++i)
        if (S.durable[i].ino == ino)
            S.durable[i].ino = 0;
    struct Synced* s = synced_of(ino);
    if (s) {
        free(s->data.data);
        *s = S.synced[--S.synced_count];
        memset(&S.synced[S.synced_count], 0, sizeof S.synced[0]);
    }
}

static void join(char* out, const char* dir, const char* name) {
    if (snprintf(out, PATH_MAX, "%s/%s", dir, name) >= PATH_MAX)
        out[0] = 0; // too long to be ours
}

// The directory's names as they are now become its durable names.
static void commit_directory(int first) {
    for (int i = 0; i < S.durable_count; ++i)
        free(S.durable[i].data.data);
    S.durable_count = 0;
    DIR* d = opendir(S.dir);
    if (!d)
        return;
    for (struct dirent* e; (e = readdir(d)) && S.durable_count < MAX_FILES;) {
        char path[PATH_MAX];
        struct stat st;
        join(path, S.dir, e->d_name);
        if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (first)
            set_synced(st.st_ino, read_blob(path));
        struct Durable* u = &S.durable[S.durable_count++];
        snprintf(u->name, sizeof u->name, "%s", e->d_name);
        u->ino = st.st_ino;
        struct Synced* s = synced_of(st.st_ino);
        struct Blob none = {NULL, 0};
        u->data = copy_blob(s ? s->data : none);
    }
    closedir(d);
}

// What a power cut leaves: the durable names with their durable data, nothing else.
static void cut_power(void) {
    DIR* d = opendir(S.dir);
    if (d) {
        for (struct dirent* e; (e = readdir(d));) {
            char path[PATH_MAX];
            struct stat st;
            join(path, S.dir, e->d_name);
            if (lstat(path, &st) == 0 && S_ISREG(st.st_mode))
                sys_unlink(path);
        }
        closedir(d);
    }
    for (int i = 0; i < S.durable_count; ++i) {
        char path[PATH_MAX];
        join(path, S.dir, S.durable[i].name);
        int fd = sys_open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        size_t done = 0;
        while (done < S.durable[i].data.size) {
            ssize_t w = sys_write(fd, S.durable[i].data.data + done, S.durable[i].data.size - done);
            if (w <= 0)
                break;
            done += (size_t)w;
        }
        sys_close(fd);
    }
}

static const char* mode_name(int m) {
    static const char* names[] = {"none", "count", "kill", "eio", "enospc", "short", "powerloss"};
    return names[m];
}

// Only the process started with the settings is under test: what it runs or forks is not.
static void forked(void) {
    S.mode = M_NONE;
    S.report_fd = -1;
}

__attribute__((constructor)) static void start(void) {
    const char* dir = getenv("SK_FAULT_DIR");
    const char* mode = getenv("SK_FAULT_MODE");
    if (!dir || !*dir || !mode)
        return;
    pthread_atfork(NULL, NULL, forked);
    if (!realpath(dir, S.dir))
        snprintf(S.dir, sizeof S.dir, "%s", dir);
    S.dir_len = strlen(S.dir);
    for (int m = M_COUNT; m <= M_POWERLOSS; ++m)
        if (strcmp(mode, mode_name(m)) == 0)
            S.mode = m;
    const char* at = getenv("SK_FAULT_AT");
    S.at = at ? atol(at) : 0;
    const char* report = getenv("SK_FAULT_REPORT");
    if (report && *report)
        S.report_fd = sys_open(report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (S.mode == M_POWERLOSS)
        commit_directory(1);
    unsetenv("SK_FAULT_MODE");
}

static void inject_line(const char* op, const char* path) {
    char line[PATH_MAX + 128];
    snprintf(line, sizeof line, "inject %s %ld %s %s\n", mode_name(S.mode), S.at, op, path);
    say(line);
}

__attribute__((destructor)) static void finish(void) {
    // A cut after the last call: whatever was not made durable goes.
    if (S.mode == M_POWERLOSS && !S.injected) {
        pthread_mutex_lock(&lock);
        S.injected = 1;
        inject_line("exit", "-");
        cut_power();
        pthread_mutex_unlock(&lock);
    }
}

static int under_dir(const char* abs) {
    return S.dir_len && strncmp(abs, S.dir, S.dir_len) == 0 && (abs[S.dir_len] == 0 || abs[S.dir_len] == '/');
}

// The absolute form of a path given to an *at call; false when it is not under the directory.
static int resolve(int dirfd, const char* path, char* out) {
    if (!S.mode || !path)
        return 0;
    if (path[0] == '/') {
        snprintf(out, PATH_MAX, "%s", path);
    } else if (dirfd == AT_FDCWD) {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return 0;
        join(out, cwd, path);
    } else if (dirfd >= 0 && dirfd < MAX_FDS && S.fd_path[dirfd]) {
        join(out, S.fd_path[dirfd], path);
    } else {
        return 0;
    }
    // "dir/./x" and "dir//x" are still under it; nothing else is normalised.
    size_t n = strlen(out);
    while (n > 1 && out[n - 1] == '/')
        out[--n] = 0;
    return under_dir(out);
}

static int ours(int fd) {
    return S.mode && fd >= 0 && fd < MAX_FDS && S.fd_path[fd];
}

static void track(int fd, const char* path) {
    if (fd < 0 || fd >= MAX_FDS)
        return;
    free(S.fd_path[fd]);
    S.fd_path[fd] = strdup(path);
}

static void untrack(int fd) {
    if (fd < 0 || fd >= MAX_FDS)
        return;
    free(S.fd_path[fd]);
    S.fd_path[fd] = NULL;
}

static int bit_index(int k) {
    return k == K_KILL ? 1 : k == K_EIO ? 2 : k == K_ENOSPC ? 3 : k == K_SHORT ? 4 : 5;
}

static int mode_bit(int m) {
    return m == M_KILL        ? K_KILL
           : m == M_EIO       ? K_EIO
           : m == M_ENOSPC    ? K_ENOSPC
           : m == M_SHORT     ? K_SHORT
           : m == M_POWERLOSS ? K_POWERLOSS
                              : 0;
}

enum Action { GO, FAIL, SHORT };

// One call under the directory: counts it and says what to do with it. Holds the lock on return;
// the caller releases it with done().
static enum Action step(const char* op, const char* path, int kinds, int* err) {
    pthread_mutex_lock(&lock);
    if (S.mode == M_COUNT) {
        char line[PATH_MAX + 128];
        long n = ++S.seen[0];
        snprintf(line, sizeof line, "call %ld %s %s %s%s%s%s%s\n", n, op, path, kinds & K_KILL ? "kill," : "",
                 kinds & K_EIO ? "eio," : "", kinds & K_ENOSPC ? "enospc," : "",
                 kinds & K_SHORT ? "short," : "", kinds & K_POWERLOSS ? "powerloss," : "");
        say(line);
        return GO;
    }
    int bit = mode_bit(S.mode);
    if (!(kinds & bit))
        return GO;
    if (S.mode == M_ENOSPC && S.enospc_on) {
        *err = ENOSPC;
        return FAIL;
    }
    long n = ++S.seen[bit_index(bit)];
    if (S.injected || n != S.at)
        return GO;
    S.injected = 1;
    inject_line(op, path);
    switch (S.mode) {
    case M_KILL:
        kill(getpid(), SIGKILL);
        for (;;)
            pause();
    case M_POWERLOSS:
        cut_power();
        kill(getpid(), SIGKILL);
        for (;;)
            pause();
    case M_EIO:
        *err = EIO;
        return FAIL;
    case M_ENOSPC:
        S.enospc_on = 1;
        *err = ENOSPC;
        return FAIL;
    case M_SHORT:
        return SHORT;
    }
    return GO;
}

static void done(void) {
    pthread_mutex_unlock(&lock);
}

static int open_kinds(int flags) {
    return K_ANY | ((flags & (O_CREAT | O_TMPFILE)) ? K_ENOSPC : 0);
}

static int after_open(int fd, const char* path) {
    if (fd >= 0)
        track(fd, path);
    return fd;
}

static int do_openat(const char* op, int dirfd, const char* path, int flags, mode_t m) {
    REAL(openat, openat_fn);
    char abs[PATH_MAX];
    if (!resolve(dirfd, path, abs))
        return real_openat(dirfd, path, flags, m);
    int err = 0;
    int fd;
    if (step(op, abs, open_kinds(flags), &err) == FAIL) {
        errno = err;
        fd = -1;
    } else {
        fd = after_open(real_openat(dirfd, path, flags, m), abs);
    }
    done();
    return fd;
}

#define MODE_ARG(flags)                                                                                      \
    mode_t m = 0;                                                                                            \
    if ((flags) & (O_CREAT | O_TMPFILE)) {                                                                   \
        va_list ap;                                                                                          \
        va_start(ap, flags);                                                                                 \
        m = (mode_t)va_arg(ap, int);                                                                         \
        va_end(ap);                                                                                          \
    }

int open(const char* path, int flags, ...) {
    MODE_ARG(flags);
    return do_openat("open", AT_FDCWD, path, flags, m);
}
int open64(const char* path, int flags, ...) {
    MODE_ARG(flags);
    return do_openat("open", AT_FDCWD, path, flags | O_LARGEFILE, m);
}
int openat(int dirfd, const char* path, int flags, ...) {
    MODE_ARG(flags);
    return do_openat("openat", dirfd, path, flags, m);
}
int openat64(int dirfd, const char* path, int flags, ...) {
    MODE_ARG(flags);
    return do_openat("openat", dirfd, path, flags | O_LARGEFILE, m);
}
int __open_2(const char* path, int flags) {
    return do_openat("open", AT_FDCWD, path, flags, 0);
}
int __open64_2(const char* path, int flags) {
    return do_openat("open", AT_FDCWD, path, flags | O_LARGEFILE, 0);
}
int __openat_2(int dirfd, const char* path, int flags) {
    return do_openat("openat", dirfd, path, flags, 0);
}
int __openat64_2(int dirfd, const char* path, int flags) {
    return do_openat("openat", dirfd, path, flags | O_LARGEFILE, 0);
}
int creat(const char* path, mode_t m) {
    return do_openat("creat", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, m);
}
int creat64(const char* path, mode_t m) {
    return do_openat("creat", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_LARGEFILE, m);
}

typedef int (*mkostemp_fn)(char*, int);
static int do_mkostemp(const char* op, char* tmpl, int flags) {
    REAL(mkostemp, mkostemp_fn);
    char abs[PATH_MAX];
    if (!resolve(AT_FDCWD, tmpl, abs))
        return real_mkostemp(tmpl, flags);
    int err = 0;
    int fd;
    if (step(op, abs, K_ANY | K_ENOSPC, &err) == FAIL) {
        errno = err;
        fd = -1;
    } else {
        fd = real_mkostemp(tmpl, flags);
        if (fd >= 0 && resolve(AT_FDCWD, tmpl, abs)) // the name it made
            track(fd, abs);
    }
    done();
    return fd;
}
int mkstemp(char* tmpl) {
    return do_mkostemp("mkstemp", tmpl, 0);
}
int mkstemp64(char* tmpl) {
    return do_mkostemp("mkstemp", tmpl, O_LARGEFILE);
}
int mkostemp(char* tmpl, int flags) {
    return do_mkostemp("mkostemp", tmpl, flags);
}
int mkostemp64(char* tmpl, int flags) {
    return do_mkostemp("mkostemp", tmpl, flags | O_LARGEFILE);
}

typedef FILE* (*fopen_fn)(const char*, const char*);
static FILE* do_fopen(const char* op, fopen_fn real, const char* path, const char* how) {
    char abs[PATH_MAX];
    if (!resolve(AT_FDCWD, path, abs))
        return real(path, how);
    int err = 0;
    FILE* f = NULL;
    int writes = how && (strchr(how, 'w') || strchr(how, 'a') || strchr(how, '+'));
    if (step(op, abs, K_ANY | (writes ? K_ENOSPC : 0), &err) == FAIL) {
        errno = err;
    } else if ((f = real(path, how)) != NULL) {
        track(fileno(f), abs);
    }
    done();
    return f;
}
FILE* fopen(const char* path, const char* how) {
    REAL(fopen, fopen_fn);
    return do_fopen("fopen", real_fopen, path, how);
}
FILE* fopen64(const char* path, const char* how) {
    REAL(fopen64, fopen_fn);
    return do_fopen("fopen", real_fopen64, path, how);
}

typedef int (*fclose_fn)(FILE*);
int fclose(FILE* f) {
    REAL(fclose, fclose_fn);
    int fd = f ? fileno(f) : -1;
    if (!ours(fd))
        return real_fclose(f);
    int err = 0;
    enum Action a = step("fclose", S.fd_path[fd], K_ANY, &err);
    untrack(fd);
    int r = real_fclose(f); // the stream goes whatever it says
    if (a == FAIL) {
        errno = err;
        r = EOF;
    }
    done();
    return r;
}

int close(int fd) {
    REAL(close, close_fn);
    if (!ours(fd))
        return real_close(fd);
    int err = 0;
    enum Action a = step("close", S.fd_path[fd], K_ANY, &err);
    untrack(fd);
    int r = real_close(fd); // Linux frees the fd even when close fails
    if (a == FAIL) {
        errno = err;
        r = -1;
    }
    done();
    return r;
}

ssize_t read(int fd, void* buf, size_t n) {
    REAL(read, read_fn);
    if (!ours(fd))
        return real_read(fd, buf, n);
    int err = 0;
    ssize_t r;
    if (step("read", S.fd_path[fd], K_ANY, &err) == FAIL) {
        errno = err;
        r = -1;
    } else {
        r = real_read(fd, buf, n);
    }
    done();
    return r;
}

ssize_t pread(int fd, void* buf, size_t n, off_t at) {
    REAL(pread, pread_fn);
    if (!ours(fd))
        return real_pread(fd, buf, n, at);
    int err = 0;
    ssize_t r;
    if (step("pread", S.fd_path[fd], K_ANY, &err) == FAIL) {
        errno = err;
        r = -1;
    } else {
        r = real_pread(fd, buf, n, at);
    }
    done();
    return r;
}
ssize_t pread64(int fd, void* buf, size_t n, off_t at) {
    return pread(fd, buf, n, at);
}

static size_t shortened(size_t n) {
    return n / 2; // a one-byte write writes nothing
}

ssize_t write(int fd, const void* buf, size_t n) {
    REAL(write, write_fn);
    if (!ours(fd))
        return real_write(fd, buf, n);
    int err = 0;
    ssize_t r;
    enum Action a = step("write", S.fd_path[fd], K_ANY | K_ENOSPC | K_SHORT, &err);
    if (a == FAIL) {
        errno = err;
        r = -1;
    } else {
        const size_t len = a == SHORT ? shortened(n) : n;
        r = len ? real_write(fd, buf, len) : 0;
    }
    done();
    return r;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    REAL(pwrite, pwrite_fn);
    if (!ours(fd))
        return real_pwrite(fd, buf, n, at);
    int err = 0;
    ssize_t r;
    enum Action a = step("pwrite", S.fd_path[fd], K_ANY | K_ENOSPC | K_SHORT, &err);
    if (a == FAIL) {
        errno = err;
        r = -1;
    } else {
        const size_t len = a == SHORT ? shortened(n) : n;
        r = len ? real_pwrite(fd, buf, len, at) : 0;
    }
    done();
    return r;
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
    return pwrite(fd, buf, n, at);
}

typedef ssize_t (*writev_fn)(int, const struct iovec*, int);
ssize_t writev(int fd, const struct iovec* iov, int count) {
    REAL(writev, writev_fn);
    if (!ours(fd))
        return real_writev(fd, iov, count);
    int err = 0;
    ssize_t r;
    if (step("writev", S.fd_path[fd], K_ANY | K_ENOSPC, &err) == FAIL) {
        errno = err;
        r = -1;
    } else {
        r = real_writev(fd, iov, count);
    }
    done();
    return r;
}

typedef int (*fsync_fn)(int);
static int do_sync(const char* op, fsync_fn real, int fd) {
    if (!ours(fd))
        return real(fd);
    int err = 0;
    int r;
    if (step(op, S.fd_path[fd], K_ANY | K_ENOSPC, &err) == FAIL) {
        errno = err;
        r = -1;
    } else if ((r = real(fd)) == 0 && S.mode == M_POWERLOSS) {
        struct stat st;
        if (strcmp(S.fd_path[fd], S.dir) == 0) {
            commit_directory(0);
        } else if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            char proc[64];
            snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd); // the fd may be write-only
            set_synced(st.st_ino, read_blob(proc));
        }
    }
    done();
    return r;
}
int fsync(int fd) {
    REAL(fsync, fsync_fn);
    return do_sync("fsync", real_fsync, fd);
}
int fdatasync(int fd) {
    REAL(fdatasync, fsync_fn);
    return do_sync("fdatasync", real_fdatasync, fd);
}

// The file a name held loses that name: remembered before the call, forgotten after it.
static ino_t last_link(const char* abs) {
    struct stat st;
    if (S.mode == M_POWERLOSS && lstat(abs, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
        return st.st_ino;
    return 0;
}

typedef int (*renameat2_fn)(int, const char*, int, const char*, unsigned);
typedef int (*renameat_fn)(int, const char*, int, const char*);
typedef int (*rename_fn)(const char*, const char*);

static int do_rename(const char* op, int fd1, const char* from, int fd2, const char* to, unsigned flags,
                     int (*call)(int, const char*, int, const char*, unsigned)) {
    char a[PATH_MAX], b[PATH_MAX];
    const int in_a = resolve(fd1, from, a), in_b = resolve(fd2, to, b);
    if (!in_a && !in_b)
        return call(fd1, from, fd2, to, flags);
    int err = 0;
    int r;
    if (step(op, in_b ? b : a, K_ANY | K_ENOSPC, &err) == FAIL) {
        errno = err;
        r = -1;
    } else {
        const ino_t replaced = in_b ? last_link(b) : 0;
        if ((r = call(fd1, from, fd2, to, flags)) == 0 && replaced)
            forget_inode(replaced);
    }
    done();
    return r;
}
static int call_rename(int fd1, const char* from, int fd2, const char* to, unsigned flags) {
    (void)fd1, (void)fd2, (void)flags;
    REAL(rename, rename_fn);
    return real_rename(from, to);
}
static int call_renameat(int fd1, const char* from, int fd2, const char* to, unsigned flags) {
    (void)flags;
    REAL(renameat, renameat_fn);
    return real_renameat(fd1, from, fd2, to);
}
static int call_renameat2(int fd1, const char* from, int fd2, const char* to, unsigned flags) {
    REAL(renameat2, renameat2_fn);
    return real_renameat2(fd1, from, fd2, to, flags);
}
int rename(const char* from, const char* to) {
    return do_rename("rename", AT_FDCWD, from, AT_FDCWD, to, 0, call_rename);
}
int renameat(int fd1, const char* from, int fd2, const char* to) {
    return do_rename("renameat", fd1, from, fd2, to, 0, call_renameat);
}
int renameat2(int fd1, const char* from, int fd2, const char* to, unsigned flags) {
    return do_rename("renameat2", fd1, from, fd2, to, flags, call_renameat2);
}

typedef int (*linkat_fn)(int, const char*, int, const char*, int);
static int do_link(const char* op, int fd1, const char* from, int fd2, const char* to, int flags) {
    REAL(linkat, linkat_fn);
    char a[PATH_MAX], b[PATH_MAX];
    const int in_a = resolve(fd1, from, a), in_b = resolve(fd2, to, b);
    if (!in_a && !in_b)
        return real_linkat(fd1, from, fd2, to, flags);
    int err = 0;
    int r;
    if (step(op, in_b ? b : a, K_ANY | K_ENOSPC, &err) == FAIL) {
        errno = err;
        r = -1;
    } else {
        r = real_linkat(fd1, from, fd2, to, flags);
    }
    done();
    return r;
}
int link(const char* from, const char* to) {
    return do_link("link", AT_FDCWD, from, AT_FDCWD, to, 0);
}
int linkat(int fd1, const char* from, int fd2, const char* to, int flags) {
    return do_link("linkat", fd1, from, fd2, to, flags);
}

typedef int (*unlinkat_fn)(int, const char*, int);
typedef int (*remove_fn)(const char*);
static int do_unlink(const char* op, int dirfd, const char* path, int flags, int is_remove) {
    REAL(unlinkat, unlinkat_fn);
    REAL(remove, remove_fn);
    char abs[PATH_MAX];
    if (!resolve(dirfd, path, abs))
        return is_remove ? real_remove(path) : real_unlinkat(dirfd, path, flags);
    int err = 0;
    int r;
    if (step(op, abs, K_ANY, &err) == FAIL) {
        errno = err;
        r = -1;
    } else {
        const ino_t gone = last_link(abs);
        r = is_remove ? real_remove(path) : real_unlinkat(dirfd, path, flags);
        if (r == 0 && gone)
            forget_inode(gone);
    }
    done();
    return r;
}
int unlink(const char* path) {
    return do_unlink("unlink", AT_FDCWD, path, 0, 0);
}
int unlinkat(int dirfd, const char* path, int flags) {
    return do_unlink("unlinkat", dirfd, path, flags, 0);
}
int remove(const char* path) {
    return do_unlink("remove", AT_FDCWD, path, 0, 1);
}
