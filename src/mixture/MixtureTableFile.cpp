// Generation, table file and loading of the equilibrium tables of
// SplineMixtureSolver.
//
// File layout (native little-endian; i32 and f64): nXi, nP, nSat, rowCount
// [nP], a reserved i32 0, pGrid [nP], f64 0, satMaxP [nSat], f64 0, satMinP
// [nSat], f64 0, satMaxT [nSat], f64 0, satMinT [nSat], f64 0,
// satMinComponent, satMaxComponent, then the ten row tables xiL, xiV, dL, dV,
// hL, hV, sL, sV, tauL, tauV as matrix blocks (i32 rows, per row i32 columns
// and the values) of nP x nXi.
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <utility>

#include "framework/Globals.h"
#include "framework/MatrixFile.h"
#include "mixture/SplineMixtureSolver.h"

namespace Vedur {

namespace {

// Shown as the origin of messages from generation and loading. readTableFile uses it too when a
// record is passed, so both paths report under the same name.
const char* const kInitializeSplines = "SplineMixtureSolver::InitializeSplines";
// The value of pi the node distributions of the tables are built with.
constexpr double kNodePi = 3.14159265;
// Phases whose densities differ by less than this fraction close a row.
constexpr double kNearCriticalDensityRatio = 0.01;

// A slash is added only when the folder does not already end in one. "/data" and "/data/" both
// give "/data/AmWa.dat", and an empty folder gives the bare file name.
std::string joinPath(const char* folder, const std::string& fileName) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + fileName;
}

// Sequential reader of the fixed part of a table file.
class FieldReader {
public:
    // The reader borrows the handle and never closes it. Each call continues where the last one
    // stopped, so the calls have to follow the order of the file layout.
    explicit FieldReader(FILE* file) : file_(file) {}
    bool ints(int* out, size_t count) {
        for (size_t k = 0; k < count; ++k) {
            // Reading through a 32-bit variable ties the file width to the layout and not to the
            // platform's int.
            std::int32_t v;
            if (readData(file_, reinterpret_cast<char*>(&v), sizeof v) != static_cast<int>(sizeof v)) return false;
            out[k] = v;
        }
        return true;
    }
    // The vector is resized before the read, so the caller must first check that count fits the
    // file. After a short read it keeps its new size, with contents that must not be used. The
    // byte count is passed as int, which limits count to less than 268435456.
    bool doubles(std::vector<double>& out, size_t count) {
        out.assign(count, 0.0);
        const int bytes = static_cast<int>(count * sizeof(double));
        return count == 0 || readData(file_, reinterpret_cast<char*>(out.data()), bytes) == bytes;
    }
    // Skips one f64 separator. Its value is not compared with 0, so only a short read fails here.
    bool pad() {
        std::vector<double> v;
        return doubles(v, 1);
    }

private:
    FILE* file_;
};

bool writeInts(FILE* file, const int* values, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        const std::int32_t v = values[k];
        if (writeData(file, reinterpret_cast<const char*>(&v), sizeof v) != static_cast<int>(sizeof v)) return false;
    }
    return true;
}

// An empty vector counts as written and leaves no trace in the file. The reader has to know every
// length from the counts in the header.
bool writeDoubles(FILE* file, const std::vector<double>& values) {
    const int bytes = static_cast<int>(values.size() * sizeof(double));
    return values.empty() || writeData(file, reinterpret_cast<const char*>(values.data()), bytes) == bytes;
}

bool writePad(FILE* file) { return writeDoubles(file, std::vector<double>(1, 0.0)); }

// The lower limit differs by count, 2 for grid sizes and 3 for curve knots. The upper limit is
// shared and bounds the allocations derived from the counts.
bool countInRange(int value, int low) { return value >= low && value <= kMixtureTableMaxCount; }

// Empty when the values are finite, positive and strictly ascending.
std::string pressureProblem(const std::vector<double>& p, const char* what) {
    // Equal neighbours fail as well: 1e5, 2e5, 2e5 is refused at the third value. An empty vector
    // passes, so sizes have to be checked separately.
    for (size_t k = 0; k < p.size(); ++k) {
        if (!std::isfinite(p[k]) || !(p[k] > 0)) return std::string(what) + " holds a value that is not a positive number";
        if (k > 0 && !(p[k] > p[k - 1])) return std::string(what) + " is not strictly ascending";
    }
    return {};
}

bool allFinite(const std::vector<double>& v) {
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace

void SplineMixtureSolver::reportTo(const RefrigerantProperties* record, const CallbackFunctions* callbacks,
                                   const char* function, const char* format, ...) {
    // Leaves before va_start, so no formatting is done when messages are not wanted. After that a
    // record takes precedence over callbacks, and with neither the message goes out with null
    // functions and an empty instance name. Only one branch runs, so the argument list is consumed
    // once.
    if (!Gb_error_wanted()) return;
    va_list args;
    va_start(args, format);
    if (record)
        record->vreport(1, function, format, args);
    else if (callbacks)
        vterrInstanceClassID_c(callbacks->messageFunction, callbacks->errorFunction, callbacks->errorLevelFunction,
                               1, callbacks->instanceName ? callbacks->instanceName : "", function, -2, format,
                               args);
    else
        vterrInstanceClassID_c(nullptr, nullptr, nullptr, 1, "", function, -2, format, args);
    va_end(args);
}

// ---------------------------------------------------------------- checks

std::string SplineMixtureSolver::tableProblem(const MixtureTableData& d) {
    // The order of the checks matters. The counts come first because the expected sizes are
    // computed from them, then the sizes because the loops below index by them, then the row
    // counts because they bound the scan of the cells. An empty result means the tables can be
    // used.
    if (!countInRange(d.nXi, 2) || !countInRange(d.nP, 2) || !countInRange(d.nSat, 3)) {
        std::ostringstream text;
        text << "counts nXi=" << d.nXi << ", nP=" << d.nP << ", nSat=" << d.nSat << " outside 2 (3 for nSat) to "
             << kMixtureTableMaxCount;
        return text.str();
    }
    const size_t nP = static_cast<size_t>(d.nP), nSat = static_cast<size_t>(d.nSat);
    const size_t cells = nP * static_cast<size_t>(d.nXi);
    if (d.rowCount.size() != nP || d.pGrid.size() != nP || d.satMaxP.size() != nSat || d.satMaxT.size() != nSat ||
        d.satMinP.size() != nSat || d.satMinT.size() != nSat)
        return "arrays of the wrong size";
    for (int k = 0; k < kTableCount; ++k)
        if (d.table(k).size() != cells) return "row tables of the wrong size";
    // Two points are the least that span an interval. More than nXi would make the cell scan below
    // run into the next row.
    for (size_t i = 0; i < nP; ++i)
        if (d.rowCount[i] < 2 || d.rowCount[i] > d.nXi) {
            std::ostringstream text;
            text << "row " << i << " holds " << d.rowCount[i] << " points (allowed 2 to " << d.nXi << ")";
            return text.str();
        }
    // These three vectors hold pressures and have to rise strictly. The curve temperatures further
    // down are only required to be finite, with no demand on their order.
    for (const auto& [values, name] : {std::pair<const std::vector<double>*, const char*>{&d.pGrid, "the pressure grid"},
                                       {&d.satMaxP, "the upper curve"},
                                       {&d.satMinP, "the lower curve"}}) {
        std::string problem = pressureProblem(*values, name);
        if (!problem.empty()) return problem;
    }
    if (!allFinite(d.satMaxT) || !allFinite(d.satMinT)) return "a curve temperature is not a number";
    if ((d.satMinComponent != 0 && d.satMinComponent != 1) || (d.satMaxComponent != 0 && d.satMaxComponent != 1))
        return "component indices other than 0 and 1";
    // Cells are stored row by row: with nXi = 50, point 3 of row 2 is cell 2 * 50 + 3 = 103. Only
    // the first rowCount[i] cells of a row are checked, since the rest carry no data.
    for (int k = 0; k < kTableCount; ++k) {
        const std::vector<double>& t = d.table(k);
        for (size_t i = 0; i < nP; ++i)
            for (int j = 0; j < d.rowCount[i]; ++j)
                if (!std::isfinite(t[i * static_cast<size_t>(d.nXi) + static_cast<size_t>(j)])) {
                    std::ostringstream text;
                    text << "row table " << k << " holds a value that is not a number in row " << i;
                    return text.str();
                }
    }
    return {};
}

// ---------------------------------------------------------------- file

bool SplineMixtureSolver::readTableFile(const std::string& path, MixtureTableData& d,
                                        const CallbackFunctions* callbacks, const RefrigerantProperties* record) {
    // A load for a solver passes a record, while checkTableFile passes none. The origin named in
    // the messages follows from that.
    const char* function = record ? kInitializeSplines : "SplineMixtureSolver::checkTableFile";
    // Clears what the caller passed in, so that a file that cannot be opened leaves empty data and
    // not the previous tables.
    d = MixtureTableData();
    // The deleter closes the file on every return below, including the early ones for damaged
    // files.
    std::unique_ptr<FILE, void (*)(FILE*)> file(openFile(path, 0), closeFile);
    if (!file) {
        reportTo(record, callbacks, function, "The table file %s cannot be opened.\n", path.c_str());
        return false;
    }
    // Reports the reason, empties d and returns false, so that each failure can end with one
    // return statement. A caller of readTableFile therefore never sees half-filled tables.
    const auto damaged = [&](const std::string& why) {
        reportTo(record, callbacks, function, "The table file %s is damaged: %s.\n", path.c_str(), why.c_str());
        d = MixtureTableData();
        return false;
    };
    // The size is taken by seeking to the end. The second seek puts the position back to the
    // start, without which the header read would fail at once.
    long fileSize = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) fileSize = std::ftell(file.get());
    if (fileSize < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return damaged("its size cannot be determined");

    FieldReader in(file.get());
    int counts[3];
    if (!in.ints(counts, 3)) return damaged("it ends inside the header");
    d.nXi = counts[0];
    d.nP = counts[1];
    d.nSat = counts[2];
    // Has to precede the size computation, which relies on counts that are positive and bounded.
    // tableProblem stops at the same test, so here it only supplies the wording.
    if (!countInRange(d.nXi, 2) || !countInRange(d.nP, 2) || !countInRange(d.nSat, 3)) {
        const std::string problem = tableProblem(d);
        return damaged(problem);
    }
    // Nothing is allocated for counts the file cannot hold.
    const std::int64_t nP = d.nP, nXi = d.nXi, nSat = d.nSat;
    // Terms in file order: three counts, nP row counts and the reserved i32, then the pressure
    // grid with its separator and four curves with theirs, then 8 bytes for the two component
    // indices. For nP = 2, nSat = 3 this is 24 + 152 + 8 = 184 bytes.
    const std::int64_t fixedPart = 4 * (3 + nP + 1) + 8 * (nP + 1 + 4 * (nSat + 1)) + 8;
    // Each table has an i32 row number, and each row an i32 column number and nXi values. With ten
    // tables, nP = 2, nXi = 2 and a fixed part of 184 this gives 184 + 10 * (4 + 2 * 20) = 624
    // bytes.
    const std::int64_t needed = fixedPart + kTableCount * (4 + nP * (4 + 8 * nXi));
    // A longer file is accepted, and bytes after the last table are not looked at.
    if (fileSize < needed) {
        std::ostringstream text;
        text << "it holds " << fileSize << " bytes, its counts need at least " << needed;
        return damaged(text.str());
    }
    d.rowCount.assign(static_cast<size_t>(nP), 0);
    int reserved = 0;
    const size_t np = static_cast<size_t>(nP), ns = static_cast<size_t>(nSat);
    // The chain stops at the first short read, so no later field is taken from a wrong position.
    // Its order has to match the one in writeTableFile.
    bool ok = in.ints(d.rowCount.data(), np) && in.ints(&reserved, 1) && in.doubles(d.pGrid, np) && in.pad() &&
              in.doubles(d.satMaxP, ns) && in.pad() && in.doubles(d.satMinP, ns) && in.pad() &&
              in.doubles(d.satMaxT, ns) && in.pad() && in.doubles(d.satMinT, ns) && in.pad();
    int components[2] = {-1, -1};
    ok = ok && in.ints(components, 2);
    if (!ok) return damaged("it ends inside the curves");
    d.satMinComponent = components[0];
    d.satMaxComponent = components[1];
    for (size_t i = 0; i < np; ++i)
        if (d.rowCount[i] < 2 || d.rowCount[i] > d.nXi) return damaged(tableProblem(d));

    // Values a block does not supply stay NaN and fail the check below.
    const size_t columns = static_cast<size_t>(nXi);
    // The block reader takes an array of row pointers. These point into the contiguous storage of
    // the table, so the values land there without a copy.
    std::vector<double*> rows(np);
    for (int k = 0; k < kTableCount; ++k) {
        std::vector<double>& t = d.table(k);
        t.assign(np * columns, std::numeric_limits<double>::quiet_NaN());
        for (size_t i = 0; i < np; ++i) rows[i] = t.data() + i * columns;
        double** matrix = rows.data();
        if (!readDoubleMatrixOldFormat(file.get(), matrix, d.nP, d.nXi)) return damaged("a row table ends early");
    }
    // The complete check can only run now that all arrays are filled. It looks at the points in
    // use, which is why the unused cells may still be NaN at this moment.
    const std::string problem = tableProblem(d);
    if (!problem.empty()) return damaged(problem);
    // Entries beyond a row's points carry no data.
    for (int k = 0; k < kTableCount; ++k)
        for (size_t i = 0; i < np; ++i)
            for (size_t j = static_cast<size_t>(d.rowCount[i]); j < columns; ++j) d.table(k)[i * columns + j] = 0.0;
    return true;
}

// Writes to a neighbouring ".part" file and renames it at the end. A write that breaks off
// therefore leaves an earlier table file at path as it was.
bool SplineMixtureSolver::writeTableFile(const std::string& path, const MixtureTableData& d) {
    const std::string partial = path + ".part";
    FILE* file = openFile(partial, 1);
    if (!file) return false;
    const int counts[3] = {d.nXi, d.nP, d.nSat};
    const int reserved = 0;
    const int components[2] = {d.satMinComponent, d.satMaxComponent};
    // Must keep the field order and the separators that readTableFile expects. The first failed
    // write ends the chain, and the tables are then skipped too.
    bool ok = writeInts(file, counts, 3) && writeInts(file, d.rowCount.data(), d.rowCount.size()) &&
              writeInts(file, &reserved, 1) && writeDoubles(file, d.pGrid) && writePad(file) &&
              writeDoubles(file, d.satMaxP) && writePad(file) && writeDoubles(file, d.satMinP) && writePad(file) &&
              writeDoubles(file, d.satMaxT) && writePad(file) && writeDoubles(file, d.satMinT) && writePad(file) &&
              writeInts(file, components, 2);
    const size_t columns = static_cast<size_t>(d.nXi);
    std::vector<double*> rows(static_cast<size_t>(d.nP));
    for (int k = 0; ok && k < kTableCount; ++k) {
        const std::vector<double>& t = d.table(k);
        // The block writer is given non-const row pointers into the caller's const tables, so it
        // must leave the values unchanged.
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = const_cast<double*>(t.data()) + i * columns;
        double** matrix = rows.data();
        ok = writeDoubleMatrix(file, matrix, d.nP, d.nXi);
    }
    // fclose stands first in the expression so that the file is closed even after a failed write.
    // Its result counts because buffered data may only reach the disk here, and the rename must
    // come after it.
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(partial.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(partial.c_str());
    return ok;
}

// Loads the whole file into a temporary and discards it, so the answer rests on the same checks as
// a real load. Reasons for a refusal go to the callbacks, as there is no record yet.
bool SplineMixtureSolver::checkTableFile(const std::string& fileName, const CallbackFunctions* callbacks) {
    const std::string path = Gb_findDataFile(fileName);
    if (path.empty()) {
        reportTo(nullptr, callbacks, "SplineMixtureSolver::checkTableFile",
                  "The table file %s is in none of the data folders (%s).\n", fileName.c_str(),
                  Gb_dataPathsTried().c_str());
        return false;
    }
    MixtureTableData data;
    return readTableFile(path, data, callbacks, nullptr);
}

// ---------------------------------------------------------------- generation

bool SplineMixtureSolver::generateTables(MixtureTableData& out, double pMin, double pMax, int nPIn, int nSatIn,
                                         int nXiIn, RefrigerantProperties* record) {
    // Fixed before record may be replaced by the scratch record below, so that messages keep going
    // to the caller's side.
    const RefrigerantProperties* messages = messageRecord(record);
    // Every refusal clears the solver's own tables. The caller's out is assigned only at the very
    // end and stays untouched.
    const auto refuse = [&](const char* why) {
        reportTo(messages, nullptr, kInitializeSplines, "The tables cannot be generated: %s.\n", why);
        clearTables();
        return false;
    };
    if (!countInRange(nXiIn, 2) || !countInRange(nPIn, 2) || !countInRange(nSatIn, 3))
        return refuse("a count lies outside its range");
    // The negated comparisons also reject NaN, which would pass tests written as pMin <= 0 or pMax
    // <= pMin.
    if (!(pMin > 0) || !(pMax > pMin) || !std::isfinite(pMax)) return refuse("the pressure range is not valid");
    if (nc < 2 || !componentPressures) return refuse("the critical pressures of the two components are missing");
    // The curve knots run from pMin up to the critical pressure, so log(pc / pMin) has to be
    // positive for them to ascend.
    for (int n = 0; n < 2; ++n)
        if (!(componentPressures[n] > pMin) || !std::isfinite(componentPressures[n]))
            return refuse("a critical pressure does not lie above the lowest pressure");

    clearTables();
    // The flag is read after Tsat_pn and after the rows; true is taken to mean that the solver
    // does not supply the operation. It is cleared here so that an earlier call does not count.
    baseOperationCalled_ = false;
    nP = nPIn;
    nSat = nSatIn;
    nXi = nXiIn;
    // The grid has equal steps in ln p. From 1e5 to 1e7 Pa with nP = 3 the step is ln(100) / 2 =
    // 2.303, which gives 1e5, 1e6 and 1e7 Pa.
    const double dlnp = std::log(pMax / pMin) / (nP - 1);
    satMaxComponent = 0;
    satMinComponent = 1;

    // Pure-component curves: knots crowded towards both ends, the last one
    // at the critical pressure.
    for (const int component : {satMaxComponent, satMinComponent}) {
        std::vector<double>& P = component == satMaxComponent ? satMaxP : satMinP;
        std::vector<double>& T = component == satMaxComponent ? satMaxT : satMinT;
        const double pc = componentPressures[component];
        P.assign(static_cast<size_t>(nSat), 0.0);
        T.assign(static_cast<size_t>(nSat), 0.0);
        for (int k = 0; k < nSat; ++k) {
            // For nSat = 5 the shares are 0, 0.146, 0.5, 0.854 and 1. With pMin = 1e5 and pc = 1e7
            // the second knot lies at 1e5 * 100^0.146, about 1.96e5 Pa.
            const double share = 0.5 - 0.5 * std::cos(k * kNodePi / (nSat - 1));
            // The last knot is set to pc directly, because the shortened pi and the rounding of
            // exp and log would otherwise put it slightly beside the critical pressure.
            const double p = k == nSat - 1 ? pc : pMin * std::exp(std::log(pc / pMin) * share);
            // Starting from NaN lets the finiteness check after the loop catch a Tsat_pn that
            // returns without setting a temperature.
            double Tk = std::numeric_limits<double>::quiet_NaN();
            Tsat_pn(p, component, &Tk);
            if (baseOperationCalled_) return refuse("the solver supplies no pure-component saturation temperatures");
            P[static_cast<size_t>(k)] = p;
            T[static_cast<size_t>(k)] = Tk;
        }
    }
    if (!allFinite(satMaxT) || !allFinite(satMinT))
        return refuse("a pure-component saturation temperature is not a number");
    // Done before the rows, since generateRow scales its temperatures with TSatMax_p and
    // TSatMin_p.
    buildCurveSplines(false);

    // The record that carries the compositions (two entries each).
    std::unique_ptr<RefrigerantProperties> scratch;
    // bubblePoint_pxi gets pointers to both composition vectors of the record, so each needs room
    // for two entries. A record that is too small is replaced by a temporary one that reports
    // through the caller's message functions.
    if (!record || record->nc < 2 || record->xi.size() < 2 || record->xi_vbubble.size() < 2) {
        scratch.reset(new RefrigerantProperties(-2, this, 2));
        if (record) scratch->setMessageFunctions_Class(&record->functions);
        record = scratch.get();
    }
    const size_t cells = static_cast<size_t>(nP) * static_cast<size_t>(nXi);
    rowCount.assign(static_cast<size_t>(nP), 0);
    for (int k = 0; k < kTableCount; ++k) table(k).assign(cells, 0.0);
    pGrid.assign(static_cast<size_t>(nP), 0.0);
    std::vector<double> rowT(static_cast<size_t>(nXi), 0.0);
    int failedPoints = 0;
    for (int i = 0; i < nP; ++i) {
        pGrid[static_cast<size_t>(i)] = pMin * std::exp(i * dlnp);
        generateRow(*this, i, record, rowT, failedPoints);
        if (baseOperationCalled_) return refuse("the solver supplies no bubble points");
    }
    if (failedPoints > 0)
        reportTo(messages, nullptr, kInitializeSplines,
                  "%d bubble points gave values that are not numbers and were left out.\n", failedPoints);
    // The solver's own members served as the work area. Their table part is copied out and then
    // cleared, so nothing counts as loaded until installTables is called with checked data.
    out = static_cast<const MixtureTableData&>(*this);
    clearTables();
    return true;
}

void SplineMixtureSolver::generateRow(MixtureTableData& t, int i, RefrigerantProperties* record,
                                      std::vector<double>& rowT, int& failedPoints) {
    // Compositions are tried one after another and each accepted point is appended at position n,
    // so a failed point leaves no gap. Temperatures are collected in rowT and turned into the tau
    // tables once the row is complete.
    const double p = t.pGrid[static_cast<size_t>(i)];
    tlog_c("p=%f\n", p);
    const double Tmax = TSatMax_p(p), Tmin = TSatMin_p(p);
    const size_t row = static_cast<size_t>(i) * static_cast<size_t>(t.nXi);
    const auto at = [&](int k, int j) -> double& { return t.table(k)[row + static_cast<size_t>(j)]; };
    int n = 0;
    bool open = true, ended = false;
    for (int j = t.nXi - 1; j >= 0; --j) {
        double xiMin = 0, xiMax = 1;
        xiBubbleMinMax_p(p, &xiMin, &xiMax, record);
        // The loop starts at xiMax and moves down to xiMin, with points crowded at both ends. For
        // nXi = 5 and a range of 0 to 1 the values are 1, 0.854, 0.5, 0.146 and 0.
        const double xi = xiMax - (0.5 * std::cos(j * kNodePi / (t.nXi - 1)) + 0.5) * (xiMax - xiMin);
        copyMassFaction_xi(&xi, record);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // A result that bubblePoint_pxi does not set stays NaN, so the point is counted as failed
        // and not stored with a leftover value.
        double dLiq = nan, hLiq = nan, sLiq = nan, dVap = nan, hVap = nan, sVap = nan, T = nan;
        bubblePoint_pxi(p, record->xi.data(), record->xi_vbubble.data(), &dLiq, &hLiq, &sLiq, &dVap, &hVap, &sVap,
                        &T, record);
        if (baseOperationCalled_) return;
        if (ended) continue;
        const double xiVap = record->xi_vbubble[0];
        bool finite = true;
        for (double v : {dLiq, hLiq, sLiq, dVap, hVap, sVap, T, xiVap}) finite = finite && std::isfinite(v);
        // The test for zero protects the division by dLiq in the density comparison below.
        if (!finite || dLiq == 0) {
            ++failedPoints;
            continue;
        }
        // Densities of 300 and 290 differ by 3.3 percent and give an ordinary point. 300 and 298
        // differ by 0.7 percent and lead to the closure of the row.
        if (std::fabs((dVap - dLiq) / dLiq) >= kNearCriticalDensityRatio) {
            // At n = nXi the next cell would belong to the following row.
            if (n >= t.nXi) continue;
            rowT[static_cast<size_t>(n)] = T;
            at(MixtureTableData::XI_L, n) = xi;
            at(MixtureTableData::XI_V, n) = xiVap;
            at(MixtureTableData::D_L, n) = dLiq;
            at(MixtureTableData::D_V, n) = dVap;
            at(MixtureTableData::H_L, n) = hLiq;
            at(MixtureTableData::H_V, n) = hVap;
            at(MixtureTableData::S_L, n) = sLiq;
            at(MixtureTableData::S_V, n) = sVap;
            ++n;
            continue;
        }
        if (!open) continue;  // later near-critical compositions of a closed row
        open = false;
        // The closure extrapolates from two earlier points and adds two; a
        // row where that does not fit ends here.
        if (n < 2 || n + 2 > t.nXi) {
            ended = true;
            continue;
        }
        // Continues the last temperature step by 55 percent: 420 followed by 410 gives 410 - 5.5 =
        // 404.5.
        rowT[static_cast<size_t>(n)] = 1.55 * rowT[static_cast<size_t>(n - 1)] - 0.55 * rowT[static_cast<size_t>(n - 2)];
        rowT[static_cast<size_t>(n + 1)] = Tmax;
        at(MixtureTableData::XI_L, n) = at(MixtureTableData::XI_V, n) = xi;
        at(MixtureTableData::XI_L, n + 1) = at(MixtureTableData::XI_V, n + 1) = 0;
        // The first pass averages the two phases of the last ordinary point, for example 300 and
        // 280 to 290. The second pass reads the values just written, which are equal for both
        // phases, and so repeats them.
        for (int m = n; m <= n + 1; ++m) {
            const double dMean = 0.5 * (at(MixtureTableData::D_L, m - 1) + at(MixtureTableData::D_V, m - 1));
            const double hMean = 0.5 * (at(MixtureTableData::H_L, m - 1) + at(MixtureTableData::H_V, m - 1));
            at(MixtureTableData::D_L, m) = at(MixtureTableData::D_V, m) = dMean;
            at(MixtureTableData::H_L, m) = at(MixtureTableData::H_V, m) = hMean;
            at(MixtureTableData::S_L, m) = at(MixtureTableData::S_V, m) = sLiq;
        }
        n += 2;
    }
    // A row may end up with fewer than two points. That is not reported here; tableProblem refuses
    // the whole set afterwards in InitializeSplines.
    t.rowCount[static_cast<size_t>(i)] = n;
    // Scales temperatures to the range between the two pure-component values at this pressure: 350
    // between 300 and 400 gives 0.5. Both phases of a bubble point share one temperature, hence
    // the same tau for liquid and vapour.
    for (int j = 0; j < n; ++j)
        at(MixtureTableData::TAU_L, j) = at(MixtureTableData::TAU_V, j) =
            (rowT[static_cast<size_t>(j)] - Tmin) / (Tmax - Tmin);
}

// ---------------------------------------------------------------- entry

void SplineMixtureSolver::InitializeSplines(std::string fileName, double pMin, double pMax, int nPIn, int nSatIn,
                                            int nXiIn, RefrigerantProperties* record, bool endSlopes,
                                            MixtureTableSource source) {
    // Comes before everything else, so that each early return below leaves the solver without
    // tables instead of with old ones.
    clearTables();
    if (!record) record = defaultProperties;
    const RefrigerantProperties* messages = messageRecord(record);
    if (fileName.empty()) {
        reportTo(messages, nullptr, kInitializeSplines, "No table file name is given.\n");
        return;
    }
    // Generation happens on direct request, or with optionWord when the first component carries
    // the option TABULATE. Otherwise a file is loaded.
    const bool generate = source == MixtureTableSource::generate ||
                          (source == MixtureTableSource::optionWord && firstComponentOptions_ == "TABULATE");
    if (generate) {
        // Written into the user's data folder, never into the library's own data.
        const std::string folder = Gb_userDataFolder();
        const std::string path = folder.empty() ? std::string() : joinPath(folder.c_str(), fileName);
        MixtureTableData generated;
        if (!generateTables(generated, pMin, pMax, nPIn, nSatIn, nXiIn, record)) return;
        // Checked before writing, so that tables the loader would refuse never reach the data
        // folder.
        const std::string problem = tableProblem(generated);
        if (!problem.empty()) {
            reportTo(messages, nullptr, kInitializeSplines, "The generated tables cannot be used: %s.\n",
                      problem.c_str());
            return;
        }
        if (folder.empty()) {
            reportTo(messages, nullptr, kInitializeSplines,
                      "No writable data folder of the user's (Vedur_setDataPaths or VedurDataPath): the table file "
                      "%s is not written; the generated tables are used.\n",
                      fileName.c_str());
        } else if (!writeTableFile(path, generated)) {
            reportTo(messages, nullptr, kInitializeSplines,
                      "The table file %s cannot be written; the generated tables are used.\n", path.c_str());
        } else {
            // The file just written is read back and installed, so this run uses the same values
            // that a later load will find.
            MixtureTableData readBack;
            if (readTableFile(path, readBack, nullptr, messages)) {
                installTables(std::move(readBack), endSlopes);
                return;
            }
        }
        // Reached when there is no folder, when writing failed or when the file could not be read
        // back. The generated tables are still valid in memory, so the solver stays usable in this
        // run.
        installTables(std::move(generated), endSlopes);
        return;
    }
    const std::string path = Gb_findDataFile(fileName);
    if (path.empty()) {
        reportTo(messages, nullptr, kInitializeSplines, "The table file %s is in none of the data folders (%s).\n",
                  fileName.c_str(), Gb_dataPathsTried().c_str());
        return;
    }
    MixtureTableData loaded;
    // The counts and the pressure range come from the file here; the arguments of the same meaning
    // only steer generation. If reading fails, the solver keeps the cleared state from the start
    // of the function.
    if (readTableFile(path, loaded, nullptr, messages)) installTables(std::move(loaded), endSlopes);
}

}  // namespace Vedur
