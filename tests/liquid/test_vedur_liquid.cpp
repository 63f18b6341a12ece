// Liquids of the built-in polynomial tables: values against the published
// coefficients and data sheets, derivatives against central differences, the
// choice of evaluation kernel and the information record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/NameLists.h"
#include "liquid/LiquidTestSupport.h"
#include "liquid/VedurLiquid.h"

namespace test_vedur_liquid {

using zelmo_test::PureLiquidPtr;

namespace {

// Coefficients run in ascending powers, c[0] being the constant, and an empty vector gives 0. The
// running power replaces a call of pow per term: {1, 2, 3} at x = 2 gives 1 + 4 + 12 = 17.
double polynomial(const std::vector<double>& c, double x) {
    double sum = 0.0, power = 1.0;
    for (double ci : c) {
        sum += ci * power;
        power *= x;
    }
    return sum;
}

// The returned smart pointer owns the liquid. The tests keep the table alive at least as long as
// the liquid, so that none of them depends on whether the constructor copies the row.
PureLiquidPtr build(const VedurLiquidRow* table, int row) { return PureLiquidPtr(VedurLiquid_Constructor(table, row)); }

// A negative row number stands for an unknown name and becomes a null pointer, which the caller
// has to test before it goes through the function slots.
PureLiquidPtr builtIn(const char* name) {
    const int row = Gb_VedurLiquidExists(name);
    return row >= 0 ? build(LD, row) : nullptr;
}

PureLiquidPtr iir(const char* name) {
    const int row = Gb_IIRSWF_LiquidExists(name);
    return row >= 0 ? build(IIRSWF_pureCoeffs, row) : nullptr;
}

// The sign of the deviation is lost and the reference must not be zero: 99 against 100 gives 0.01.
double relative(double value, double reference) { return std::fabs(value / reference - 1.0); }

// A row of the layout with the given forms; every coefficient zero.
VedurLiquidRow syntheticRow(double T0, int ncp, int nrho, int model, int neta, int nlambda, int dynamic) {
    // The empty braces zero the whole row, so the offsets and coefficients a test does not set
    // take no part in its results.
    VedurLiquidRow r{};
    r.name = "SYNTHETIC";
    r.code = "SYN";
    r.description = "synthetic row";
    r.reference = "test";
    r.hasData = 1;
    r.T_min = 200;
    r.T_max = 400;
    // With -1 for both data limits the liquid reports the row's own T_min of 200, as
    // InformationRecord checks. A row that has a data range, such as ADDINOLXW15, reports that
    // range instead.
    r.T_data_min = -1;
    r.T_data_max = -1;
    // T0 is subtracted from the temperature before the viscosity forms are evaluated, so
    // coefficients only make sense together with the base they were written for.
    r.T0 = T0;
    r.Ncp = ncp;
    r.Nrho = nrho;
    r.viscosityModel = model;
    r.Neta = neta;
    r.Nlambda = nlambda;
    r.dynamicViscosity = dynamic;
    return r;
}

}  // namespace

// The coefficients are typed in here again instead of being read from LD, so a changed digit in
// the table makes the test fail rather than altering both sides alike.
TEST(VedurLiquid, AddinolAgainstItsCoefficients) {
    const std::vector<double> a = {-9351.99760822308,     68.133953033925,       -0.133117395064666,
                                   9.1214686003495e-05,   -2.61455474026174e-09, 6.2018731892665e-13};
    const std::vector<double> r = {1057.89470505902, -0.511955165104468, -0.00025866025461299, 1.14521268233629e-07,
                                   -6.80499137942214e-11};
    const std::vector<double> v = {-10.4118399850718,    0.122145104513827,     -0.000501054844961482,
                                   1.05135478912357e-06, -1.11316945257185e-09, 4.72760247802622e-13};
    const std::vector<double> l = {0.15622801299385, -9.82036717811981e-05, 1.02239580188198e-07,
                                   -1.28439145597709e-10, 8.68262285021427e-14};
    PureLiquidPtr liquid = builtIn("ADDINOLXW15");
    // ASSERT leaves the test at once; an EXPECT would go on and dereference a null pointer.
    ASSERT_TRUE(liquid);
    // The range of the maker's data (the table's row reaches 240..600 K).
    EXPECT_EQ(liquid->T_min, 253.15);
    EXPECT_EQ(liquid->T_max, 573.15);
    // The index is the row's position in LD. InformationRecord also counts on this liquid being
    // row 0 when it compares with LD[0].
    EXPECT_EQ(liquid->index, 0);
    EXPECT_STREQ(liquid->name, "ADDINOLXW15");
    // 240 K and 600 K lie outside the reported range of 253.15 to 573.15 K, so the functions must
    // neither clamp the temperature nor refuse it there.
    for (double T : {240.0, 273.15, 300.0, 373.15, 450.0, 573.15, 600.0}) {
        const double rho = polynomial(r, T);
        EXPECT_NEAR(liquid->rho(liquid.get(), T), rho, 1e-12 * rho) << T;
        // The bound is wider than for the density because large terms cancel: at 300 K the linear
        // term alone is about 20440, while the sum is only about 1551.
        EXPECT_NEAR(liquid->cp(liquid.get(), T), polynomial(a, T), 1e-9 * polynomial(a, T)) << T;
        // The power gives the kinematic viscosity and the density turns it into the dynamic one.
        // At 300 K the polynomial is about 1.655, its power -20 about 4.2e-5 and, with a density
        // near 883.6, eta about 0.037.
        const double eta = std::pow(polynomial(v, T), -20.0) * rho;  // kinematic form
        EXPECT_NEAR(liquid->eta(liquid.get(), T, rho), eta, 1e-9 * eta) << T;
        EXPECT_NEAR(liquid->lambda(liquid.get(), T), polynomial(l, T), 1e-12) << T;
        EXPECT_NEAR(liquid->beta(liquid.get(), T, rho), -liquid->drhodT(liquid.get(), T) / rho, 1e-15);
    }
    // The row's offsets put the zero of h and s at 273.15 K.
    EXPECT_NEAR(liquid->h(liquid.get(), 273.15), 0.0, 1e-6);
    EXPECT_NEAR(liquid->s(liquid.get(), 273.15), 0.0, 1e-8);
    // h(T) - h(273.15 K) is the integral of cp (Simpson's rule, 2000 steps).
    const double T1 = 273.15, T2 = 500.0;
    // Simpson's rule needs an even number of steps.
    const int steps = 2000;
    double integral = 0.0, integralOverT = 0.0;
    // The upper limit is included, since 2000 steps have 2001 points.
    for (int i = 0; i <= steps; ++i) {
        const double T = T1 + (T2 - T1) * i / steps;
        // The weights run 1, 4, 2, 4, ..., 4, 1: the two ends count once, odd points four times
        // and even inner points twice.
        const double w = (i == 0 || i == steps) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        integral += w * polynomial(a, T);
        // The entropy is the integral of cp / T, so the same points and weights serve both sums.
        integralOverT += w * polynomial(a, T) / T;
    }
    // The common factor of the rule is a third of the step width, here 226.85 / 2000 / 3, or about
    // 0.0378.
    integral *= (T2 - T1) / steps / 3.0;
    integralOverT *= (T2 - T1) / steps / 3.0;
    // The value at T2 can be compared with the integral directly because h and s have just been
    // shown to vanish at T1.
    EXPECT_NEAR(liquid->h(liquid.get(), T2), integral, 1e-6 * integral);
    EXPECT_NEAR(liquid->s(liquid.get(), T2), integralOverT, 1e-6 * integralOverT);
}

TEST(VedurLiquid, DowthermJAgainstItsCoefficients) {
    PureLiquidPtr liquid = iir("DOWTHERM_J");
    ASSERT_TRUE(liquid);
    for (double T : {193.15, 250.0, 293.15, 353.15, 373.15}) {
        // The base temperature is zero for this row, so T enters the forms in kelvin: at 293.15 K
        // the density is about 862.15.
        const double rho = 1076.5 - 0.731182 * T;
        EXPECT_NEAR(liquid->rho(liquid.get(), T), rho, 1e-12 * rho);
        EXPECT_NEAR(liquid->cp(liquid.get(), T), 999.729 + 2.87576 * T, 1e-9);
        // The published slope, not the rounded -0.00020636.
        EXPECT_NEAR(liquid->lambda(liquid.get(), T), 0.189132 - 0.000206364 * T, 1e-15);
        // At 293.15 K the exponent is about -7.009 and the viscosity about 9.03e-4 Pa s.
        const double eta = std::exp(3.5503 - 0.0566396 * T + 7.03331e-05 * T * T);  // dynamic form
        EXPECT_NEAR(liquid->eta(liquid.get(), T, rho), eta, 1e-12 * eta);
        EXPECT_NEAR(liquid->eta(liquid.get(), T, 1.0), eta, 1e-12 * eta);  // the density does not enter
        // This is the antiderivative of the linear cp with no offset added, so h is not zero at
        // 273.15 K as it is for ADDINOLXW15. The bound grows with T squared, like the larger part
        // of the value.
        EXPECT_NEAR(liquid->h(liquid.get(), T), 999.729 * T + 2.87576 * T * T / 2, 1e-9 * T * T);
        // Dividing the linear cp by T before integrating leaves a logarithm for the constant and a
        // linear term for the slope.
        EXPECT_NEAR(liquid->s(liquid.get(), T), 999.729 * std::log(T) + 2.87576 * T, 1e-9);
        // Exact comparison is possible here: the density is linear, so its second derivative is
        // zero without rounding, and the slope of cp is the stored coefficient itself.
        EXPECT_EQ(liquid->d2rhodT2(liquid.get(), T), 0.0);
        EXPECT_EQ(liquid->dcpdT(liquid.get(), T), 2.87576);
    }
}

// Every IIR row holds the numbers of the published transcription, except the
// one corrected conductivity constant.
TEST(VedurLiquid, IIRRowsEqualThePublishedTable) {
    const auto rows = zelmo_test::readCsv(zelmo_test::publishedLiquidData("iir-swf-melinder/pure.csv"));
    // Line i of the file is paired with row i of the table, so both must keep the same order. A
    // different number of lines ends the test before the table is indexed.
    ASSERT_EQ(rows.size(), 8u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& csv = rows[i];
        const VedurLiquidRow& r = IIRSWF_pureCoeffs[i];
        // strtod turns the decimal text into the same double as the literal in the table, which is
        // why the numbers can be compared for equality without a tolerance.
        const auto value = [&csv](const char* column) { return std::strtod(csv.at(column).c_str(), nullptr); };
        EXPECT_EQ(csv.at("code"), r.code);
        EXPECT_EQ(csv.at("description"), r.description);
        EXPECT_EQ(value("T_min_K"), r.T_min);
        EXPECT_EQ(value("T_max_K"), r.T_max);
        EXPECT_EQ(value("rho_0"), r.rhoCoefficients[0]) << r.name;
        EXPECT_EQ(value("rho_1"), r.rhoCoefficients[1]) << r.name;
        EXPECT_EQ(value("cp_0"), r.cpCoefficients[0]) << r.name;
        EXPECT_EQ(value("cp_1"), r.cpCoefficients[1]) << r.name;
        EXPECT_EQ(value("eta_0"), r.etaCoefficients[0]) << r.name;
        EXPECT_EQ(value("eta_1"), r.etaCoefficients[1]) << r.name;
        EXPECT_EQ(value("eta_2"), r.etaCoefficients[2]) << r.name;
        EXPECT_EQ(value("lambda_1"), r.lambdaCoefficients[1]) << r.name;
        // For this one row the table must hold a tenth of the published constant; its slope is
        // still compared unchanged above.
        if (csv.at("code") == "HFE")
            EXPECT_EQ(r.lambdaCoefficients[0], value("lambda_0") / 10) << "the corrected constant";
        else
            EXPECT_EQ(value("lambda_0"), r.lambdaCoefficients[0]) << r.name;
    }
}

// The IIR fits against the makers' data sheets.
TEST(VedurLiquid, IIRRowsAgainstDataSheets) {
    struct Case {
        const char* liquid;
        const char* sheet;
        double T;
    };
    const Case cases[] = {{"DOWTHERM_J", "dowtherm-j.csv", 293.15},
                          {"DOWTHERM_J", "dowtherm-j.csv", 353.15},
                          {"SYLTHERM_XLT", "syltherm-xlt.csv", 253.15},
                          {"SYLTHERM_XLT", "syltherm-xlt.csv", 353.15}};
    for (const Case& c : cases) {
        PureLiquidPtr liquid = iir(c.liquid);
        ASSERT_TRUE(liquid);
        // Without this flag a temperature that is absent from the sheet would skip every
        // comparison and the case would pass.
        bool found = false;
        for (const auto& row : zelmo_test::readCsv(zelmo_test::publishedLiquidData(
                 std::string("coolprop-datasheet-tables/") + c.sheet))) {
            const auto value = [&row](const char* column) { return std::strtod(row.at(column).c_str(), nullptr); };
            // Only the sheet's line at the case's temperature is used, so no interpolation error
            // enters the comparison.
            if (std::fabs(value("T_K") - c.T) > 1e-9) continue;
            found = true;
            // The viscosity gets the liquid's own density rather than the sheet's, as a caller
            // would pass it.
            const double rho = liquid->rho(liquid.get(), c.T);
            // The allowed deviation follows the property: 0.5 % for density, 1 % for heat capacity
            // and conductivity, 5 % for viscosity.
            EXPECT_LT(relative(rho, value("rho_kg_m3")), 0.005) << c.liquid << " " << c.T;
            EXPECT_LT(relative(liquid->cp(liquid.get(), c.T), value("cp_J_kgK")), 0.01) << c.liquid << " " << c.T;
            EXPECT_LT(relative(liquid->eta(liquid.get(), c.T, rho), value("eta_Pas")), 0.05) << c.liquid << " " << c.T;
            EXPECT_LT(relative(liquid->lambda(liquid.get(), c.T), value("lambda_W_mK")), 0.01)
                << c.liquid << " " << c.T;
        }
        EXPECT_TRUE(found) << c.sheet << " has no line at " << c.T;
    }
    // HFE-7100: 0.0678 W/(m K) at 30 C (SecCool); the uncorrected constant gave 0.97.
    PureLiquidPtr hfe = iir("3M_NOVEC_HFE7100");
    ASSERT_TRUE(hfe);
    // A tenth is wide enough for the fit and still far from the uncorrected constant, whose 0.97
    // would deviate by a factor of about 13.3.
    EXPECT_LT(relative(hfe->lambda(hfe.get(), 303.15), 0.0678), 0.10);
}

// Every derivative slot against central differences, for every row with data
// and for synthetic rows with the base temperature 273.15 K.
TEST(VedurLiquid, DerivativesAgainstCentralDifferences) {
    std::vector<VedurLiquidRow> synthetic;
    {
        VedurLiquidRow r = syntheticRow(273.15, 6, 6, 1, 4, 6, 0);  // NOVEC7500's forms
        const double cp[] = {1130, 1.5, 2e-3, -1e-5, 3e-8, -2e-11};
        const double rho[] = {1650, -2.4, -1e-3, 2e-6, -1e-9, 1e-12};
        // Four coefficients are counted; the fifth entry, -5.0, is the exponent of the power form
        // and sits right behind them.
        const double eta[] = {0.95, 1.5e-3, 2e-6, 1e-9, -5.0};
        const double lambda[] = {0.068, -1.8e-4, 1e-7, -1e-10, 2e-13, -1e-16};
        std::copy(std::begin(cp), std::end(cp), r.cpCoefficients);
        std::copy(std::begin(rho), std::end(rho), r.rhoCoefficients);
        std::copy(std::begin(eta), std::end(eta), r.etaCoefficients);
        std::copy(std::begin(lambda), std::end(lambda), r.lambdaCoefficients);
        // Offsets other than zero must drop out of the differences of h and s.
        r.hOffset = 1234.5;
        r.sOffset = -6.5;
        synthetic.push_back(r);
        VedurLiquidRow w = syntheticRow(0, 5, 6, 2, 4, 6, 0);  // WATER's forms
        const double wcp[] = {5000, -8, 0.025, -3.5e-5, 2e-8};
        const double wrho[] = {700, 2.5, -6e-3, 1e-6, 1e-9, -1e-12};
        // These are coefficients of powers of 1 / T: at 300 K the exponent is -16 + 5 - 1.111 +
        // 0.185, about -11.93.
        const double weta[] = {-16, 1500, -1e5, 5e6};
        std::copy(std::begin(wcp), std::end(wcp), w.cpCoefficients);
        std::copy(std::begin(wrho), std::end(wrho), w.rhoCoefficients);
        std::copy(std::begin(weta), std::end(weta), w.etaCoefficients);
        std::copy(std::begin(lambda), std::end(lambda), w.lambdaCoefficients);
        synthetic.push_back(w);
    }
    std::vector<std::pair<const VedurLiquidRow*, int>> rows;
    for (int i = 0; i < VedurLiquid_NumberOfMediums; ++i)
        if (LD[i].hasData) rows.push_back({LD, i});
    for (int i = 0; i < IIRSWF_NumberOfPureLiquids; ++i) rows.push_back({IIRSWF_pureCoeffs, i});
    // The address of the vector's data is taken only after the last push_back, since a later one
    // could move the rows and leave the stored pointers dangling.
    for (size_t i = 0; i < synthetic.size(); ++i) rows.push_back({synthetic.data(), static_cast<int>(i)});

    // The tolerance refers to a scale given by the caller, not to the derivative itself, which may
    // pass through zero. For dcp/dT the scale is cp / T; the added 1e-12 keeps the bound above
    // zero.
    const auto check = [](double analytic, double difference, double scale, const std::string& what) {
        EXPECT_NEAR(analytic, difference, 1e-6 * std::fabs(scale) + 1e-12) << what;
    };
    for (const auto& [table, index] : rows) {
        PureLiquidPtr l = build(table, index);
        ASSERT_TRUE(l);
        const VedurLiquidRow& r = table[index];
        for (int k = 0; k <= 8; ++k) {
            // Nine temperatures from 2 % to 98 % of the range, so that T - d and T + d stay inside
            // it. For the range 200 to 400 K they run from 204 to 396 K in steps of 24 K.
            const double T = r.T_min + (r.T_max - r.T_min) * (0.02 + 0.96 * k / 8.0);
            // The step is a compromise: the truncation error falls with d squared, while the
            // rounding error of the difference grows as 1 / d.
            const double d = 1e-3;
            const std::string at = std::string(r.name) + " at " + std::to_string(T) + ": ";
            const auto diff = [&](auto f) { return (f(T + d) - f(T - d)) / (2 * d); };
            const auto rho = [&](double t) { return l->rho(l.get(), t); };
            const auto cp = [&](double t) { return l->cp(l.get(), t); };
            const auto drho = [&](double t) { return l->drhodT(l.get(), t); };
            const auto lambda = [&](double t) { return l->lambda(l.get(), t); };
            // The density is evaluated anew at the shifted temperature, so for kinematic forms the
            // difference contains the slope of the density too, as detadT must.
            const auto eta = [&](double t) { return l->eta(l.get(), t, rho(t)); };
            const auto h = [&](double t) { return l->h(l.get(), t); };
            const auto s = [&](double t) { return l->s(l.get(), t); };
            const double c = cp(T);
            check(diff(h), c, c, at + "dh/dT = cp");
            check(diff(s), c / T, c / T, at + "ds/dT = cp/T");
            check(l->dcpdT(l.get(), T), diff(cp), c / T, at + "dcp/dT");
            check(l->drhodT(l.get(), T), diff(rho), rho(T) / T, at + "drho/dT");
            // Differencing the drhodT slot avoids a second difference of rho, whose division by d
            // squared would magnify rounding a thousandfold more.
            check(l->d2rhodT2(l.get(), T), diff(drho), rho(T) / (T * T), at + "d2rho/dT2");
            check(l->beta(l.get(), T, rho(T)), -diff(rho) / rho(T), 1.0 / T, at + "beta");
            check(l->dlambdadT(l.get(), T), diff(lambda), lambda(T) / T, at + "dlambda/dT");
            const double e = eta(T);
            // The slot takes density, density slope and viscosity from the caller, and all three
            // must belong to the same T.
            const double de = l->detadT(l.get(), T, rho(T), l->drhodT(l.get(), T), e);
            // The viscosity slope is judged relative to itself, with a small floor proportional to
            // eta / T.
            EXPECT_LT(std::fabs(de - diff(eta)), 1e-6 * std::fabs(diff(eta)) + 1e-12 * e / T) << at << "deta/dT";
        }
    }
}

// Kernel choice by coefficient count and viscosity form, on synthetic rows.
TEST(VedurLiquid, KernelChoice) {
    const double T = 310.0;
    // A count of 1 acts as a count of 2 whose second coefficient is zero.
    {
        VedurLiquidRow r = syntheticRow(0, 1, 1, 3, 1, 1, 1);
        r.cpCoefficients[0] = 2000;
        r.rhoCoefficients[0] = 900;
        // The logarithm is stored because model 3 applies exp to its polynomial; the viscosity
        // comes back as 2e-3.
        r.etaCoefficients[0] = std::log(2e-3);
        r.lambdaCoefficients[0] = 0.15;
        r.hOffset = 100;
        r.sOffset = 1;
        PureLiquidPtr l = build(&r, 0);
        EXPECT_EQ(l->rho(l.get(), T), 900);
        EXPECT_EQ(l->drhodT(l.get(), T), 0);
        EXPECT_EQ(l->d2rhodT2(l.get(), T), 0);
        EXPECT_EQ(l->cp(l.get(), T), 2000);
        EXPECT_EQ(l->dcpdT(l.get(), T), 0);
        // With a constant cp the integral is linear: 100 + 2000 * 310 = 620100.
        EXPECT_NEAR(l->h(l.get(), T), 100 + 2000 * T, 1e-9);
        EXPECT_NEAR(l->s(l.get(), T), 1 + 2000 * std::log(T), 1e-9);
        EXPECT_EQ(l->lambda(l.get(), T), 0.15);
        EXPECT_EQ(l->dlambdadT(l.get(), T), 0);
        EXPECT_NEAR(l->eta(l.get(), T, 900), 2e-3, 1e-15);
        EXPECT_NEAR(l->detadT(l.get(), T, 900, 0, 2e-3), 0, 1e-18);
    }
    // A count of 0 evaluates to 0 (the integrals to their offsets).
    {
        VedurLiquidRow r = syntheticRow(0, 0, 0, 3, 0, 0, 1);
        // The sevens are bait: a kernel that still read the first coefficient at a count of 0
        // would return 7 instead of 0.
        r.cpCoefficients[0] = r.rhoCoefficients[0] = r.etaCoefficients[0] = r.lambdaCoefficients[0] = 7;
        r.hOffset = 5;
        r.sOffset = 3;
        PureLiquidPtr l = build(&r, 0);
        EXPECT_EQ(l->rho(l.get(), T), 0);
        EXPECT_EQ(l->drhodT(l.get(), T), 0);
        EXPECT_EQ(l->cp(l.get(), T), 0);
        EXPECT_EQ(l->h(l.get(), T), 5);
        EXPECT_EQ(l->s(l.get(), T), 3);
        EXPECT_EQ(l->lambda(l.get(), T), 0);
        EXPECT_EQ(l->eta(l.get(), T, 800), 1.0);  // exp(0)
    }
    // Counts beyond the arrays' capacity evaluate the capacity.
    {
        // With coefficients 0.01^i at 310 K the terms are powers of 3.1, the sixth about 286 of a
        // sum near 422, so a dropped term would show. The viscosity exp(422) is still finite, so
        // the equality below is not one between two infinities.
        VedurLiquidRow r6 = syntheticRow(0, 6, 6, 3, 6, 6, 1);
        for (int i = 0; i < 6; ++i)
            r6.cpCoefficients[i] = r6.rhoCoefficients[i] = r6.lambdaCoefficients[i] = r6.etaCoefficients[i] =
                std::pow(0.01, i);
        VedurLiquidRow r9 = r6;
        r9.Ncp = r9.Nrho = r9.Neta = r9.Nlambda = 9;
        PureLiquidPtr a = build(&r6, 0), b = build(&r9, 0);
        EXPECT_EQ(a->rho(a.get(), T), b->rho(b.get(), T));
        EXPECT_EQ(a->h(a.get(), T), b->h(b.get(), T));
        EXPECT_EQ(a->eta(a.get(), T, 1), b->eta(b.get(), T, 1));
    }
    // Viscosity forms: 1 power, 3 exponential polynomial, everything else the
    // exponential inverse polynomial; kinematic forms are multiplied by rho.
    for (double T0 : {0.0, 273.15}) {
        const double t = T - T0;
        const std::vector<double> inverse = {-6.0, 150.0, 2.0e4};
        const std::vector<double> direct = {-4.0, -0.02, 3.0e-5};
        const double expInverse = std::exp(inverse[0] + inverse[1] / t + inverse[2] / (t * t));
        const double expPolynomial = std::exp(polynomial(direct, t));
        struct Case {
            int model;
            const std::vector<double>& v;
            double expected;
        };
        // Models 0, 4 and -1 must give the result of model 2; only 3 takes the direct polynomial
        // here, and the power form 1 has its own loop below.
        for (const Case& c : {Case{0, inverse, expInverse}, Case{2, inverse, expInverse}, Case{4, inverse, expInverse},
                              Case{-1, inverse, expInverse}, Case{3, direct, expPolynomial}}) {
            for (int dynamic : {0, 1}) {
                VedurLiquidRow r = syntheticRow(T0, 2, 2, c.model, 3, 2, dynamic);
                std::copy(c.v.begin(), c.v.end(), r.etaCoefficients);
                PureLiquidPtr l = build(&r, 0);
                const double rho = 950.0;
                // The same row yields the bare exponential when flagged dynamic and 950 times as
                // much when kinematic.
                const double expected = dynamic ? c.expected : c.expected * rho;
                EXPECT_NEAR(l->eta(l.get(), T, rho), expected, 1e-12 * expected)
                    << "model " << c.model << " dynamic " << dynamic << " T0 " << T0;
            }
        }
    }
    // The power form's exponent is the coefficient right after the last one.
    for (int neta : {2, 4, 6}) {
        VedurLiquidRow r = syntheticRow(273.15, 2, 2, 1, neta, 2, 1);
        std::vector<double> c;
        // The coefficients are positive and so is t, which keeps the base of the power positive.
        // For two of them it is 1 + 0.005 * 36.85 = 1.18425, and its power -5 about 0.429.
        for (int i = 0; i < neta; ++i) c.push_back(1.0 / (i + 1) * std::pow(0.01, i));
        std::copy(c.begin(), c.end(), r.etaCoefficients);
        r.etaCoefficients[neta] = -5.0;
        if (neta < 6) r.etaCoefficients[neta + 1] = 99.0;  // not read
        PureLiquidPtr l = build(&r, 0);
        const double expected = std::pow(polynomial(c, T - 273.15), -5.0);
        EXPECT_NEAR(l->eta(l.get(), T, 1000), expected, 1e-12 * expected) << neta;
    }
}

TEST(VedurLiquid, InformationRecord) {
    PureLiquidPtr addinol = builtIn("ADDINOLXW15");
    ASSERT_TRUE(addinol && addinol->getInfoStruct);
    LiquidInfoStruct info;
    // The fill pattern exposes any checked field that getInfoStruct leaves unwritten, and text it
    // leaves without a terminator.
    std::memset(&info, 0x55, sizeof info);
    // The record comes first and the liquid second, unlike the property slots, which take the
    // liquid first.
    addinol->getInfoStruct(&info, addinol.get());
    EXPECT_STREQ(info.name, "ADDINOLXW15");
    EXPECT_STREQ(info.code, "");
    EXPECT_STREQ(info.library, "Vedur");
    EXPECT_STREQ(info.reference, "unpublished");
    EXPECT_STREQ(info.description, LD[0].description);
    // The row's reference text appears in the note, while the record's own reference field holds a
    // different text.
    EXPECT_STREQ(info.note, LD[0].reference);
    EXPECT_EQ(info.T_min, 253.15);  // the data's range
    EXPECT_EQ(info.T_max, 573.15);
    EXPECT_EQ(info.T_data_min, 253.15);
    EXPECT_EQ(info.T_data_max, 573.15);
    EXPECT_EQ(info.xi_min, 0.0);
    EXPECT_EQ(info.xi_max, 1.0);

    PureLiquidPtr limonene = iir("D_LIMONENE");
    // The record still holds the previous liquid's values, so the two -1 checks also show that a
    // row without a data range overwrites the old 253.15 and 573.15.
    limonene->getInfoStruct(&info, limonene.get());
    EXPECT_STREQ(info.name, "D_LIMONENE");
    EXPECT_STREQ(info.code, "TCO");
    EXPECT_EQ(info.T_data_min, -1);
    EXPECT_EQ(info.T_data_max, -1);

    // Texts longer than their fields are cut and terminated.
    const std::string longText(5000, 'x');
    VedurLiquidRow r = syntheticRow(0, 2, 2, 3, 3, 2, 1);
    // The row stores only pointers, so longText has to outlive both the row and the liquid built
    // from it.
    r.name = r.code = r.description = r.reference = longText.c_str();
    PureLiquidPtr l = build(&r, 0);
    std::memset(&info, 0x55, sizeof info);
    l->getInfoStruct(&info, l.get());
    // Building a string stops at the terminator, so a length of exactly 255 proves both the cut
    // and the place of the closing zero.
    EXPECT_EQ(std::string(info.name), longText.substr(0, 255));
    EXPECT_EQ(std::string(info.code), longText.substr(0, 255));
    EXPECT_EQ(std::string(info.description), longText.substr(0, 255));
    EXPECT_EQ(std::string(info.note), longText.substr(0, 255));
    EXPECT_EQ(info.T_min, 200);

    // The default image.
    const LiquidInfoStruct empty = LiquidInfoStruct_default();
    // An unfilled record has empty texts and -1 in all six limits, including the fraction limits
    // that a pure liquid reports as 0 and 1.
    EXPECT_STREQ(empty.name, "");
    EXPECT_STREQ(empty.reference, "");
    for (double x : {empty.T_min, empty.T_max, empty.T_data_min, empty.T_data_max, empty.xi_min, empty.xi_max})
        EXPECT_EQ(x, -1);
}

}  // namespace test_vedur_liquid
