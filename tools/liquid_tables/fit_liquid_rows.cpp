// Fits rows of the built-in liquid table to published data and writes them
// into the row file data/liquid/LD.json (the other rows stay as they are).
//
//   fit_liquid_rows <repository folder>
//
// Sources (data/published/liquid):
//   THERMINOL66, THERMINOL72, THERMINOLD12   the data-sheet tables
//   WATER       the library's own WATER at max(101325 Pa, 1.01 p_sat), every 1 K
//   ZITRECM10, ZITRECM20   the Zitrec M correlation (by volume fraction) at the
//               fraction whose freezing point is the low end of the data range
//
// Fitting rules: least squares in relative deviation on a scaled temperature,
// converted to powers of T. Density, heat capacity and conductivity are
// polynomials of the row's counts. Viscosity: nu = eta/rho of the source; the
// power form nu = P(T)^e is fitted as nu^(1/e) for every e = -1 .. -40; the
// exponential-inverse form as ln nu = sum v_i T^-i. Range check on a 0.5 K
// grid over [T_min, T_max]: rho, cp, lambda and nu positive and finite, nu
// decreasing. The exponent with the smallest largest viscosity deviation among
// those passing on the whole range is taken; when that deviation exceeds 5 %
// or none passes, the best exponent on the data range is taken and the range
// narrowed to the largest whole-kelvin interval around the data range where
// the check holds. Offsets: h = s = 0 at 273.15 K (WATER: 273.16 K).
//
// Prints one summary line per row (range, exponent, largest deviations).
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GeneratedSources.h"
#include "framework/JSONReader.h"
#include "liquid/VedurLiquid.h"
#include "numerics/IndexedArrays.h"
#include "numerics/LevenbergMarquardt.h"
#include "zelmo/vle_functions.h"

namespace fs = std::filesystem;
using zelmo_tools::fail;

namespace {

// Source points of one liquid.
struct Points {
    std::vector<double> T, rho, cp, lambda, eta;
    void add(double t, double r, double c, double l, double e) {
        T.push_back(t);
        rho.push_back(r);
        cp.push_back(c);
        lambda.push_back(l);
        eta.push_back(e);
    }
};

// ---------------------------------------------------------------------------
// Least squares.

void polynomialModel(double x, double* a, double* ymod, double* dyda, int ma) {
    double power = 1.0, sum = 0.0;
    for (int k = 1; k <= ma; ++k) {
        dyda[k] = power;
        sum += a[k] * power;
        power *= x;
    }
    *ymod = sum;
}

// Coefficients (lowest power first) of the n-term polynomial in x that fits
// y with the standard deviations sig, by Levenberg-Marquardt steps on the
// scaled variable (x - centre)/halfWidth, converted to powers of x.
std::vector<double> fitPolynomial(const std::vector<double>& x, const std::vector<double>& y,
                                  const std::vector<double>& sig, int n) {
    using namespace Vedur;
    double lo = x[0], hi = x[0];
    for (double v : x) lo = std::min(lo, v), hi = std::max(hi, v);
    const double centre = 0.5 * (lo + hi), halfWidth = 0.5 * (hi - lo);
    const int m = static_cast<int>(x.size());
    std::vector<double> t(m + 1), yy(m + 1), ss(m + 1);
    for (int i = 0; i < m; ++i) {
        t[i + 1] = (x[i] - centre) / halfWidth;
        yy[i + 1] = y[i];
        ss[i + 1] = sig[i];
    }
    std::vector<double> a(n + 1, 0.0);
    std::vector<int> ia(n + 1, 1);
    double mean = 0.0;
    for (double v : y) mean += v / m;
    a[1] = mean;
    double** covar = nrutil::matrix(1, n, 1, n);
    double** alpha = nrutil::matrix(1, n, 1, n);
    MrqminContext context;
    double chisq = 0.0, alamda = -1.0, previous = HUGE_VAL;
    for (int step = 0; step < 100; ++step) {
        if (mrqmin(context, t.data(), yy.data(), ss.data(), m, a.data(), ia.data(), n, covar, alpha, &chisq,
                   &polynomialModel, &alamda) != 0)
            fail("the least-squares fit failed");
        if (step > 5 && std::fabs(previous - chisq) <= 1e-15 * chisq && alamda < 1e-6) break;
        previous = chisq;
    }
    alamda = 0.0;
    mrqmin(context, t.data(), yy.data(), ss.data(), m, a.data(), ia.data(), n, covar, alpha, &chisq,
           &polynomialModel, &alamda);
    nrutil::free_matrix(covar, 1, n, 1, n);
    nrutil::free_matrix(alpha, 1, n, 1, n);

    // sum a_i ((x - c)/w)^i = sum b_k x^k.
    std::vector<double> b(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const double scale = a[i + 1] / std::pow(halfWidth, i);
        double binomial = 1.0;
        for (int k = 0; k <= i; ++k) {
            b[k] += scale * binomial * std::pow(-centre, i - k);
            binomial = binomial * (i - k) / (k + 1);
        }
    }
    return b;
}

std::vector<double> relativeWeights(const std::vector<double>& y) {
    std::vector<double> sig;
    for (double v : y) sig.push_back(std::fabs(v));
    return sig;
}

std::vector<double> relativeFit(const std::vector<double>& T, const std::vector<double>& y, int n) {
    return fitPolynomial(T, y, relativeWeights(y), n);
}

// ---------------------------------------------------------------------------
// Rows.

struct Fit {
    VedurLiquidRow row;
    int exponent = 0;
    double dRho = 0, dCp = 0, dLambda = 0, dEta = 0;  // largest relative deviations
};

// Runs f on a record of the row.
template <class F>
auto withRecord(const VedurLiquidRow& row, F f) {
    PureLiquidCalculation* l = VedurLiquid_Constructor(&row, 0);
    auto result = f(l);
    PureLiquidCalculation_Release(l);
    return result;
}

// Range check on the 0.5 K grid from lo to hi (hi included).
bool rangeHolds(const VedurLiquidRow& row, double lo, double hi) {
    return withRecord(row, [lo, hi](PureLiquidCalculation* l) {
        double previousNu = HUGE_VAL;
        for (int k = 0;; ++k) {
            const double T = std::min(lo + 0.5 * k, hi);
            const double rho = l->rho(l, T), cp = l->cp(l, T), lambda = l->lambda(l, T);
            const double nu = l->eta(l, T, rho) / rho;
            for (double v : {rho, cp, lambda, nu})
                if (!(std::isfinite(v) && v > 0)) return false;
            if (!(nu < previousNu)) return false;
            previousNu = nu;
            if (T >= hi) return true;
        }
    });
}

void deviations(Fit& fit, const Points& p) {
    withRecord(fit.row, [&fit, &p](PureLiquidCalculation* l) {
        fit.dRho = fit.dCp = fit.dLambda = fit.dEta = 0;
        for (size_t i = 0; i < p.T.size(); ++i) {
            const double T = p.T[i], rho = l->rho(l, T);
            fit.dRho = std::max(fit.dRho, std::fabs(rho / p.rho[i] - 1));
            fit.dCp = std::max(fit.dCp, std::fabs(l->cp(l, T) / p.cp[i] - 1));
            fit.dLambda = std::max(fit.dLambda, std::fabs(l->lambda(l, T) / p.lambda[i] - 1));
            const double eta = l->eta(l, T, rho);
            fit.dEta = std::isfinite(eta) ? std::max(fit.dEta, std::fabs(eta / p.eta[i] - 1)) : HUGE_VAL;
        }
        return 0;
    });
}

void setOffsets(VedurLiquidRow& row, double T) {
    row.hOffset = row.sOffset = 0;
    const double h = withRecord(row, [T](PureLiquidCalculation* l) { return l->h(l, T); });
    const double s = withRecord(row, [T](PureLiquidCalculation* l) { return l->s(l, T); });
    row.hOffset = -h;
    row.sOffset = -s;
}

template <size_t N>
void copy(const std::vector<double>& from, double (&to)[N]) {
    for (size_t i = 0; i < N; ++i) to[i] = i < from.size() ? from[i] : 0.0;
}

// Fits the row (counts, form and ranges as found in the table) to the points.
Fit fitRow(const VedurLiquidRow& table, const Points& p, double referenceT) {
    Fit best;
    best.row = table;
    VedurLiquidRow& r = best.row;
    r.hasData = 1;
    r.T0 = 0;
    r.T_data_min = p.T.front();
    r.T_data_max = p.T.back();
    copy(relativeFit(p.T, p.rho, r.Nrho), r.rhoCoefficients);
    copy(relativeFit(p.T, p.cp, r.Ncp), r.cpCoefficients);
    copy(relativeFit(p.T, p.lambda, r.Nlambda), r.lambdaCoefficients);
    std::vector<double> nu;
    for (size_t i = 0; i < p.T.size(); ++i) nu.push_back(p.eta[i] / p.rho[i]);

    if (r.viscosityModel == 1) {
        // Power form: the exponent passing on the whole range with the
        // smallest largest deviation, else the best one on the data range.
        bool found = false;
        Fit bestOnData;
        bool foundOnData = false;
        for (int e = -1; e >= -40; --e) {
            Fit f = best;
            std::vector<double> z;
            for (double v : nu) z.push_back(std::pow(v, 1.0 / e));
            std::vector<double> v = relativeFit(p.T, z, f.row.Neta);
            v.push_back(e);
            copy(v, f.row.etaCoefficients);
            f.exponent = e;
            deviations(f, p);
            if (rangeHolds(f.row, f.row.T_data_min, f.row.T_data_max) &&
                (!foundOnData || f.dEta < bestOnData.dEta)) {
                bestOnData = f;
                foundOnData = true;
            }
            if (rangeHolds(f.row, f.row.T_min, f.row.T_max) && (!found || f.dEta < best.dEta)) {
                best = f;
                found = true;
            }
        }
        if (!found || best.dEta > 0.05) {
            if (!foundOnData) fail(std::string(r.name) + ": no exponent passes the check on the data range");
            best = bestOnData;
        }
    } else {
        // Exponential inverse polynomial in T (T0 = 0).
        std::vector<double> u, lnNu, ones;
        for (size_t i = 0; i < p.T.size(); ++i) {
            u.push_back(1.0 / p.T[i]);
            lnNu.push_back(std::log(nu[i]));
            ones.push_back(1.0);
        }
        copy(fitPolynomial(u, lnNu, ones, r.Neta), r.etaCoefficients);
        deviations(best, p);
    }

    // Narrow the range to what passes the check, in whole kelvins around the data.
    VedurLiquidRow& f = best.row;
    if (!rangeHolds(f, f.T_min, f.T_max)) {
        if (!rangeHolds(f, f.T_data_min, f.T_data_max)) fail(std::string(f.name) + ": the fit fails on its data");
        double lo = std::floor(f.T_data_min), hi = std::ceil(f.T_data_max);
        if (!rangeHolds(f, lo, hi)) lo = f.T_data_min, hi = f.T_data_max;
        while (lo - 1 >= f.T_min && rangeHolds(f, lo - 1, hi)) lo -= 1;
        while (hi + 1 <= f.T_max && rangeHolds(f, lo, hi + 1)) hi += 1;
        f.T_min = lo;
        f.T_max = hi;
    }
    setOffsets(f, referenceT);
    return best;
}

// ---------------------------------------------------------------------------
// Sources.

Points dataSheet(const fs::path& file) {
    std::ifstream in(file);
    if (!in) fail("cannot read " + file.string());
    std::string line;
    std::getline(in, line);
    Points p;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<double> v;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, ',')) v.push_back(cell.empty() ? 0.0 : std::strtod(cell.c_str(), nullptr));
        if (v.size() < 5) fail(file.string() + ": short line");
        p.add(v[0], v[1], v[2], v[3], v[4]);
    }
    return p;
}

Points libraryWater() {
    Points p;
    const double xi[1] = {1.0};
    std::vector<double> grid;
    // The row's whole range above the triple point, so that the fit holds up
    // to T_max.
    for (double T = 273.16; T < 550 - 1e-9; T += 1.0) grid.push_back(T);
    grid.push_back(550);
    for (double T : grid) {
        const double pSat = Vedur_VLEFluidFunctions_bubblePressure_Txi(T, xi, "WATER", 1);
        const double pressure = std::max(101325.0, 1.01 * pSat);
        p.add(T, Vedur_VLEFluidFunctions_density_pTxi(pressure, T, xi, "WATER", 1),
              Vedur_VLEFluidFunctions_specificIsobaricHeatCapacity_pTxi(pressure, T, xi, "WATER", 1),
              Vedur_VLEFluidFunctions_thermalConductivity_pTxi(pressure, T, xi, "WATER", 1),
              Vedur_VLEFluidFunctions_dynamicViscosity_pTxi(pressure, T, xi, "WATER", 1));
        for (double v : {p.rho.back(), p.cp.back(), p.lambda.back(), p.eta.back()})
            if (!(std::isfinite(v) && v > 0)) fail("the library's WATER gives no value at " + std::to_string(T));
    }
    return p;
}

// The Zitrec M correlation: coeffs[j][i] multiplies (T - Tbase)^j (x - xbase)^i;
// viscosity (Pa s) and freezing point (K) are exponentials of their sums.
struct Zitrec {
    rapidjson::Document doc;
    double Tbase = 0, xbase = 0;

    explicit Zitrec(const fs::path& file) {
        const std::string text = zelmo_tools::fileText(file);
        Vedur::JSONReadError error;
        if (!Vedur::parseJSONText(text, doc, error)) fail(file.string() + ": " + error.describe());
        if (!doc.IsObject()) fail("cannot read " + file.string());
        Tbase = doc["Tbase"].GetDouble();
        xbase = doc["xbase"].GetDouble();
    }
    double sum(const char* property, double T, double x) const {
        const rapidjson::Value& c = doc[property]["coeffs"];
        double s = 0.0;
        for (rapidjson::SizeType j = 0; j < c.Size(); ++j)
            for (rapidjson::SizeType i = 0; i < c[j].Size(); ++i)
                s += c[j][i].GetDouble() * std::pow(T - Tbase, j) * std::pow(x - xbase, i);
        return s;
    }
    double freezingPoint(double x) const { return std::exp(sum("T_freeze", Tbase, x)); }
    // The volume fraction whose freezing point is T (bisection; the freezing
    // point falls with the fraction).
    double fraction(double T) const {
        double lo = 0.0, hi = 0.6;
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (lo + hi);
            (freezingPoint(mid) > T ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }
    Points points(double x, double lo, double hi) const {
        Points p;
        for (double T = lo; T <= hi + 1e-9; T += 1.0)
            p.add(T, sum("density", T, x), sum("specific_heat", T, x), sum("conductivity", T, x),
                  std::exp(sum("viscosity", T, x)));
        return p;
    }
};

// ---------------------------------------------------------------------------
// Row file.

rapidjson::Value numbers(const double* v, int n, rapidjson::Document::AllocatorType& a) {
    rapidjson::Value out(rapidjson::kArrayType);
    for (int i = 0; i < n; ++i) out.PushBack(v[i], a);
    return out;
}

void store(rapidjson::Value& row, const Fit& fit, const std::string& description, const std::string& reference,
           rapidjson::Document::AllocatorType& a) {
    const VedurLiquidRow& r = fit.row;
    const auto set = [&row, &a](const char* key, rapidjson::Value value) {
        if (row.HasMember(key))
            row[key] = value;
        else
            row.AddMember(rapidjson::Value(key, a), value, a);
    };
    set("description", rapidjson::Value(description.c_str(), a));
    set("reference", rapidjson::Value(reference.c_str(), a));
    set("hasData", rapidjson::Value(true));
    set("T_min", rapidjson::Value(r.T_min));
    set("T_max", rapidjson::Value(r.T_max));
    set("T_data_min", rapidjson::Value(r.T_data_min));
    set("T_data_max", rapidjson::Value(r.T_data_max));
    set("cp", numbers(r.cpCoefficients, r.Ncp, a));
    set("rho", numbers(r.rhoCoefficients, r.Nrho, a));
    set("eta", numbers(r.etaCoefficients, r.Neta + (r.viscosityModel == 1 ? 1 : 0), a));
    set("lambda", numbers(r.lambdaCoefficients, r.Nlambda, a));
    set("hOffset", rapidjson::Value(r.hOffset));
    set("sOffset", rapidjson::Value(r.sOffset));
}

// The table row of that name as the generator would read it (counts, form,
// ranges; coefficients are not needed).
VedurLiquidRow tableRow(const rapidjson::Value& row) {
    VedurLiquidRow r{};
    r.name = row["name"].GetString();
    r.code = r.description = r.reference = "";
    r.T_min = row["T_min"].GetDouble();
    r.T_max = row["T_max"].GetDouble();
    r.Ncp = row["Ncp"].GetInt();
    r.Nrho = row["Nrho"].GetInt();
    r.Neta = row["Neta"].GetInt();
    r.Nlambda = row["Nlambda"].GetInt();
    r.viscosityModel = row["viscosityModel"].GetInt();
    r.dynamicViscosity = row["dynamicViscosity"].GetBool() ? 1 : 0;
    return r;
}

struct Job {
    const char* name;
    std::function<Points()> points;
    double referenceT;
    std::string description, reference;
};

std::string percent(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f %%", 100 * v);
    return b;
}

int run(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fit_liquid_rows <repository folder>\n");
        return 2;
    }
    const fs::path top = argv[1];
    const fs::path published = top / "data/published/liquid";
    const fs::path rowFile = top / "data/liquid/LD.json";
    const Zitrec zitrec(published / "coolprop-incompressible/ZM.json");
    const double x10 = zitrec.fraction(263.15), x20 = zitrec.fraction(253.15);
    char zitrecNote[2][300];
    for (int k = 0; k < 2; ++k)
        std::snprintf(zitrecNote[k], sizeof zitrecNote[k],
                      "Fit to the Zitrec M correlation of CoolProp (Arteco 2010, Skovrup 2013; MIT licence) at "
                      "volume fraction %.4f, whose freezing point is %s K",
                      k == 0 ? x10 : x20, k == 0 ? "263.15" : "253.15");
    const std::string sheet = "Fit to the maker's data-sheet table (Solutia, Therminol 2014) as collected in CoolProp "
                              "(MIT licence)";
    const std::vector<Job> jobs = {
        {"THERMINOL66", [&] { return dataSheet(published / "coolprop-datasheet-tables/therminol-66.csv"); }, 273.15,
         "Heat transfer fluid Therminol 66 (Eastman)", sheet},
        {"THERMINOL72", [&] { return dataSheet(published / "coolprop-datasheet-tables/therminol-72.csv"); }, 273.15,
         "Heat transfer fluid Therminol 72 (Eastman)", sheet},
        {"THERMINOLD12", [&] { return dataSheet(published / "coolprop-datasheet-tables/therminol-d12.csv"); }, 273.15,
         "Heat transfer fluid Therminol D-12 (Eastman)", sheet},
        {"WATER", [] { return libraryWater(); }, 273.16, "Water",
         "Fit to the library's WATER (IAPWS-95, viscosity IAPWS 2008, conductivity IAPWS 2011) at max(101325 Pa, "
         "1.01 p_sat), every 1 K"},
        {"ZITRECM10", [&] { return zitrec.points(x10, 263.15, 373.15); }, 273.15,
         "Heat transfer fluid Zitrec M, freezing point -10 C (Arteco)", zitrecNote[0]},
        {"ZITRECM20", [&] { return zitrec.points(x20, 253.15, 373.15); }, 273.15,
         "Heat transfer fluid Zitrec M, freezing point -20 C (Arteco)", zitrecNote[1]},
    };

    rapidjson::Document doc;
    const std::string text = zelmo_tools::fileText(rowFile);
    Vedur::JSONReadError error;
    if (!Vedur::parseJSONText(text, doc, error)) fail(rowFile.string() + ": " + error.describe());
    if (!doc.IsObject() || !doc.HasMember("rows")) fail("cannot read " + rowFile.string());
    for (const Job& job : jobs) {
        rapidjson::Value* row = nullptr;
        for (rapidjson::Value& r : doc["rows"].GetArray())
            if (std::string(r["name"].GetString()) == job.name) row = &r;
        if (!row) fail(std::string("no row ") + job.name);
        const Fit fit = fitRow(tableRow(*row), job.points(), job.referenceT);
        store(*row, fit, job.description, job.reference, doc.GetAllocator());
        std::printf("| %s | %g-%g | %g-%g | %s | %s | %s | %s | %s |\n", job.name, fit.row.T_min, fit.row.T_max,
                    fit.row.T_data_min, fit.row.T_data_max,
                    fit.exponent ? std::to_string(fit.exponent).c_str() : "-", percent(fit.dRho).c_str(),
                    percent(fit.dCp).c_str(), percent(fit.dLambda).c_str(), percent(fit.dEta).c_str());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    doc.Accept(writer);
    zelmo_tools::writeFile(rowFile, std::string(buffer.GetString()) + "\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fit_liquid_rows: %s\n", e.what());
        return 1;
    }
}
