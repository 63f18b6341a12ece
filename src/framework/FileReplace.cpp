/*
 * Candidate names combine the target, the process id and a process-wide counter; a name already
 * taken leads to another try, up to 100, while any other open error gives up at once.
 */
#include "framework/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Vedur {

namespace {
std::atomic<unsigned> temporaryCounter{0};
}

bool writeFileReplacing(const std::string& target, const std::function<bool(std::FILE*)>& write) {
    if (target.empty()) return false;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp" + std::to_string(static_cast<long>(getpid())) + "_" +
                    std::to_string(temporaryCounter.fetch_add(1));
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    bool ok = write(file);
    // Each call stands left of the && so that it still runs after an earlier failure; otherwise a
    // failed write would leave the stream open.
    ok = std::fflush(file) == 0 && ok;
    ok = !std::ferror(file) && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

}  // namespace Vedur
