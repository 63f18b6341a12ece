// Reading and writing the binary table files of the interpolation media:
// a stream reader that knows how many bytes the file still holds, so that
// every count of a damaged file can be checked before anything is
// allocated, and the raw writers of single values and arrays.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/MatrixFile.h"
#include "framework/Messages.h"
#include "interpolation/SplineTables.h"

namespace Vedur {

// Largest magnitude of a value a table file may hold (the marks of missing
// values are 1e20 and 1e30 is never stored).
constexpr double kLargestTableValue = 1e25;
inline bool plausibleTableValue(double x) { return std::fabs(x) <= kLargestTableValue; }

// Stream with the number of bytes the file still holds; every read is
// checked against it and against the stream. Arrays and matrices of doubles
// must hold finite values of plausible size.
class TableFileReader {
public:
    explicit TableFileReader(FILE* file) : file_(file) {
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long size = std::ftell(file);
            if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) remaining_ = size_ = size;
        }
    }
    std::int64_t remaining() const { return remaining_; }
    // True when the rest of the file is exactly the checksum of every byte
    // before it (tableFileChecksum), which it reads.
    bool endsWithChecksum();

    template <class T>
    bool get(T& value) {
        if (remaining_ < static_cast<std::int64_t>(sizeof value)) return false;
        if (readData(file_, reinterpret_cast<char*>(&value), sizeof value) != static_cast<int>(sizeof value))
            return false;
        remaining_ -= static_cast<std::int64_t>(sizeof value);
        return true;
    }
    template <class T>
    bool getArray(std::vector<T>& values, int n) {
        const std::int64_t bytes = static_cast<std::int64_t>(sizeof(T)) * n;
        if (n < 0 || remaining_ < bytes) return false;
        values.assign(static_cast<size_t>(n), T());
        if (n > 0 && readData(file_, reinterpret_cast<char*>(values.data()), static_cast<int>(bytes)) != bytes)
            return false;
        remaining_ -= bytes;
        if constexpr (std::is_same<T, double>::value) {
            for (double x : values)
                if (!plausibleTableValue(x)) return false;
        }
        return true;
    }
    // A matrix block of at least rows x columns values; a surplus is skipped.
    bool matrix(NodeGrid& m, int rows, int columns) {
        const long before = std::ftell(file_);
        if (!readDoubleMatrixCovering(file_, m.ref(), rows, columns)) return false;
        const long after = std::ftell(file_);
        if (before < 0 || after < before) return false;
        remaining_ -= after - before;
        if (remaining_ < 0) return false;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                if (!plausibleTableValue(m.get()[i][j])) return false;
        return true;
    }

private:
    FILE* file_;
    std::int64_t remaining_ = -1, size_ = -1;
};

// Checksum of the bytes of a table file (64-bit FNV-1a), continued from
// hash (start: kTableChecksumStart).
constexpr std::uint64_t kTableChecksumStart = 14695981039346656037ull;
std::uint64_t tableFileChecksum(const unsigned char* bytes, size_t n, std::uint64_t hash = kTableChecksumStart);
// Writes into file what write writes, followed by its checksum.
bool writeChecksummed(FILE* file, const std::function<bool(FILE*)>& write);

// A molar mass a table file may hold, kg/mol.
inline bool plausibleMolarMass(double M) { return M > 1e-4 && M < 10; }

// Bytes of a matrix block of rows x columns.
inline std::int64_t blockBytes(std::int64_t rows, std::int64_t columns) { return 4 + rows * (4 + 8 * columns); }

template <class T>
inline bool put(FILE* file, const T& value) {
    return writeData(file, reinterpret_cast<const char*>(&value), sizeof value) == static_cast<int>(sizeof value);
}
template <class T>
inline bool putArray(FILE* file, const std::vector<T>& values, int n) {
    if (n <= 0) return true;
    if (static_cast<int>(values.size()) < n) return false;
    const int bytes = static_cast<int>(sizeof(T)) * n;
    return writeData(file, reinterpret_cast<const char*>(values.data()), bytes) == bytes;
}

// The block after the last table of a table file: a tag, a version, the
// reported critical point, for the bicubic media the saturation enthalpies
// over pressure, for the linear and bicubic media the saturation pressure
// and the surface tension over temperature (none for the other media),
// (version 3) the name of the source medium and the table's flags, and
// (version 2 on) the checksum of every byte of the file before it, which
// ends the file. Files written before the block existed end before it, those
// of version 1 end with it and hold no checksum.
struct TableFileTail {
    int version = 0;  // 0: the file has no block
    bool present() const { return version > 0; }
    CriticalPointData critical;
    std::vector<double> pressure, hBubble, hDew;
    std::vector<double> temperature, saturationPressure, sigma;
    std::string source;         // the medium the tables were generated from (version 3)
    std::int32_t flags = 0;     // kTableFlag... (version 3)
};
// Flags of a table file's block: the linear table's density derivatives by
// differences (its option SPH).
constexpr std::int32_t kTableFlagNumericDensityDerivatives = 1;
constexpr std::int32_t kTableFlagsKnown = kTableFlagNumericDensityDerivatives;
// The block at this place of the file (version 0 when the file ends here);
// false when the file does not end with a complete, intact block: another
// tag, a version that is not 1 or 2, values that do not fit or are not
// finite, pressures or temperatures that do not ascend, bytes after the
// block, a checksum that does not match.
bool readTableFileTail(TableFileReader& in, TableFileTail& tail);
// The block of version 2 without the checksum (writeChecksummed adds it).
bool writeTableFileTail(FILE* file, const TableFileTail& tail);
// Log line of a file loaded without a checksum (an older version's).
void logUncheckedTableFile(const std::string& path, const TableFileTail& tail);

// The top of a table's dome: the saturated liquid and vapour at its highest
// saturation pressure below the critical point, and the saturation
// temperature at the pressure before (for the slope of ln p over 1/T).
struct DomeTop {
    double p, T, hBubble, hDew, dBubble, dDew, sBubble, sDew;
    double pBelow, TBelow;
};
// Whether the critical point c of a file's tail belongs to its table: the
// critical point of the table's own critical node or row (rowPoint, to
// rounding) when the table reaches the critical pressure (reaches), else a
// point above the dome's top: a higher pressure, enthalpy and entropy near
// those of the saturated liquid and vapour there (between them or beyond by
// at most their difference), a density within half and twice theirs, a
// pressure within a factor 1.5 of
// the one the slope of the saturation line gives at its temperature, and
// positive cp and kappa. (The temperature is checked by each kind against
// what its tables hold of it.)
bool criticalPointConsistent(const CriticalPointData& c, bool reaches, const CriticalPointData& rowPoint,
                             const DomeTop& top);
// Whether the critical point c lies where the saturation pressure curve
// over temperature (T ascending, p the saturation pressures there, sampled
// from the source up to below its critical temperature) leads: above its
// last point, at a pressure within 5 % of the curve's continuation to c.T.
bool saturationCurveReachesCriticalPoint(const std::vector<double>& T, const std::vector<double>& p,
                                         const CriticalPointData& c);
// Whether a table row at pressure p stands for the critical pressure pc (at
// or above it, or below it by rounding only): the rule of the generation,
// which a load of the file applies again.
inline bool rowAtCriticalPressure(double p, double pc) { return p >= pc || pc - p <= 1e-12 * pc; }

// Opens a table file for reading: a regular file only (a pipe, device or
// folder named as the file is refused without waiting on it); null with
// problem set otherwise.
FILE* openRegularTableFile(const std::string& path, std::string& problem);

// Reads the head that follows the kind word of a spline or linear table file
// (molar mass, two step counts, four range values, critical pressure) and
// logs it; nothing is logged when the file ends before.
inline void logTableFileHead(TableFileReader& in) {
    double M = 0, pLow = 0, hLow = 0, pHigh = 0, hHigh = 0, pc = 0;
    std::int32_t P = 0, H = 0;
    if (in.get(M) && in.get(P) && in.get(H) && in.get(pLow) && in.get(hLow) && in.get(pHigh) && in.get(hHigh) &&
        in.get(pc)) {
        tlog_c("Molar Mass: %f\n", M);
        tlog_c("Critical Pressure: %f\n", pc);
        tlog_c("Pressure Interval: [%f:%f:%d]\n", pLow, pHigh, static_cast<int>(P));
        tlog_c("Enthalpy Interval: [%f:%f:%d]\n", hLow, hHigh, static_cast<int>(H));
    }
}

}  // namespace Vedur
