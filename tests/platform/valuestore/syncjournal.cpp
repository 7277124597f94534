// Preloaded into a store process by the durability test: records each
// rename and each sync that process asks of the system, one line each, in
// the file named by VDR_SYNC_JOURNAL: "rename <from> <to>", "sync <path>".

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void note(const char* what, const char* first, const char* second) {
    const char* journal = getenv("VDR_SYNC_JOURNAL");
    if (!journal)
        return;
    FILE* file = fopen(journal, "a");
    if (!file)
        return;
    if (second)
        fprintf(file, "%s %s %s\n", what, first, second);
    else
        fprintf(file, "%s %s\n", what, first);
    fclose(file);
}

void noteSync(int fd) {
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return;
    path[length] = '\0';
    note("sync", path, nullptr);
}

} // namespace

// The build hides symbols by default; these must take the place of libc's.
#define INTERPOSED __attribute__((visibility("default")))

extern "C" {

INTERPOSED int fsync(int fd) {
    static int (*real)(int);
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    const int result = real(fd);
    if (result == 0)
        noteSync(fd);
    return result;
}

INTERPOSED int fdatasync(int fd) {
    static int (*real)(int);
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    const int result = real(fd);
    if (result == 0)
        noteSync(fd);
    return result;
}

INTERPOSED int rename(const char* from, const char* to) noexcept {
    static int (*real)(const char*, const char*);
    if (!real)
        real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    const int result = real(from, to);
    if (result == 0)
        note("rename", from, to);
    return result;
}

} // extern "C"
