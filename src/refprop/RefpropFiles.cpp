/*
 * Turns the file names of a medium into link-free paths under one folder, short enough for
 * REFPROP's text arguments. findRefpropMediumFiles asks findRefpropFile for each component in turn
 * and then for the mixing file; that one searches the folder, then one subfolder, through entryOf,
 * and resolves the hit through canonical. The helpers signal failure by an empty string, which
 * becomes a message only in findRefpropMediumFiles. Nothing is kept between calls, so each one
 * reads the disk again.
 */
#include "refprop/RefpropFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>

#include "refprop/RefpropApi.h"

namespace Vedur {

namespace {

// The casts matter: toupper is undefined for the negative values a plain char can hold.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of folder named name without regard to case that passes test:
// the exact name first, else the first such entry in byte order; empty when
// there is none.
template <class Test>
std::string entryOf(const std::string& folder, const std::string& name, Test&& test) {
    if (test(folder + "/" + name)) return name;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return {};
    std::string best;
    // Directory order is arbitrary, so the scan runs to the end and keeps the smallest match: of
    // "r32.fld" and "R32.FLD", the latter wins for "R32.fld".
    while (const dirent* entry = readdir(dir.get())) {
        const std::string candidate = entry->d_name;
        if (equalIgnoringCase(candidate, name) && (best.empty() || candidate < best) && test(folder + "/" + candidate))
            best = candidate;
    }
    return best;
}

std::string canonical(const std::string& path) {
    // realpath allocates the result with malloc, hence std::free; it gives null for a path that
    // does not exist.
    std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

bool isPlainRefpropName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

std::string findRefpropFile(const std::string& folder, const std::string& name) {
    if (!isPlainRefpropName(name)) return {};
    // The root is resolved too, since a link in the folder's own path would otherwise make the
    // prefix test below fail.
    const std::string root = canonical(folder);
    if (root.empty()) return {};
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string subfolder =
        entryOf(folder, upper.find(".MIX") != std::string::npos ? "MIXTURES" : "FLUIDS", isDirectory);
    std::vector<std::string> places{folder};
    if (!subfolder.empty()) places.push_back(folder + "/" + subfolder);
    for (const std::string& place : places) {
        const std::string entry = entryOf(place, name, isRegularFile);
        if (entry.empty()) continue;
        // Links are followed; what they lead to must stay inside the folder.
        const std::string file = canonical(place + "/" + entry);
        // The slash test stops sibling folders: root "/opt/ref" rejects "/opt/refprop/a.fld",
        // whose character 8 is 'p'. A rejected hit moves on to the next place.
        if (file.size() > root.size() && file.compare(0, root.size(), root) == 0 && file[root.size()] == '/')
            return file;
    }
    return {};
}

RefpropMediumFiles findRefpropMediumFiles(const std::string& folder, const std::vector<std::string>& names) {
    RefpropMediumFiles files;
    size_t listLength = 0;
    for (const std::string& name : names) {
        std::string file = findRefpropFile(folder, name);
        if (file.empty()) {
            files.error = folder + "/" + name + " not found.\n\n";
            return files;
        }
        // Each path counts one character extra: paths of 40 and 50 characters make 92.
        listLength += file.size() + 1;
        if (file.size() > REFPROP_PATH_LENGTH || listLength > REFPROP_FILE_LIST_LENGTH) {
            files.error = "Refprop path or component list too long: " + file + "\n\n";
            return files;
        }
        files.components.push_back(std::move(file));
    }
    files.mixing = findRefpropFile(folder, kRefpropMixingFile);
    // Without one the library looks for its own default.
    if (files.mixing.empty()) files.mixing = "hmx.bnc";
    if (files.mixing.size() > REFPROP_PATH_LENGTH)
        files.error = "Refprop path or component list too long: " + files.mixing + "\n\n";
    return files;
}

}  // namespace Vedur
