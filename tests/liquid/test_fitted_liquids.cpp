// Rows of the built-in table fitted to published data: every source point of
// the data range reproduced, WATER against the library's own water, the range
// check over each row's whole range and the zero of h and s.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/NameLists.h"
#include "liquid/LiquidTestSupport.h"
#include "liquid/VedurLiquid.h"
#include "support/JSONText.h"
#include "zelmo/vle_functions.h"

namespace test_fitted_liquids {

using zelmo_test::PureLiquidPtr;

namespace {

PureLiquidPtr builtIn(const std::string& name) {
    const int row = Gb_VedurLiquidExists(name.c_str());
    return PureLiquidPtr(row >= 0 ? VedurLiquid_Constructor(LD, row) : nullptr);
}

double relative(double value, double reference) { return std::fabs(value / reference - 1.0); }

struct Tolerances {
    double rho, cp, lambda, eta;
};

// Checks one source point against the liquid: eta is nu rho of the row.
void expectPoint(const PureLiquidPtr& l, double T, double rho, double cp, double lambda, double eta,
                 const Tolerances& tol) {
    const double rhoRow = l->rho(l.get(), T);
    EXPECT_LT(relative(rhoRow, rho), tol.rho) << l->name << " rho at " << T;
    EXPECT_LT(relative(l->cp(l.get(), T), cp), tol.cp) << l->name << " cp at " << T;
    EXPECT_LT(relative(l->lambda(l.get(), T), lambda), tol.lambda) << l->name << " lambda at " << T;
    EXPECT_LT(relative(l->eta(l.get(), T, rhoRow), eta), tol.eta) << l->name << " eta at " << T;
}

// The Zitrec M correlation as published: coeffs[j][i] multiplies
// (T - Tbase)^j (x - xbase)^i, x the volume fraction; viscosity in Pa s and
// freezing point in K are the exponentials of their sums.
class ZitrecCorrelation {
public:
    ZitrecCorrelation()
        : doc_(zelmo_test::parsedJSONFile(zelmo_test::publishedLiquidData("coolprop-incompressible/ZM.json"))) {}
    bool valid() const { return doc_.IsObject(); }
    double sum(const char* property, double T, double x) const {
        const rapidjson::Value& c = doc_[property]["coeffs"];
        const double dT = T - doc_["Tbase"].GetDouble(), dx = x - doc_["xbase"].GetDouble();
        double s = 0.0;
        for (rapidjson::SizeType j = 0; j < c.Size(); ++j)
            for (rapidjson::SizeType i = 0; i < c[j].Size(); ++i)
                s += c[j][i].GetDouble() * std::pow(dT, j) * std::pow(dx, i);
        return s;
    }
    // Fraction whose freezing point is T, by bisection between 0.05 and 0.5
    // (the freezing point falls as the fraction grows).
    double fractionFreezingAt(double T) const {
        double lo = 0.05, hi = 0.5;
        while (hi - lo > 1e-14) {
            const double mid = 0.5 * (lo + hi);
            (std::exp(sum("T_freeze", 0, mid)) > T ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }

private:
    rapidjson::Document doc_;
};

}  // namespace

TEST(FittedLiquids, DataSheetPointsInTheDataRange) {
    struct Case {
        const char* liquid;
        const char* sheet;
        double rhoTolerance;  // Therminol 72's densities have three digits
    };
    const Case cases[] = {{"THERMINOL66", "therminol-66.csv", 0.003},
                          {"THERMINOL72", "therminol-72.csv", 0.007},
                          {"THERMINOLD12", "therminol-d12.csv", 0.003}};
    for (const Case& c : cases) {
        PureLiquidPtr l = builtIn(c.liquid);
        ASSERT_TRUE(l) << c.liquid;
        const VedurLiquidRow& row = *static_cast<const VedurLiquidRow*>(l->data);
        int points = 0;
        for (const auto& p : zelmo_test::readCsv(
                 zelmo_test::publishedLiquidData(std::string("coolprop-datasheet-tables/") + c.sheet))) {
            const auto value = [&p](const char* column) { return std::strtod(p.at(column).c_str(), nullptr); };
            const double T = value("T_K");
            if (T < row.T_data_min - 1e-9 || T > row.T_data_max + 1e-9) continue;
            expectPoint(l, T, value("rho_kg_m3"), value("cp_J_kgK"), value("lambda_W_mK"), value("eta_Pas"),
                        {c.rhoTolerance, 0.005, 0.01, 0.03});
            ++points;
        }
        EXPECT_GE(points, 30) << c.liquid;
    }
    // The data ranges are those of the tables.
    EXPECT_EQ(LD[Gb_VedurLiquidExists("THERMINOL66")].T_data_min, 273.15);
    EXPECT_EQ(LD[Gb_VedurLiquidExists("THERMINOL66")].T_data_max, 653.15);
    EXPECT_EQ(LD[Gb_VedurLiquidExists("THERMINOL72")].T_data_min, 263.15);
    EXPECT_EQ(LD[Gb_VedurLiquidExists("THERMINOLD12")].T_data_min, 188.15);
    EXPECT_EQ(LD[Gb_VedurLiquidExists("THERMINOLD12")].T_data_max, 503.15);
}

TEST(FittedLiquids, ZitrecAgainstTheCorrelation) {
    const ZitrecCorrelation zm;
    ASSERT_TRUE(zm.valid());
    struct Case {
        const char* liquid;
        double freezingPoint;
    };
    for (const Case& c : {Case{"ZITRECM10", 263.15}, Case{"ZITRECM20", 253.15}}) {
        PureLiquidPtr l = builtIn(c.liquid);
        ASSERT_TRUE(l) << c.liquid;
        const double x = zm.fractionFreezingAt(c.freezingPoint);
        EXPECT_NEAR(std::exp(zm.sum("T_freeze", 0, x)), c.freezingPoint, 1e-9);
        const VedurLiquidRow& row = *static_cast<const VedurLiquidRow*>(l->data);
        EXPECT_EQ(row.T_data_min, c.freezingPoint);
        EXPECT_EQ(row.T_data_max, 373.15);
        for (double T = c.freezingPoint; T <= 373.15 + 1e-9; T += 0.5)
            expectPoint(l, T, zm.sum("density", T, x), zm.sum("specific_heat", T, x), zm.sum("conductivity", T, x),
                        std::exp(zm.sum("viscosity", T, x)), {0.003, 0.005, 0.01, 0.03});
    }
}

// Every kelvin from the triple point to the row's upper limit against the
// library's IAPWS-95 water (IAPWS 2008 viscosity, IAPWS 2011 conductivity) at
// max(101325 Pa, 1.01 p_sat); below the triple point down to the row's lower
// limit a subcooled liquid that stays physical.
TEST(FittedLiquids, WaterAgainstTheLibrarysWater) {
    PureLiquidPtr l = builtIn("WATER");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->T_min, 273.16);  // the range of its data (the row's: from 250 K)
    EXPECT_EQ(l->T_max, 550);
    const double xi[1] = {1.0};
    for (double T = 273.16;; T = std::fmin(T + 1, 550)) {
        const double p = std::max(101325.0, 1.01 * Vedur_VLEFluidFunctions_bubblePressure_Txi(T, xi, "WATER", 1));
        expectPoint(l, T, Vedur_VLEFluidFunctions_density_pTxi(p, T, xi, "WATER", 1),
                    Vedur_VLEFluidFunctions_specificIsobaricHeatCapacity_pTxi(p, T, xi, "WATER", 1),
                    Vedur_VLEFluidFunctions_thermalConductivity_pTxi(p, T, xi, "WATER", 1),
                    Vedur_VLEFluidFunctions_dynamicViscosity_pTxi(p, T, xi, "WATER", 1), {0.0005, 0.003, 0.003, 0.002});
        if (T == 550) break;
    }
    double previous = HUGE_VAL;
    for (double T = 250; T <= 273.16; T += 0.25) {
        const double rho = l->rho(l.get(), T), eta = l->eta(l.get(), T, rho);
        for (double v : {rho, l->cp(l.get(), T), l->lambda(l.get(), T), eta, l->h(l.get(), T), l->s(l.get(), T)})
            EXPECT_TRUE(std::isfinite(v)) << T;
        EXPECT_GT(rho, 0) << T;
        EXPECT_GT(l->cp(l.get(), T), 0) << T;
        EXPECT_GT(l->lambda(l.get(), T), 0) << T;
        EXPECT_LT(eta, previous) << T;
        previous = eta;
    }
    // Steam-table values of the liquid at 100 C, zero at the triple point.
    EXPECT_NEAR(l->h(l.get(), 373.15), 419.1e3, 0.3e3);
    EXPECT_NEAR(l->s(l.get(), 373.15), 1.307e3, 0.002e3);
}

// The check of a row's range: rho, cp, lambda and nu positive and finite, nu
// decreasing, on a 0.5 K grid from lo to hi.
bool rangeHolds(const PureLiquidPtr& l, double lo, double hi, std::string* failure = nullptr) {
    double previous = HUGE_VAL;
    for (double T = lo; T <= hi + 1e-9; T += 0.5) {
        const double rho = l->rho(l.get(), T), cp = l->cp(l.get(), T), lambda = l->lambda(l.get(), T);
        const double nu = l->eta(l.get(), T, rho) / rho;
        bool good = nu < previous;
        for (double v : {rho, cp, lambda, nu}) good = good && std::isfinite(v) && v > 0;
        if (!good) {
            if (failure) *failure = "fails at " + std::to_string(T);
            return false;
        }
        previous = nu;
    }
    return true;
}

// Every row with data: the range check over the whole range, h = s = 0 at
// the reference temperature (273.15 K, WATER 273.16 K), the range within the
// table's and around the data; a range narrowed from the table's cannot grow
// by one kelvin.
TEST(FittedLiquids, RangeCheckAndZeroOfEveryRowWithData) {
    struct Range {
        const char* name;
        double T_min, T_max;  // as first listed
    };
    const Range table[] = {{"ADDINOLXW15", 240, 600}, {"THERMINOL66", 260, 750}, {"THERMINOL72", 200, 750},
                           {"THERMINOLD12", 150, 750}, {"WATER", 250, 550},      {"ZITRECM10", 250, 400},
                           {"ZITRECM20", 240, 400}};
    int rows = 0;
    for (int i = 0; i < VedurLiquid_NumberOfMediums; ++i) {
        const VedurLiquidRow& r = LD[i];
        if (!r.hasData) continue;
        ++rows;
        PureLiquidPtr l(VedurLiquid_Constructor(LD, i));
        std::string failure;
        EXPECT_TRUE(rangeHolds(l, r.T_min, r.T_max, &failure)) << r.name << " " << failure;
        const double Tref = std::string(r.name) == "WATER" ? 273.16 : 273.15;
        EXPECT_NEAR(l->h(l.get(), Tref), 0.0, 1e-6) << r.name;
        EXPECT_NEAR(l->s(l.get(), Tref), 0.0, 1e-8) << r.name;
        EXPECT_LE(r.T_min, r.T_data_min) << r.name;
        EXPECT_GE(r.T_max, r.T_data_max) << r.name;
        const Range* listed = nullptr;
        for (const Range& t : table)
            if (std::string(t.name) == r.name) listed = &t;
        ASSERT_TRUE(listed) << r.name;
        EXPECT_GE(r.T_min, listed->T_min) << r.name;
        EXPECT_LE(r.T_max, listed->T_max) << r.name;
        if (r.T_min > listed->T_min) {
            EXPECT_EQ(r.T_min, std::floor(r.T_min)) << r.name;
            EXPECT_FALSE(rangeHolds(l, r.T_min - 1, r.T_max)) << r.name;
        }
        if (r.T_max < listed->T_max) {
            EXPECT_EQ(r.T_max, std::floor(r.T_max)) << r.name;
            EXPECT_FALSE(rangeHolds(l, r.T_min, r.T_max + 1)) << r.name;
        }
    }
    EXPECT_EQ(rows, 7);
    // The Zitrec correlation's viscosity turns up above about 390 K.
    EXPECT_LT(LD[Gb_VedurLiquidExists("ZITRECM10")].T_max, 400);
    EXPECT_LT(LD[Gb_VedurLiquidExists("ZITRECM20")].T_max, 400);
}

}  // namespace test_fitted_liquids
