#include "framework/Globals.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

#include "framework/Messages.h"

const char* const _version_str = "1.4.0 Borea";

namespace {

// Candidate texts are never freed while the library runs (only by
// Gb_freeDataPaths), so a path handed to a caller cannot dangle when the
// candidates are replaced.
struct DataPaths {
    std::mutex mutex;
    std::deque<std::string> pool;
    const char* slots[GB_MAX_DATA_PATHS] = {};
    // A slot of the user's (Vedur_setDataPaths, VedurDataPath): files are
    // saved only there, never in the library's own data.
    bool userSlot[GB_MAX_DATA_PATHS] = {};
    int count = 0;
    const char* cached = nullptr;  // first existing candidate, found by Gb_dataPathexists
    // The library's own candidates made at set-up: searched after the slots,
    // so that a user folder put into a slot adds to the library's data.
    std::vector<std::string> libraryFolders;

    const char* keep(const std::string& text) {
        pool.push_back(text);
        return pool.back().c_str();
    }
};

DataPaths& dataPaths() {
    static DataPaths* instance = new DataPaths();  // never destroyed: usable from exit handlers
    return *instance;
}

std::once_flag gInitOnce;
std::atomic<bool> gInitialized{false};
std::atomic<int> gMediumPointerID{0};

bool pathExists(const char* path) {
    struct stat st;
    return path && stat(path, &st) == 0;
}

// Cuts a path at its last '/' (only while one remains).
void cutAtLastSlash(std::string& path) {
    std::string::size_type pos = path.rfind('/');
    if (pos != std::string::npos) path.erase(pos);
}

const char* firstExistingLocked(DataPaths& d) {
    for (int i = 0; i < d.count; ++i)
        if (pathExists(d.slots[i])) return d.slots[i];
    return nullptr;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void setCandidatesLocked(DataPaths& d, const std::vector<std::string>& candidates, size_t userFrom) {
    d.count = 0;
    d.cached = nullptr;
    for (const std::string& c : candidates) {
        if (d.count == GB_MAX_DATA_PATHS) break;
        d.userSlot[d.count] = static_cast<size_t>(d.count) >= userFrom;
        d.slots[d.count++] = d.keep(c);
    }
    for (int i = d.count; i < GB_MAX_DATA_PATHS; ++i) {
        d.slots[i] = nullptr;
        d.userSlot[i] = false;
    }
}

}  // namespace

std::vector<std::string> Gb_buildStandardPaths(const char* ownLibraryFile, const char* environmentValue) {
    std::vector<std::string> result;
    if (ownLibraryFile) {
        const char* slash = strchr(ownLibraryFile, '/');
        if (slash) {
            // Two levels above the folder of the library file.
            std::string folder(slash);
            for (int i = 0; i < 3; ++i) cutAtLastSlash(folder);
            result.push_back(folder + "/Resources/Vedur/" + _version_str);
            result.push_back(folder + "/Vedur/" + _version_str);
            // An FMU keeps the library in binaries/<platform>/ and its data
            // in resources/ beside binaries/.
            result.push_back(folder + "/resources/Vedur/" + _version_str);
        }
    }
    result.push_back(std::string("/opt/Wendmark/Vedur/") + _version_str);
    result.push_back(std::string("/usr/local/lib/Wendmark/Vedur/") + _version_str);
    if (environmentValue) {
        std::string path(environmentValue);
        bool endsInSeparator = !path.empty() && (path.back() == '/' || path.back() == '\\');
        path += endsInSeparator ? "Vedur/" : "/Vedur/";
        path += _version_str;
        result.push_back(path);
    }
    return result;
}

void Gb_setDataPathCandidates(const std::vector<std::string>& candidates) {
    DataPaths& d = dataPaths();
    std::lock_guard<std::mutex> guard(d.mutex);
    setCandidatesLocked(d, candidates, 0);
    d.libraryFolders.clear();
}

std::vector<std::string> Gb_getDataPathCandidates() {
    DataPaths& d = dataPaths();
    std::lock_guard<std::mutex> guard(d.mutex);
    return std::vector<std::string>(d.slots, d.slots + d.count);
}

std::string Gb_resolveLibraryFile(const char* path) {
    if (!path || !*path) return std::string();
    // The file itself, wherever links to it or to its folders lie, as an
    // absolute path (the loader may name it relative to the start folder).
    // A buffer of our own: a library bound to the oldest realpath (as an
    // unversioned reference is) refuses a null one.
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? std::string(resolved) : std::string(path);
}

namespace {

// The library's own file as the loader named it (dladdr), resolved.
std::string ownLibraryFileNow() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&Gb_setStandardPaths), &info) == 0) return std::string();
    return Gb_resolveLibraryFile(info.dli_fname);
}

// The same, resolved while the library is loaded: a loader may name the
// file relative to the folder the process is in then ("./linux64/..."),
// which a later change of folder would make meaningless. (A plain buffer:
// filled before or after the other initialisers of the library, it needs
// none of its own.)
char gOwnFileAtLoad[PATH_MAX];

__attribute__((constructor)) void resolveOwnFileAtLoad() {
    const std::string file = ownLibraryFileNow();
    if (!file.empty() && file[0] == '/' && file.size() < sizeof gOwnFileAtLoad)
        std::memcpy(gOwnFileAtLoad, file.c_str(), file.size() + 1);
}

}  // namespace

std::string Gb_ownLibraryFile() { return gOwnFileAtLoad[0] ? std::string(gOwnFileAtLoad) : ownLibraryFileNow(); }

void Gb_setStandardPaths() {
    const std::string ownFile = Gb_ownLibraryFile();
    Gb_setStandardPathsFor(ownFile.empty() ? nullptr : ownFile.c_str(), getenv("VedurDataPath"));
}

void Gb_setStandardPathsFor(const char* ownLibraryFile, const char* environmentValue) {
    const std::vector<std::string> library = Gb_buildStandardPaths(ownLibraryFile, nullptr);
    const std::vector<std::string> all = Gb_buildStandardPaths(ownLibraryFile, environmentValue);
    DataPaths& d = dataPaths();
    std::lock_guard<std::mutex> guard(d.mutex);
    // The candidate of VedurDataPath is the user's.
    setCandidatesLocked(d, all, library.size());
    d.libraryFolders = library;
}

void Gb_initialize() {
    std::call_once(gInitOnce, [] {
        Gb_msn_initialize();
        Gb_setStandardPaths();
        gInitialized.store(true);
    });
}

bool Gb_isInitialized() { return gInitialized.load(); }

const char* Gb_getDataPath() {
    Gb_initialize();
    DataPaths& d = dataPaths();
    std::lock_guard<std::mutex> guard(d.mutex);
    return firstExistingLocked(d);
}

int Gb_dataPathexists(const char* fileName) {
    DataPaths& d = dataPaths();
    std::string path;
    {
        std::lock_guard<std::mutex> guard(d.mutex);
        if (!d.cached) d.cached = firstExistingLocked(d);
        if (!d.cached) return 0;
        path = std::string(d.cached) + "/" + (fileName ? fileName : "");
    }
    return pathExists(path.c_str()) ? 1 : 0;
}

const char* Gb_cachedDataPath() {
    DataPaths& d = dataPaths();
    std::lock_guard<std::mutex> guard(d.mutex);
    return d.cached;
}

int Gb_FileExists(const char* path) { return pathExists(path) ? 1 : 0; }

int Gb_isWritable(const char* path) { return path && access(path, W_OK) == 0 ? 1 : 0; }

void Gb_freeDataPaths() {
    DataPaths& d = dataPaths();
    std::lock_guard<std::mutex> guard(d.mutex);
    for (auto& slot : d.slots) slot = nullptr;
    for (auto& user : d.userSlot) user = false;
    d.count = 0;
    d.cached = nullptr;
    d.libraryFolders.clear();
    d.pool.clear();
}

namespace {

// The slots in order, then the library's own candidates, each once.
std::vector<std::string> searchOrder() {
    Gb_initialize();
    DataPaths& d = dataPaths();
    std::lock_guard<std::mutex> guard(d.mutex);
    std::vector<std::string> order;
    auto add = [&](const std::string& folder) {
        if (!folder.empty() && std::find(order.begin(), order.end(), folder) == order.end()) order.push_back(folder);
    };
    for (int i = 0; i < d.count; ++i)
        if (d.slots[i]) add(d.slots[i]);
    for (const std::string& folder : d.libraryFolders) add(folder);
    return order;
}

}  // namespace

std::vector<std::string> Gb_dataFolders() {
    std::vector<std::string> folders = searchOrder();
    folders.erase(std::remove_if(folders.begin(), folders.end(), [](const std::string& f) { return !isDirectory(f); }),
                  folders.end());
    return folders;
}

std::string Gb_findDataFile(const std::string& fileName) {
    if (fileName.empty()) return std::string();
    for (const std::string& folder : Gb_dataFolders()) {
        const std::string path = folder + "/" + fileName;
        if (pathExists(path.c_str())) return path;
    }
    return std::string();
}

std::string Gb_userDataFolder() {
    Gb_initialize();
    DataPaths& d = dataPaths();
    std::lock_guard<std::mutex> guard(d.mutex);
    for (int i = 0; i < d.count; ++i)
        if (d.userSlot[i] && d.slots[i] && *d.slots[i] && isDirectory(d.slots[i]) && access(d.slots[i], W_OK) == 0)
            return d.slots[i];
    return std::string();
}

std::string Gb_dataPathsTried() {
    std::string text;
    for (const std::string& t : searchOrder()) text += (text.empty() ? "\"" : ", \"") + t + "\"";
    return text.empty() ? "none (the data paths were freed)" : text;
}

int get_mediumPointer_ID() { return gMediumPointerID.load(); }
void inc_mediumPointer_ID() { gMediumPointerID.fetch_add(1); }
void reset_mediumPointer_ID() { gMediumPointerID.store(0); }
int Gb_takeMediumPointerID() { return gMediumPointerID.fetch_add(1); }

int Gb_vleFluidShortNameRenaming(std::vector<std::string>& medium, std::vector<std::string>& library,
                                 std::vector<std::string>& options) {
    struct Renaming {
        const char* from;
        const char* to;
        const char* options;  // null: options kept
    };
    static const Renaming table[] = {
        {"GERGCO2", "CO2", "EOS=FEK"},        {"SPANCO2", "CO2", "EOS=FES"},
        {"ASTINASATOR134A", "R134A", "EOS=FE2"}, {"N-PROPANE", "PROPANE", nullptr},
        {"R1234ZE", "R1234ZEE", nullptr},     {"CARBONDIOXIDE", "CO2", nullptr},
    };
    if (medium.size() != 1 || library.size() != 1 || library[0] != "VEDUR") return 1;
    for (const Renaming& r : table) {
        if (medium[0] == r.from) {
            medium[0] = r.to;
            if (r.options) {
                if (options.empty()) options.resize(1);
                options[0] = r.options;
            }
            break;
        }
    }
    return 1;
}

void Gb_setDataPaths(const char* const* paths, int n) {
    // Run the set-up first so that these paths are not overwritten by it.
    Gb_initialize();
    if (!paths || n <= 0) return;
    if (n > GB_MAX_DATA_PATHS) n = GB_MAX_DATA_PATHS;
    DataPaths& d = dataPaths();
    std::lock_guard<std::mutex> guard(d.mutex);
    for (int i = 0; i < n; ++i) {
        if (!paths[i]) continue;
        d.slots[i] = d.keep(paths[i]);
        d.userSlot[i] = true;
        // A slot beyond the count in use joins the search; skipped slots
        // below it stay empty and are never found.
        for (int j = d.count; j < i; ++j)
            if (!d.slots[j]) d.slots[j] = d.keep("");
        if (i >= d.count) d.count = i + 1;
    }
    d.cached = nullptr;
}
