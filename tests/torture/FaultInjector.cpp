// The saved game's fault injector, loaded into the game with LD_PRELOAD by
// scripts/torture. It counts the game's write, fsync and rename calls on
// files under FAULT_DIR and, at the FAULT_AT-th one, does FAULT_ACTION:
//   kill-before   SIGKILL before the call runs
//   kill-after    SIGKILL right after it ran
//   enospc, eio   fail it, and the FAULT_REPEAT - 1 counted calls after it,
//                 with that error (a full disk, a failing disk)
// FAULT_CALLS narrows the counted calls ("write,fsync,rename" by default).
// FAULT_COUNT_FILE, when set, receives the number of counted calls at exit,
// so that a first run tells how many injection points a start has.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

enum class Action { None, KillBefore, KillAfter, Fail };

struct Config {
    std::string dir;
    long at = 0;
    long repeat = 1;
    Action action = Action::None;
    int error = 0;
    bool writes = true;
    bool syncs = true;
    bool renames = true;
    std::string countFile;
};

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

Config Load() {
    Config config;
    config.dir = Env("FAULT_DIR");
    config.countFile = Env("FAULT_COUNT_FILE");
    config.at = std::atol(Env("FAULT_AT").c_str());
    if (const long repeat = std::atol(Env("FAULT_REPEAT").c_str()); repeat > 0)
        config.repeat = repeat;
    const std::string action = Env("FAULT_ACTION");
    if (action == "kill-before") {
        config.action = Action::KillBefore;
    } else if (action == "kill-after") {
        config.action = Action::KillAfter;
    } else if (action == "enospc" || action == "eio") {
        config.action = Action::Fail;
        config.error = action == "enospc" ? ENOSPC : EIO;
    }
    if (const std::string calls = Env("FAULT_CALLS"); !calls.empty()) {
        config.writes = calls.find("write") != std::string::npos;
        config.syncs = calls.find("fsync") != std::string::npos;
        config.renames = calls.find("rename") != std::string::npos;
    }
    return config;
}

// Never freed: the count is written after static objects are gone.
const Config& Settings() {
    static const Config* config = new Config(Load());
    return *config;
}

std::atomic<long> counted{0};

bool Under(const char* path) {
    const std::string& dir = Settings().dir;
    return !dir.empty() && path && std::strncmp(path, dir.c_str(), dir.size()) == 0;
}

bool FdUnder(int fd) {
    if (Settings().dir.empty() || fd < 0)
        return false;
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return Under(target);
}

[[noreturn]] void Die() {
    kill(getpid(), SIGKILL);
    _exit(137);
}

/// Runs `call` unless this counted call is the one to break.
template <class Result, class Call>
Result Around(bool counts, Call call) {
    if (!counts)
        return call();
    const Config& config = Settings();
    const long n = ++counted;
    if (config.action == Action::None || n < config.at)
        return call();
    switch (config.action) {
        case Action::KillBefore:
            if (n == config.at)
                Die();
            break;
        case Action::KillAfter:
            if (n == config.at) {
                call();
                Die();
            }
            break;
        case Action::Fail:
            if (n < config.at + config.repeat) {
                errno = config.error;
                return -1;
            }
            break;
        case Action::None:
            break;
    }
    return call();
}

template <class Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void WriteCount() {
    const std::string& file = Settings().countFile;
    if (file.empty())
        return;
    if (FILE* out = std::fopen(file.c_str(), "w")) {
        std::fprintf(out, "%ld\n", counted.load());
        std::fclose(out);
    }
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t size) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    return Around<ssize_t>(Settings().writes && FdUnder(fd),
                           [&] { return real(fd, buffer, size); });
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return Around<ssize_t>(Settings().writes && FdUnder(fd),
                           [&] { return real(fd, buffer, size, offset); });
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return Around<ssize_t>(Settings().writes && FdUnder(fd),
                           [&] { return real(fd, buffer, size, offset); });
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    static const auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return Around<ssize_t>(Settings().writes && FdUnder(fd),
                           [&] { return real(fd, parts, count); });
}

int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    return Around<int>(Settings().syncs && FdUnder(fd), [&] { return real(fd); });
}

int fdatasync(int fd) {
    static const auto real = Real<int (*)(int)>("fdatasync");
    return Around<int>(Settings().syncs && FdUnder(fd), [&] { return real(fd); });
}

int rename(const char* from, const char* to) {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    return Around<int>(Settings().renames && (Under(from) || Under(to)),
                       [&] { return real(from, to); });
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
    return Around<int>(Settings().renames && (Under(from) || Under(to)),
                       [&] { return real(fromDir, from, toDir, to); });
}

}  // extern "C"
