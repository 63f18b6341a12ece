// The block after the last table of the spline, linear and bicubic table
// files: the tag "ZTABTAIL", a version, the ten values of the reported
// critical point (T, p, d, h, s, cp, beta, kappa, lambda, eta), the number
// of saturation points followed by their pressures, bubble and dew
// enthalpies, and (version 2) the number of saturation temperatures
// followed by the temperatures, the saturation pressures and the surface
// tensions there, (version 3) the length and the bytes of the source
// medium's name and the table's flags, and the checksum of the file's bytes
// before it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/Messages.h"
#include "interpolation/TableFileReader.h"

namespace Vedur {

namespace {

constexpr char kTag[8] = {'Z', 'T', 'A', 'B', 'T', 'A', 'I', 'L'};
constexpr std::int32_t kTailVersion = 3;
// Longest source name a block may hold.
constexpr std::int32_t kMaxSourceName = 4096;
constexpr std::int32_t kMaxSaturationPoints = 100000;

double* criticalValues(CriticalPointData& c, int k) {
    double* const values[] = {&c.T, &c.p, &c.d, &c.h, &c.s, &c.cp, &c.beta, &c.kappa, &c.lambda, &c.eta};
    return values[k];
}
constexpr int kCriticalValues = 10;

// A count and that many values in each of the arrays: finite values, the
// first array ascending.
bool getCurves(TableFileReader& in, std::initializer_list<std::vector<double>*> arrays) {
    std::int32_t n = 0;
    if (!in.get(n) || n < 0 || n > kMaxSaturationPoints || n == 1) return false;
    for (std::vector<double>* a : arrays) {
        if (!in.getArray(*a, n)) return false;
        for (double x : *a)
            if (!std::isfinite(x)) return false;
    }
    const std::vector<double>& x = **arrays.begin();
    for (size_t k = 0; k < x.size(); ++k)
        if (!(x[k] > 0) || (k > 0 && !(x[k] > x[k - 1]))) return false;
    return true;
}

bool putCurves(FILE* file, std::initializer_list<const std::vector<double>*> arrays) {
    const size_t n = (*arrays.begin())->size();
    for (const std::vector<double>* a : arrays)
        if (a->size() != n) return false;
    const std::int32_t count = static_cast<std::int32_t>(n);
    bool ok = put(file, count);
    for (const std::vector<double>* a : arrays) ok = ok && putArray(file, *a, count);
    return ok;
}

}  // namespace

std::uint64_t tableFileChecksum(const unsigned char* bytes, size_t n, std::uint64_t hash) {
    for (size_t k = 0; k < n; ++k) {
        hash ^= bytes[k];
        hash *= 1099511628211ull;
    }
    return hash;
}

bool TableFileReader::endsWithChecksum() {
    std::uint64_t stored = 0;
    if (remaining_ != static_cast<std::int64_t>(sizeof stored) || !get(stored)) return false;
    const std::int64_t checked = size_ - static_cast<std::int64_t>(sizeof stored);
    if (checked < 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
    std::uint64_t hash = kTableChecksumStart;
    std::vector<unsigned char> chunk(1 << 16);
    for (std::int64_t done = 0; done < checked;) {
        const size_t n = static_cast<size_t>(std::min<std::int64_t>(checked - done, static_cast<std::int64_t>(chunk.size())));
        if (std::fread(chunk.data(), 1, n, file_) != n) return false;
        hash = tableFileChecksum(chunk.data(), n, hash);
        done += static_cast<std::int64_t>(n);
    }
    return hash == stored;
}

bool writeChecksummed(FILE* file, const std::function<bool(FILE*)>& write) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    if (!memory) return false;
    bool ok = write(memory);
    ok = std::fclose(memory) == 0 && ok && buffer;
    if (ok) {
        const std::uint64_t hash = tableFileChecksum(reinterpret_cast<const unsigned char*>(buffer), size);
        ok = std::fwrite(buffer, 1, size, file) == size && put(file, hash);
    }
    std::free(buffer);
    return ok;
}

bool readTableFileTail(TableFileReader& in, TableFileTail& tail) {
    tail = TableFileTail();
    if (in.remaining() == 0) return true;  // an older file, without the block
    char tag[sizeof kTag];
    for (char& c : tag)
        if (!in.get(c)) return false;
    if (std::memcmp(tag, kTag, sizeof kTag) != 0) return false;
    std::int32_t version = 0;
    if (!in.get(version) || version < 1 || version > kTailVersion) return false;
    for (int k = 0; k < kCriticalValues; ++k) {
        double* v = criticalValues(tail.critical, k);
        if (!in.get(*v) || !std::isfinite(*v)) return false;
    }
    const CriticalPointData& c = tail.critical;
    if (!(c.T > 0 && c.p > 0 && c.d > 0)) return false;
    if (!getCurves(in, {&tail.pressure, &tail.hBubble, &tail.hDew})) return false;
    if (version >= 2 && !getCurves(in, {&tail.temperature, &tail.saturationPressure, &tail.sigma})) return false;
    if (version >= 3) {
        std::int32_t length = 0;
        std::vector<char> name;
        if (!in.get(length) || length < 0 || length > kMaxSourceName || !in.getArray(name, length)) return false;
        // A medium name is printable text.
        for (char ch : name)
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7e) return false;
        tail.source.assign(name.begin(), name.end());
        if (!in.get(tail.flags) || (tail.flags & ~kTableFlagsKnown) != 0) return false;
    }
    const bool ended = version == 1 ? in.remaining() == 0 : in.endsWithChecksum();
    if (!ended) return false;
    tail.version = version;
    return true;
}

bool writeTableFileTail(FILE* file, const TableFileTail& tail) {
    CriticalPointData c = tail.critical;
    bool ok = writeData(file, kTag, sizeof kTag) == static_cast<int>(sizeof kTag) && put(file, kTailVersion);
    for (int k = 0; ok && k < kCriticalValues; ++k) ok = put(file, *criticalValues(c, k));
    const std::int32_t length = static_cast<std::int32_t>(std::min<size_t>(tail.source.size(), kMaxSourceName));
    return ok && putCurves(file, {&tail.pressure, &tail.hBubble, &tail.hDew}) &&
           putCurves(file, {&tail.temperature, &tail.saturationPressure, &tail.sigma}) && put(file, length) &&
           (length == 0 || writeData(file, tail.source.data(), length) == length) && put(file, tail.flags);
}

FILE* openRegularTableFile(const std::string& path, std::string& problem) {
    // Without waiting for a writer (a pipe) or a device.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = "not found";
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem = "is not a regular file (a folder, a pipe or a device)";
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        problem = "cannot be read";
    }
    return file;
}

bool criticalPointConsistent(const CriticalPointData& c, bool reaches, const CriticalPointData& rowPoint,
                             const DomeTop& top) {
    if (reaches) {
        CriticalPointData a = c, b = rowPoint;
        for (int k = 0; k < kCriticalValues; ++k) {
            const double x = *criticalValues(a, k), y = *criticalValues(b, k);
            if (!(std::fabs(x - y) <= 1e-12 * std::fabs(y)) && !(std::isnan(y) && std::isnan(x))) return false;
        }
        return true;
    }
    // Next to the critical pressure the saturated states of the table's top
    // row meet; the critical point lies between them or beyond them by at
    // most their own distance (the table's values there carry its error).
    const auto near = [](double x, double a, double b) {
        const double low = std::min(a, b), high = std::max(a, b);
        const double slack = std::max(high - low, 1e-6 * std::max(std::fabs(a), std::fabs(b)));
        return low - slack <= x && x <= high + slack;
    };
    // (The density within half and twice the saturated ones.)
    const bool density = c.d >= 0.5 * std::min(top.dBubble, top.dDew) && c.d <= 2 * std::max(top.dBubble, top.dDew);
    if (!(c.p > top.p && near(c.h, top.hBubble, top.hDew) && density && near(c.s, top.sBubble, top.sDew) && c.cp > 0 &&
          c.kappa > 0))
        return false;
    // Clausius-Clapeyron from the last two saturation points.
    const double slope = std::log(top.p / top.pBelow) / (1 / top.TBelow - 1 / top.T);
    const double expected = top.p * std::exp(slope * (1 / top.T - 1 / c.T));
    return std::isfinite(expected) && std::fabs(std::log(c.p / expected)) < std::log(1.5);
}

bool saturationCurveReachesCriticalPoint(const std::vector<double>& T, const std::vector<double>& p,
                                         const CriticalPointData& c) {
    const size_t n = std::min(T.size(), p.size());
    if (n < 2) return false;
    const double T1 = T[n - 1], T0 = T[n - 2], p1 = p[n - 1], p0 = p[n - 2];
    if (!(c.T > T1 && c.p > p1 && p1 > p0 && p0 > 0 && T1 > T0 && T0 > 0)) return false;
    // ln p linear in 1/T through the last two points, continued to T_c.
    const double slope = std::log(p1 / p0) / (1 / T0 - 1 / T1);
    const double expected = p1 * std::exp(slope * (1 / T1 - 1 / c.T));
    return std::isfinite(expected) && std::fabs(std::log(c.p / expected)) < 0.05;
}

void logUncheckedTableFile(const std::string& path, const TableFileTail& tail) {
    if (tail.version < 2)
        tlog_c("File %s holds no checksum (written by an older version); its tables are not checked against one\n",
               path.c_str());
}

}  // namespace Vedur
