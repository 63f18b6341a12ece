// User liquid files (library word RERUDEDER): table and polynomial mode from
// JSON, key-value files, file lookup, refusal of broken files, the exported
// functions end to end, and a fuzz of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "LiquidTestSupport.h"
#include "framework/Globals.h"
#include "libzelmo.h"
#include "liquid/Liquid_UserLiquid.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

namespace test_user_liquid {

using zelmo_test::MessageCapture;
using zelmo_test::PureLiquidPtr;
using zelmo_test::TempDir;

namespace {

using Numbers = std::vector<double>;

// Seventeen significant digits bring every finite double back unchanged when the text is parsed,
// so a loaded liquid can be compared with these arrays to 1e-12. The stream's default of six
// digits would already spoil values such as 5e-4 * 985.123. An empty vector gives "[]".
std::string list(const Numbers& values) {
    std::ostringstream out;
    out.precision(17);
    out << "[";
    // The separator goes before every element but the first. The helpers that edit the JSON text
    // by searching it rely on this exact form, with no blank after the opening bracket.
    for (size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << values[i];
    out << "]";
    return out.str();
}

// The four value tables of a liquid over one temperature array.
struct Tables {
    // Several cases below change the file by its text, for example "[260" in JSON or "T4 = 320" in
    // a key-value file. A new number or a further point here therefore needs the matching search
    // texts, and the line numbers expected in messages, changed too.
    Numbers T = {260, 280, 300, 320, 340, 360};
    Numbers rho = {1010, 1000, 985, 968, 950, 930};
    Numbers cp = {3600, 3700, 3760, 3900, 4000, 4150};
    // The values fall by a factor of about ten over 100 K, so the viscosity is the most strongly
    // curved of the four splines.
    Numbers eta = {8e-3, 4e-3, 2.2e-3, 1.4e-3, 1e-3, 7.5e-4};
    Numbers lambda = {0.50, 0.52, 0.55, 0.57, 0.58, 0.585};
};

// A JSON file of the tables; extra members are appended as they are.
std::string tableJSON(const Tables& t, const std::string& extra = "") {
    // The object is flat, so its one "}" is the closing brace. The broken cases use this: they
    // replace the first "}" by a further member and a new "}". An extra text must bring its own
    // members without a leading comma.
    return "{\"T\": " + list(t.T) + ", \"rho\": " + list(t.rho) + ", \"cp\": " + list(t.cp) +
           ", \"eta\": " + list(t.eta) + ", \"lambda\": " + list(t.lambda) + (extra.empty() ? "" : ", " + extra) +
           "}";
}

// The same tables as a key-value file.
std::string tableCFG(const Tables& t, const std::string& extra = "") {
    std::ostringstream out;
    out.precision(17);
    out << "; user liquid\nNumberOfPointsForDensity = " << t.rho.size()
        << "\nNumberOfPointsForHeatCapacity = " << t.cp.size() << "\nNumberOfPointsForViscosity = " << t.eta.size()
        << "\nNumberOfPointsForConductivity = " << t.lambda.size() << "\n";
    // Keys count from 1 while the vectors count from 0, so t.T[3] = 320 becomes "T4 = 320". Only
    // the shared temperatures are written; own temperatures such as rho_T2 come in through the
    // extra text.
    for (size_t i = 0; i < t.T.size(); ++i) out << "T" << i + 1 << " = " << t.T[i] << "\n";
    const auto values = [&out](const char* key, const Numbers& v) {
        for (size_t i = 0; i < v.size(); ++i) out << key << i + 1 << " = " << v[i] << "\n";
    };
    values("rho", t.rho);
    values("cp", t.cp);
    values("eta", t.eta);
    values("lambda", t.lambda);
    return out.str() + extra;
}

// Every test works in its own data path; models built from its files are
// released afterwards and the former candidates restored.
class UserLiquid : public ::testing::Test {
protected:
    void SetUp() override {
        // The candidates are read before anything else changes them, so that TearDown can put back
        // exactly what the process had before this test.
        previous_ = Gb_getDataPathCandidates();
        Vedur_freeAllMemory();
        Gb_initialize();  // so that the standard set-up does not replace the candidates later
        Gb_setDataPathCandidates({dir.path()});
    }
    void TearDown() override {
        // This runs while dir still exists, because GoogleTest destroys the fixture and its
        // members only after TearDown. Models go first, then the path stops pointing at the
        // folder.
        Vedur_freeAllMemory();
        Gb_setDataPathCandidates(previous_);
    }
    // Builds the liquid of the medium name from the data path.
    PureLiquidPtr build(const char* medium, const char* options = "") {
        // A refused liquid arrives as a null pointer, so the result tests as false and the callers
        // can use ASSERT_TRUE or EXPECT_FALSE on it. The cast takes the user liquid's record as
        // the general one; data() makes the opposite step, and both need the general part to lie
        // at the start of the record.
        return PureLiquidPtr(reinterpret_cast<PureLiquidCalculation*>(UserLiquid_Constructor(medium, options, nullptr)));
    }
    PureLiquidPtr buildFrom(const std::string& fileName, const std::string& content) {
        dir.writeFile(fileName, content);
        // "Liquid_" has 7 characters, and the stem ends at the first dot. For "Liquid_Table.json"
        // the dot is at 12, so 12 - 7 = 5 characters give "Table". A name with a folder in front
        // or a dot inside the stem would give a wrong medium here.
        const std::string stem = fileName.substr(7, fileName.find('.') - 7);
        return build(stem.c_str());
    }
    static const PureLiquidCalculation_USERLIQUID& data(const PureLiquidPtr& l) {
        // Gives access to fields the general record lacks, such as the node count nCp or the
        // spline coefficients. It is valid only for a liquid that UserLiquid_Constructor built,
        // since the cast checks nothing, and the reference lasts only as long as the pointer holds
        // the record.
        return *reinterpret_cast<const PureLiquidCalculation_USERLIQUID*>(l.get());
    }

    // GoogleTest makes a new fixture object for each test, so the files of one test cannot be
    // found by another.
    TempDir dir;
    std::vector<std::string> previous_;
};

// The second argument is the reference value. The floor of 1e-300 keeps the division defined when
// it is zero: two zeros then give 0, and any ordinary deviation from zero gives a huge number that
// fails the comparison.
double relative(double a, double b) { return std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300); }

// Temperatures inside every interval of the table and beyond its ends.
Numbers sweep(const Numbers& T) {
    // T must hold at least one value and must ascend, or the last two temperatures would not lie
    // outside the table. The six default points give 5 * 3 + 2 = 17 temperatures, from 262.6 K to
    // 357.4 K inside, and 253 K and 367 K outside.
    Numbers out;
    // The fractions keep clear of the nodes. A cubic spline's third derivative jumps there, so a
    // central difference across a node would mix two intervals. The nearest point is 2.6 K from a
    // node, far more than the step of 1e-3 K used with it. Writing k + 1 < size avoids the
    // unsigned wrap of size - 1.
    for (size_t k = 0; k + 1 < T.size(); ++k)
        for (double f : {0.13, 0.5, 0.87}) out.push_back(T[k] + f * (T[k + 1] - T[k]));
    out.push_back(T.front() - 7);
    out.push_back(T.back() + 7);
    return out;
}

// ---------------------------------------------------------------------------
// Table mode.

TEST_F(UserLiquid, TableSplinesPassThroughEveryPoint) {
    const Tables t;
    const PureLiquidPtr l = buildFrom("Liquid_Table.json", tableJSON(t));
    ASSERT_TRUE(l);
    // Here no property has temperatures of its own, so the range is simply the first and last
    // value of the shared array.
    EXPECT_EQ(l->T_min, 260);
    EXPECT_EQ(l->T_max, 360);
    EXPECT_STREQ(l->name, "UserLiquid");
    for (size_t i = 0; i < t.T.size(); ++i) {
        // An interpolating spline must return the given values at its nodes; a smoothing fit would
        // not. The bound is relative to each value because the four properties differ by orders of
        // magnitude, from 7.5e-4 to 4150.
        EXPECT_NEAR(l->rho(l.get(), t.T[i]), t.rho[i], 1e-12 * t.rho[i]);
        EXPECT_NEAR(l->cp(l.get(), t.T[i]), t.cp[i], 1e-12 * t.cp[i]);
        EXPECT_NEAR(l->eta(l.get(), t.T[i], t.rho[i]), t.eta[i], 1e-12 * t.eta[i]);
        EXPECT_NEAR(l->lambda(l.get(), t.T[i]), t.lambda[i], 1e-12 * t.lambda[i]);
    }
}

// h and s: zero at T_reference, continuous at every heat-capacity node, and
// derivatives cp and cp/T inside every interval and outside the table.
TEST_F(UserLiquid, TableEnthalpyAndEntropyIntegrateTheHeatCapacity) {
    const Tables t;
    // 293 K lies between the nodes 280 K and 300 K, so the zero is reached in the interior of an
    // interval and not at a node, where a wrong choice of interval could stay unnoticed.
    const PureLiquidPtr l = buildFrom("Liquid_Table.json", tableJSON(t, "\"T_reference\": 293"));
    ASSERT_TRUE(l);
    const PureLiquidCalculation_USERLIQUID& r = data(l);
    EXPECT_NEAR(l->h(l.get(), 293), 0, 1e-9);
    EXPECT_NEAR(l->s(l.get(), 293), 0, 1e-12);
    // Only inner nodes have an interval on both sides: k runs from 1 to nCp - 2, which is 1 to 4
    // for six points.
    for (int k = 1; k + 1 < r.nCp; ++k) {
        double hLeft, hRight, sLeft, sRight;
        // The same temperature is evaluated once with the interval that ends at the node and once
        // with the one that starts there. Each interval has its own integration constant, so equal
        // results show that the constants join the pieces; an error in one would be a jump in h or
        // s.
        NR_splint_h_index(r.cpT, r.cp, r.cpSpline, r.hConstant, k - 1, &hLeft, r.cpT[k]);
        NR_splint_h_index(r.cpT, r.cp, r.cpSpline, r.hConstant, k, &hRight, r.cpT[k]);
        NR_splint_s_index(r.cpT, r.cp, r.cpSpline, r.sConstant, k - 1, &sLeft, r.cpT[k]);
        NR_splint_s_index(r.cpT, r.cp, r.cpSpline, r.sConstant, k, &sRight, r.cpT[k]);
        EXPECT_LT(relative(hLeft, hRight), 1e-9) << "node " << k;
        EXPECT_LT(relative(sLeft, sRight), 1e-9) << "node " << k;
        // At a node the record's own function agrees with the interval to the right, up to the few
        // last digits EXPECT_DOUBLE_EQ allows. The loop ends before the last node, which has no
        // interval to its right.
        EXPECT_DOUBLE_EQ(l->h(l.get(), r.cpT[k]), hRight);
    }
    // The step balances two errors. The truncation error falls with its square, while rounding
    // grows with its inverse: h near 3e5 J/kg is resolved to about 6e-11, which over 2e-3 K gives
    // some 3e-8 J/(kg K), well below the tolerance of about 4e-3.
    const double dT = 1e-3;
    for (double T : sweep(t.T)) {
        const double cp = l->cp(l.get(), T);
        EXPECT_NEAR((l->h(l.get(), T + dT) - l->h(l.get(), T - dT)) / (2 * dT), cp, 1e-6 * cp) << T;
        EXPECT_NEAR((l->s(l.get(), T + dT) - l->s(l.get(), T - dT)) / (2 * dT), cp / T, 1e-6 * cp / T) << T;
        EXPECT_NEAR((l->cp(l.get(), T + dT) - l->cp(l.get(), T - dT)) / (2 * dT), l->dcpdT(l.get(), T), 1e-5) << T;
        const double drho = (l->rho(l.get(), T + dT) - l->rho(l.get(), T - dT)) / (2 * dT);
        EXPECT_NEAR(drho, l->drhodT(l.get(), T), 1e-6) << T;
        // The 990 is deliberately no density of the table at these temperatures. The quotient
        // comes out only if the function divides by the density it is given and does not compute
        // one itself.
        EXPECT_NEAR(l->beta(l.get(), T, 990), -drho / 990, 1e-9) << T;
        EXPECT_NEAR((l->drhodT(l.get(), T + dT) - l->drhodT(l.get(), T - dT)) / (2 * dT),
                    l->d2rhodT2(l.get(), T), 1e-6)
            << T;
        const double eta = l->eta(l.get(), T, 990);
        // The viscosity at T itself is handed to detadT as its last argument, as a caller would do
        // that has already computed it. Pressure-like and density arguments are held constant, so
        // the difference is taken in temperature alone.
        EXPECT_NEAR((l->eta(l.get(), T + dT, 990) - l->eta(l.get(), T - dT, 990)) / (2 * dT),
                    l->detadT(l.get(), T, 990, 0, eta), 1e-9)
            << T;
        EXPECT_NEAR((l->lambda(l.get(), T + dT) - l->lambda(l.get(), T - dT)) / (2 * dT),
                    l->dlambdadT(l.get(), T), 1e-9)
            << T;
    }
}

// With a heat capacity linear in T the natural spline is that line, so h and
// s have closed forms everywhere, extrapolation included.
TEST_F(UserLiquid, TableWithLinearHeatCapacityMatchesClosedForms) {
    Tables t;
    // The file gives no T_reference, so the closed forms start from the default 273.15 K. That
    // value lies inside the table, between 260 K and 280 K.
    const double a = 1500, b = 8.0, Tr = 273.15;
    for (size_t i = 0; i < t.T.size(); ++i) t.cp[i] = a + b * t.T[i];
    const PureLiquidPtr l = buildFrom("Liquid_Linear.json", tableJSON(t));
    ASSERT_TRUE(l);
    // The range runs 60 K beyond both ends of the table. A natural spline has zero second
    // derivative at its end nodes, so carrying it on by its end slope keeps the same line a + b T.
    for (double T = 200; T <= 420; T += 3.7) {
        // This is the integral of a + b T from Tr to T. At 300 K it is 1500 * 26.85 + 4 * (90000 -
        // 74610.9225) = 101831.31 J/kg. The entropy below integrates (a + b T) / T, which gives
        // the logarithm and a linear term.
        const double h = a * (T - Tr) + 0.5 * b * (T * T - Tr * Tr);
        const double s = a * std::log(T / Tr) + b * (T - Tr);
        // The absolute part of the bound is needed near Tr, where h and s go through zero and a
        // purely relative bound would shrink below the rounding error.
        EXPECT_NEAR(l->h(l.get(), T), h, 1e-9 * std::fabs(h) + 1e-7) << T;
        EXPECT_NEAR(l->s(l.get(), T), s, 1e-9 * std::fabs(s) + 1e-10) << T;
        EXPECT_NEAR(l->cp(l.get(), T), a + b * T, 1e-9 * (a + b * T)) << T;
    }
}

// rho has 5 points of its own beside a 6-point T; degC moves every
// temperature array but not T_reference.
TEST_F(UserLiquid, SeparateTemperatureArraysAndCelsius) {
    // The temperatures here are in degrees Celsius, and a value of zero or below is valid in the
    // file because the check for positive temperatures is made in K.
    Tables t;
    t.T = {-10, 0, 20, 40, 60, 80};
    const Numbers rhoT = {-5, 10, 30, 50, 70};
    t.rho = {1005, 995, 980, 962, 941};
    const PureLiquidPtr l = buildFrom("Liquid_Celsius.json",
                                      tableJSON(t, "\"rho_T\": " + list(rhoT) +
                                                       ", \"TemperatureUnit\": \"degC\", \"T_reference\": 273.15"));
    ASSERT_TRUE(l);
    // The count of 5 shows that the density is kept on its own nodes and was not resampled or
    // padded to the six shared temperatures.
    EXPECT_EQ(data(l).nRho, 5);
    for (size_t i = 0; i < rhoT.size(); ++i)
        EXPECT_NEAR(l->rho(l.get(), rhoT[i] + 273.15), t.rho[i], 1e-12 * t.rho[i]);
    for (size_t i = 0; i < t.T.size(); ++i) EXPECT_NEAR(l->cp(l.get(), t.T[i] + 273.15), t.cp[i], 1e-9);
    // -10 degC is 263.15 K, the start of the shared array. The density's own array starts only at
    // -5 degC, that is 268.15 K, and does not narrow the range.
    EXPECT_NEAR(l->T_min, 263.15, 1e-12);
    // Had T_reference been moved with the arrays, the zero would lie at 273.15 + 273.15 = 546.3 K
    // and this check would fail.
    EXPECT_NEAR(l->h(l.get(), 273.15), 0, 1e-9);  // 0 degC, T_reference in K
    EXPECT_NEAR(l->s(l.get(), 273.15), 0, 1e-12);
}

// The enumerations take their values without regard to case: "degc" is
// Celsius and "kinematic" kinematic (in JSON and key-value files).
TEST_F(UserLiquid, EnumerationsWithoutRegardToCase) {
    Tables t;
    const PureLiquidPtr json =
        buildFrom("Liquid_Case.json", tableJSON(t, "\"TemperatureUnit\": \"degc\", \"Viscosity\": \"kinematic\""));
    const PureLiquidPtr cfg = buildFrom("Liquid_CaseKV.cfg", tableCFG(t, "TemperatureUnit = DEGC\nViscosity = KINEMATIC\n"));
    // The loop runs over pointers to the two liquids, so that neither is copied or moved out of
    // its owner.
    for (const PureLiquidPtr* l : {&json, &cfg}) {
        ASSERT_TRUE(*l);
        // Both properties of the word are tested at once: the range shows that 260 was read as
        // degC, and the viscosity 4e-3 * 1000 = 4 at the second node shows that it was read as
        // kinematic.
        EXPECT_NEAR((*l)->T_min, 260 + 273.15, 1e-12);
        EXPECT_NEAR((*l)->eta(l->get(), 280 + 273.15, 1), t.eta[1] * t.rho[1], 1e-12 * t.eta[1] * t.rho[1]);
    }
    const PureLiquidPtr poly = buildFrom(
        "Liquid_CasePoly.json",
        "{\"Mode\": \"polynomial\", \"T\": [], \"rho\": [1000], \"cp\": [4000], \"eta\": [-7], \"lambda\": [0.6], "
        "\"ViscosityEquation\": \"EXPPOLY\"}");
    ASSERT_TRUE(poly);
    // The coefficient -7 is a logarithm here, so the viscosity is exp(-7), about 9.1e-4 Pa s. Read
    // as a plain polynomial it would be a negative viscosity, and the file would be refused.
    EXPECT_NEAR(poly->eta(poly.get(), 300, 1), std::exp(-7.0), 1e-15);
}

// Kinematic viscosity is multiplied by the density of the same index only
// when both tables have the same length.
TEST_F(UserLiquid, KinematicViscosityOnlyForEqualLengths) {
    const Tables t;
    const PureLiquidPtr same = buildFrom("Liquid_KinA.json", tableJSON(t, "\"Viscosity\": \"Kinematic\""));
    ASSERT_TRUE(same);
    // The first point shows the product: 8e-3 * 1010 = 8.08. The density argument of 1 cannot take
    // part in it, because the product already formed on loading uses the table's densities.
    for (size_t i = 0; i < t.T.size(); ++i)
        EXPECT_NEAR(same->eta(same.get(), t.T[i], 1), t.eta[i] * t.rho[i], 1e-12 * t.eta[i] * t.rho[i]);

    // Three densities stand against six viscosities, so there is no density of the same index for
    // every viscosity. The values are then kept as written, though the file calls them kinematic.
    const std::string ownRho = "\"rho\": [1000, 990, 970], \"rho_T\": [270, 310, 350]";
    Tables u = t;
    std::string text = tableJSON(u, "\"Viscosity\": \"Kinematic\"");
    // Replaces the whole density member, from its key up to the separator before "cp". This relies
    // on tableJSON writing "cp" directly after "rho".
    text.replace(text.find("\"rho\""), text.find(", \"cp\"") - text.find("\"rho\""), ownRho);
    const PureLiquidPtr different = buildFrom("Liquid_KinB.json", text);
    ASSERT_TRUE(different);
    for (size_t i = 0; i < t.T.size(); ++i)
        EXPECT_NEAR(different->eta(different.get(), t.T[i], 1), t.eta[i], 1e-12 * t.eta[i]);
}

// A table written from the highest temperature down gives the liquid of its
// ascending twin: the same values, h, s and range, in JSON (kinematic, own
// temperatures of one property) and in key-value files.
TEST_F(UserLiquid, DescendingTablesEqualTheirAscendingTwins) {
    // The argument is taken by value, so the ascending arrays stay as they are and the reversed
    // copy is returned.
    const auto reversed = [](Numbers v) {
        std::reverse(v.begin(), v.end());
        return v;
    };
    const Tables up;
    Tables down;
    down.T = reversed(up.T);
    down.rho = reversed(up.rho);
    down.cp = reversed(up.cp);
    down.eta = reversed(up.eta);
    down.lambda = reversed(up.lambda);
    // Four points of its own, reaching 5 K beyond the shared table at both ends, test that a
    // property's own temperatures are reversed together with its values and apart from the shared
    // array.
    const Numbers lambdaT = {255, 290, 330, 365}, lambda = {0.49, 0.53, 0.57, 0.59};
    const std::string extra = "\"Viscosity\": \"Kinematic\", \"T_reference\": 301.5, \"lambda_T\": ";
    std::string ascending = tableJSON(up, extra + list(lambdaT));
    std::string descending = tableJSON(down, extra + list(reversed(lambdaT)));
    // The 10 is the length of the text "lambda": with its two quotes, the colon and the blank. The
    // closing quote in the search text keeps it from matching the key "lambda_T", which is also in
    // the file.
    ascending.replace(ascending.find("\"lambda\": " + list(up.lambda)), 10 + list(up.lambda).size(),
                      "\"lambda\": " + list(lambda));
    descending.replace(descending.find("\"lambda\": " + list(down.lambda)), 10 + list(down.lambda).size(),
                       "\"lambda\": " + list(reversed(lambda)));
    const std::pair<std::string, std::string> twins[] = {
        {ascending, descending},
        {tableCFG(up, "TemperatureUnit = degC\n"), tableCFG(down, "TemperatureUnit = degC\n")},
    };
    for (const auto& twin : twins) {
        // The JSON text starts with the brace, the key-value text with its comment sign. The flag
        // decides the file extension, the shift of the temperatures and the reference temperature.
        const bool json = twin.first[0] == '{';
        const PureLiquidPtr a = buildFrom(json ? "Liquid_UP.json" : "Liquid_UPKV.cfg", twin.first);
        const PureLiquidPtr d = buildFrom(json ? "Liquid_DOWN.json" : "Liquid_DOWNKV.cfg", twin.second);
        ASSERT_TRUE(a && d) << twin.second;
        EXPECT_EQ(a->T_min, d->T_min);
        EXPECT_EQ(a->T_max, d->T_max);
        // Equal ranges alone would also hold if both were wrong in the same way; this makes sure
        // that the range is not taken as first to last value of a descending table.
        EXPECT_LT(a->T_min, a->T_max);
        Numbers temperatures = sweep(up.T);
        // The key-value twins read the table in degC, so their nodes lie at 533.15 K to 633.15 K.
        // Without the shift all samples would fall outside the table and test the extrapolation
        // alone.
        if (!json)
            for (double& T : temperatures) T += 273.15;
        // Adds the reference temperature of each pair: 301.5 K as the JSON files give it, and the
        // default 273.15 K for the key-value files.
        temperatures.push_back(json ? 301.5 : 273.15);
        for (double T : temperatures) {
            const auto same = [&](double x, double y, const char* what) {
                // The bound is relative for large values and absolute, 1e-12, below 1. That
                // matters at the reference temperature, where h and s are zero apart from rounding
                // and a relative bound could not be met.
                EXPECT_LE(std::fabs(x - y), 1e-12 * std::fmax(std::fabs(x), 1.0)) << what << " at " << T;
            };
            same(a->rho(a.get(), T), d->rho(d.get(), T), "rho");
            same(a->cp(a.get(), T), d->cp(d.get(), T), "cp");
            same(a->h(a.get(), T), d->h(d.get(), T), "h");
            same(a->s(a.get(), T), d->s(d.get(), T), "s");
            same(a->eta(a.get(), T, 1000), d->eta(d.get(), T, 1000), "eta");
            same(a->lambda(a.get(), T), d->lambda(d.get(), T), "lambda");
            same(a->drhodT(a.get(), T), d->drhodT(d.get(), T), "drhodT");
            same(a->dcpdT(a.get(), T), d->dcpdT(d.get(), T), "dcpdT");
        }
        EXPECT_NEAR(d->h(d.get(), json ? 301.5 : 273.15), 0, 1e-9);
    }
}

TEST_F(UserLiquid, UnitFactorsScaleEveryProperty) {
    Tables file;  // g/cm3, kJ/(kg K), mPa s, mW/(m K)
    Tables si;
    // The file values are the SI values divided by the factors the file states: 1010 kg/m3 is
    // written as 1.01 and multiplied by 1000 on reading, 8e-3 Pa s is written as 8 and multiplied
    // by 0.001.
    for (size_t i = 0; i < file.T.size(); ++i) {
        file.rho[i] = si.rho[i] / 1000;
        file.cp[i] = si.cp[i] / 1000;
        file.eta[i] = si.eta[i] * 1000;
        file.lambda[i] = si.lambda[i] * 1000;
    }
    const PureLiquidPtr a = buildFrom("Liquid_SI.json", tableJSON(si));
    const PureLiquidPtr b =
        buildFrom("Liquid_Units.json",
                  tableJSON(file, "\"DensityFactorToSIUnit\": 1000, \"HeatCapacityFactorToSIUnit\": 1000, "
                                  "\"ViscosityFactorToSIUnit\": 0.001, \"ConductivityFactorToSIUnit\": 0.001"));
    ASSERT_TRUE(a && b);
    for (double T : sweep(si.T)) {
        EXPECT_LT(relative(b->rho(b.get(), T), a->rho(a.get(), T)), 1e-12) << T;
        EXPECT_LT(relative(b->cp(b.get(), T), a->cp(a.get(), T)), 1e-12) << T;
        // The bound is wider than for the other properties because h is zero at 273.15 K, within
        // the first interval. At samples close by, such as 270 K, the same rounding weighs more
        // against a small value.
        EXPECT_LT(relative(b->h(b.get(), T), a->h(a.get(), T)), 1e-9) << T;
        EXPECT_LT(relative(b->eta(b.get(), T, 1), a->eta(a.get(), T, 1)), 1e-12) << T;
        EXPECT_LT(relative(b->lambda(b.get(), T), a->lambda(a.get(), T)), 1e-12) << T;
    }
}

// ---------------------------------------------------------------------------
// Polynomial mode.

TEST_F(UserLiquid, PolynomialsAgainstTheirFormulas) {
    const double Tb = 273.15, Tr = 300;
    // Coefficients stand in ascending powers of T - T_base. The viscosity polynomial has no real
    // root, so it stays positive and can serve both as a plain viscosity and as a logarithm.
    const Numbers rho = {1000, -0.4, -2e-3}, cp = {4000, 1.5}, eta = {1.8, -0.02, 6e-5}, lambda = {0.56, 2e-3};
    const std::string common = "\"Mode\": \"Polynomial\", \"T\": [], \"rho\": " + list(rho) + ", \"cp\": " +
                               list(cp) + ", \"eta\": " + list(eta) + ", \"lambda\": " + list(lambda) +
                               ", \"T_base\": 273.15, \"T_reference\": 300, \"T_min\": 260, \"T_max\": 380" +
                               ", \"ViscosityFactorToSIUnit\": 0.001";
    // Both files share every coefficient and the factor 0.001 and differ only in the viscosity
    // equation, so a difference between the two liquids can come from nothing else.
    const PureLiquidPtr plain = buildFrom("Liquid_Plain.json", "{" + common + "}");
    const PureLiquidPtr exp = buildFrom("Liquid_Exp.json", "{" + common + ", \"ViscosityEquation\": \"expPoly\"}");
    ASSERT_TRUE(plain && exp);
    EXPECT_EQ(plain->T_min, 260);
    EXPECT_EQ(plain->T_max, 380);
    // An empty slot is how a polynomial liquid says that it has no transport derivatives; code
    // that uses these two must look before it calls.
    EXPECT_EQ(plain->detadT, nullptr);
    EXPECT_EQ(plain->dlambdadT, nullptr);
    const auto P = [Tb](const Numbers& c, double T) {
        double sum = 0;
        // At T = Tb the first term is pow(0, 0), which is 1 in C and C++, so the constant
        // coefficient is kept there.
        for (size_t i = 0; i < c.size(); ++i) sum += c[i] * std::pow(T - Tb, static_cast<double>(i));
        return sum;
    };
    // Rewrites cp from powers of T - Tb to powers of T, which the closed integrals need: a = 4000
    // - 1.5 * 273.15 = 3590.275 and b = 1.5.
    const double a = cp[0] - cp[1] * Tb, b = cp[1];  // cp = a + b T
    // The sweep goes 10 K below T_min and 20 K above T_max. The formulas must hold there too, so
    // the functions neither clip the temperature nor refuse it.
    for (double T = 250; T <= 400; T += 4.3) {
        const PureLiquidCalculation* l = plain.get();
        EXPECT_NEAR(l->rho(l, T), P(rho, T), 1e-12 * P(rho, T)) << T;
        EXPECT_NEAR(l->drhodT(l, T), rho[1] + 2 * rho[2] * (T - Tb), 1e-12) << T;
        EXPECT_NEAR(l->d2rhodT2(l, T), 2 * rho[2], 1e-15) << T;
        EXPECT_NEAR(l->beta(l, T, 990), -(rho[1] + 2 * rho[2] * (T - Tb)) / 990, 1e-15) << T;
        EXPECT_NEAR(l->cp(l, T), P(cp, T), 1e-12 * P(cp, T)) << T;
        EXPECT_NEAR(l->dcpdT(l, T), cp[1], 1e-12) << T;
        EXPECT_NEAR(l->lambda(l, T), P(lambda, T), 1e-12) << T;
        EXPECT_NEAR(l->eta(l, T, 1), 1e-3 * P(eta, T), 1e-15) << T;
        // The factor acts on the viscosity after the exponential, not on the logarithm. At T_base
        // that is 1e-3 * exp(1.8), about 6.05e-3 Pa s, against 1.8e-3 Pa s for the plain
        // polynomial.
        EXPECT_NEAR(exp->eta(exp.get(), T, 1), 1e-3 * std::exp(P(eta, T)), 1e-12 * std::exp(P(eta, T))) << T;
        const double h = a * (T - Tr) + 0.5 * b * (T * T - Tr * Tr);
        const double s = a * std::log(T / Tr) + b * (T - Tr);
        EXPECT_NEAR(l->h(l, T), h, 1e-9 * std::fabs(h) + 1e-8) << T;
        EXPECT_NEAR(l->s(l, T), s, 1e-9 * std::fabs(s) + 1e-10) << T;
    }
    EXPECT_NEAR(plain->h(plain.get(), Tr), 0, 1e-9);
    EXPECT_NEAR(plain->s(plain.get(), Tr), 0, 1e-12);
}

// A cubic heat capacity around a base temperature: h and s against central
// differences, zero at the default T_reference; the defaults T_min 1 and T_max 800.
TEST_F(UserLiquid, PolynomialEnthalpyAndEntropyDifferentiateToHeatCapacity) {
    // T_base is 350 K while the reference stays at its default 273.15 K. The checks of zero h and
    // s below therefore show that the integrals start at the reference temperature and not at the
    // base of the powers.
    const PureLiquidPtr l = buildFrom(
        "Liquid_Cubic.json",
        "{\"Mode\": \"Polynomial\", \"T\": [1], \"rho\": [900], \"cp\": [2000, 3.1, -4e-3, 2e-5], "
        "\"eta\": [1e-3], \"lambda\": [0.1], \"T_base\": 350, \"T_min\": 100, \"T_max\": 700}");
    ASSERT_TRUE(l);
    const PureLiquidPtr defaults = buildFrom(
        "Liquid_Defaults.json",
        "{\"Mode\": \"Polynomial\", \"T\": [], \"rho\": [900], \"cp\": [2000], \"eta\": [1e-3], \"lambda\": [0.1]}");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->T_min, 1);
    EXPECT_EQ(defaults->T_max, 800);
    EXPECT_NEAR(l->h(l.get(), 273.15), 0, 1e-8);
    EXPECT_NEAR(l->s(l.get(), 273.15), 0, 1e-11);
    const double dT = 1e-3;
    // A cubic cp divided by T leaves a logarithm and a polynomial of third degree in s, so this
    // checks the expansion from powers of T - 350 to powers of T as well as the integration.
    for (double T = 150; T <= 600; T += 11.9) {
        const double cp = l->cp(l.get(), T);
        EXPECT_NEAR((l->h(l.get(), T + dT) - l->h(l.get(), T - dT)) / (2 * dT), cp, 1e-6 * cp) << T;
        EXPECT_NEAR((l->s(l.get(), T + dT) - l->s(l.get(), T - dT)) / (2 * dT), cp / T, 1e-6 * cp / T) << T;
    }
}

// ---------------------------------------------------------------------------
// Key-value files.

TEST_F(UserLiquid, KeyValueFileEqualsJSONTable) {
    Tables t;
    const PureLiquidPtr json = buildFrom("Liquid_Same.json", tableJSON(t));
    // The JSON file is preferred; the key-value file is read under another name.
    const PureLiquidPtr cfg = buildFrom("Liquid_SameKV.cfg", tableCFG(t));
    ASSERT_TRUE(json && cfg);
    // Both writers print 17 digits, so the two readers should arrive at the same doubles, and from
    // there the same splines and integration constants. The sweep includes the extrapolated ends.
    for (double T : sweep(t.T)) {
        EXPECT_LT(relative(cfg->rho(cfg.get(), T), json->rho(json.get(), T)), 1e-12) << T;
        EXPECT_LT(relative(cfg->cp(cfg.get(), T), json->cp(json.get(), T)), 1e-12) << T;
        EXPECT_LT(relative(cfg->h(cfg.get(), T), json->h(json.get(), T)), 1e-12) << T;
        EXPECT_LT(relative(cfg->s(cfg.get(), T), json->s(json.get(), T)), 1e-12) << T;
        EXPECT_LT(relative(cfg->eta(cfg.get(), T, 1), json->eta(json.get(), T, 1)), 1e-12) << T;
        EXPECT_LT(relative(cfg->lambda(cfg.get(), T), json->lambda(json.get(), T)), 1e-12) << T;
        EXPECT_LT(relative(cfg->drhodT(cfg.get(), T), json->drhodT(json.get(), T)), 1e-12) << T;
    }
}

// Formulas, own temperatures, Celsius, factors and kinematic viscosity in a
// key-value file.
TEST_F(UserLiquid, KeyValueFormulasAndOptions) {
    const std::string text =
        "NumberOfPointsForDensity = 2\nNumberOfPointsForHeatCapacity = 1+1\nNumberOfPointsForViscosity = 2\n"
        "NumberOfPointsForConductivity = 2\nTemperatureUnit = degC\nDensityFactorToSIUnit = 1000\n"
        "HeatCapacityFactorToSIUnit = 0 ; zero means 1\nT1 = 10\nT2 = 50\n"
        "rho1 = 0.998 ; g/cm3\nrho2 = 0.99*0.995\nrho_T2 = 60\ncp1 = 4180\ncp2 = 4000+180\n"
        "eta1 = 1e-3\neta2 = 5e-4\nlambda1 = 0.6\nlambda2 = 0.64\n";
    // Every number of a key-value file may be a formula, even a count: 1+1 gives two points. A
    // heat capacity factor of 0 stands for 1 here, while the JSON reader refuses a factor of 0.
    const PureLiquidPtr l = buildFrom("Liquid_Formula.cfg", text);
    ASSERT_TRUE(l);
    EXPECT_NEAR(l->rho(l.get(), 283.15), 998, 1e-9);
    // rho_T2 = 60 degC moves the second density to 333.15 K, while the first has no own
    // temperature and falls back to T1 = 10 degC. The value is 0.99 * 0.995 = 0.98505, times the
    // factor 1000.
    EXPECT_NEAR(l->rho(l.get(), 333.15), 1000 * 0.99 * 0.995, 1e-9);
    // Both heat capacities are 4180, the second as 4000+180, so cp is constant and any temperature
    // can be used to check it.
    EXPECT_NEAR(l->cp(l.get(), 300), 4180, 1e-9);
    EXPECT_NEAR(l->h(l.get(), 273.15), 0, 1e-9);
    EXPECT_NEAR(l->eta(l.get(), 283.15, 1), 1e-3, 1e-15);

    // Kinematic: multiplied only when no own density or viscosity temperatures.
    const std::string kinematic =
        "NumberOfPointsForDensity = 2\nNumberOfPointsForHeatCapacity = 2\nNumberOfPointsForViscosity = 2\n"
        "NumberOfPointsForConductivity = 2\nViscosity = Kinematic\nT1 = 280\nT2 = 320\nrho1 = 1000\nrho2 = 900\n"
        "cp1 = 4000\ncp2 = 4100\neta1 = 1e-6\neta2 = 2e-6\nlambda1 = 0.6\nlambda2 = 0.62\n";
    const PureLiquidPtr k = buildFrom("Liquid_KinKV.cfg", kinematic);
    ASSERT_TRUE(k);
    // The second point: 2e-6 m2/s times 900 kg/m3 is 1.8e-3 Pa s.
    EXPECT_NEAR(k->eta(k.get(), 320, 1), 1.8e-3, 1e-15);
    // The own temperature equals T1, so the nodes do not change at all. Its mere presence stops
    // the multiplication by the density, and the viscosity stays 2e-6.
    const PureLiquidPtr own = buildFrom("Liquid_KinOwn.cfg", kinematic + "eta_T1 = 280\n");
    ASSERT_TRUE(own);
    EXPECT_NEAR(own->eta(own.get(), 320, 1), 2e-6, 1e-18);
}

// The examples of the liquids guide load.
TEST_F(UserLiquid, ReadmeExamplesLoad) {
    std::ifstream in(std::string(ZELMO_SOURCE_DIR) + "/docs/liquids.md");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // Only the section between its heading and the next heading of the same level is searched, so
    // code blocks of other sections cannot shift the numbering of the three examples.
    size_t at = text.find("### User liquids");
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find("\n### ", at + 1);
    std::vector<std::string> blocks;
    // The loop ends when the next fence lies behind the section or when none is left, since find
    // then gives npos, which is not below end. If the section is the last one, end is npos itself
    // and every fence found counts.
    while ((at = text.find("```", at)) < end) {
        // The content starts after the line break, which skips a language name behind the opening
        // fence. Going on 3 characters after the closing fence keeps that fence from being taken
        // as the next opening one.
        const size_t start = text.find('\n', at) + 1;
        const size_t stop = text.find("```", start);
        blocks.push_back(text.substr(start, stop - start));
        at = stop + 3;
    }
    // The order in the guide is part of the test: a table in JSON, a polynomial in JSON, then a
    // key-value file. The hard stop keeps the accesses below inside the vector.
    ASSERT_EQ(blocks.size(), 3u);
    const PureLiquidPtr table = buildFrom("Liquid_Example1.json", blocks[0]);
    const PureLiquidPtr poly = buildFrom("Liquid_Example2.json", blocks[1]);
    const PureLiquidPtr kv = buildFrom("Liquid_Example3.cfg", blocks[2]);
    ASSERT_TRUE(table && poly && kv);
    EXPECT_NEAR(table->rho(table.get(), 293.15), 998.2, 1e-9);
    EXPECT_NEAR(table->eta(table.get(), 293.15, 1), 1.00e-6 * 998.2, 1e-12);
    EXPECT_NEAR(table->lambda(table.get(), 293.15), 0.598, 1e-12);
    EXPECT_NEAR(poly->eta(poly.get(), 273.15, 1), std::exp(-6.5), 1e-12);
    EXPECT_NEAR(kv->rho(kv.get(), 323.15), 992.2, 1e-9);
}

// ---------------------------------------------------------------------------
// Broken files: each is refused with its message, then the loader's final
// message, and no record (the sanitizers check that nothing leaks).

struct Broken {
    // A label for the output of a failing case. Some cases share a label, which is why the file's
    // content is printed with it.
    const char* what;
    std::string file;     // name in the data path
    std::string content;  // file text
    // A part of the message is enough, since it is searched for within the text. Shorter parts
    // leave out a path or a value that does not matter to the case.
    std::string message;  // the rule's message
};

std::string without(const std::string& json, const std::string& key) {
    std::string text = json;
    // The opening quote in the search text keeps "T" from matching the end of "rho_T". The member
    // must exist and hold an array, because the cut goes up to the next closing bracket.
    const size_t at = text.find("\"" + key + "\": ");
    const size_t end = text.find(']', at);
    text.erase(at, end + 1 - at);
    // Drop a separator left at the start or a double comma.
    for (const auto& bad : {std::make_pair("{, ", "{"), std::make_pair(", , ", ", "), std::make_pair(", }", "}")}) {
        // Which separator is left over depends on the place. Removing "T" leaves "{, ", removing
        // "cp" leaves ", , ", and removing "lambda" leaves ", }". Without this step the text would
        // be a syntax error and would not reach the rule for a missing key.
        const size_t p = text.find(bad.first);
        if (p != std::string::npos) text.replace(p, std::strlen(bad.first), bad.second);
    }
    return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is changed. If the text is not found, the file stays valid, the
    // liquid loads, and the case fails at the check that nothing was built, so an outdated search
    // text does not pass unnoticed.
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The JSON text with the array member key replaced by the number 7.
std::string scalar(const std::string& json, const std::string& key) {
    std::string text = json;
    const size_t at = text.find("\"" + key + "\": [");
    // The cut runs from the key to the first closing bracket after it, so the member keeps its
    // place and only its type changes.
    text.replace(at, text.find(']', at) + 1 - at, "\"" + key + "\": 7");
    return text;
}

std::vector<Broken> brokenJSON() {
    const Tables t;
    const std::string good = tableJSON(t);
    const std::string poly =
        "{\"Mode\": \"Polynomial\", \"T\": [], \"rho\": [1000, -3], \"cp\": [4000], \"eta\": [1e-3], "
        "\"lambda\": [0.6], \"T_min\": 280, \"T_max\": 380";
    // The polynomial text has no closing brace, so that each case can append members and close it.
    // Its density falls below zero within the range; goodPoly replaces that by a constant 1000
    // kg/m3, which leaves only the defect a case adds.
    const std::string goodPoly = replaced(poly, "[1000, -3]", "[1000]");
    std::vector<Broken> cases;
    const auto add = [&cases](const char* what, const std::string& content, const std::string& message) {
        cases.push_back({what, "Liquid_BROKEN.json", content, message});
    };
    // Each case starts from fresh default tables, changes them and writes them out, so no change
    // carries over to the next case.
    const auto changed = [](const std::function<void(Tables&)>& change, const std::string& extra = "") {
        Tables u;
        change(u);
        return tableJSON(u, extra);
    };
    // The checks users know, in their order.
    for (const char* key : {"rho", "T", "cp", "eta", "lambda"})
        add(key, without(good, key), std::string("The key \"") + key + "\" is missing");
    for (const char* key : {"T", "rho", "cp", "eta", "lambda"})
        add(key, scalar(good, key), std::string("The value of \"") + key + "\" is not an array");
    for (const char* key : {"rho", "cp", "eta", "lambda"}) {
        const std::string k = key;
        // The added value makes 7 against 6 temperatures. A heat capacity of 1 would also lie
        // outside its limits, so the expected message shows that lengths are compared before
        // values.
        const std::string seven = replaced(good, "\"" + k + "\": [", "\"" + k + "\": [1, ");  // 7 values, 6 T
        add(key, seven,
            "The length of the \"" + k + "\" array must be equal to the length of the \"T\" array or a separate \"" +
                k + "_T\" array must be provided.");
        add(key, replaced(seven, "}", ", \"" + k + "_T\": 3}"),
            "The length of the \"" + k + "\" array is not equal to the length of the \"T\" array and the \"" + k +
                "_T\" is not an array.");
        // Own temperatures are given as an array but with 2 entries for 6 values. The property has
        // the length of "T", so this also shows that own temperatures are checked whenever they
        // are present.
        add(key, replaced(good, "}", ", \"" + k + "_T\": [1, 2]}"),
            "The length of \"" + k + "_T\" is not equal to the length of \"" + k + "\"");
    }
    // Removes the first closing bracket, the one of "T", so the parser meets a colon inside an
    // array.
    add("syntax", replaced(good, "]", ""), "JSON parse error: ");
    add("empty", "", "JSON parse error: The document is empty. (0)");
    // A parser that calls itself for each level could run out of stack on 200000 open brackets;
    // the expected result is an ordinary parse error.
    add("deep nesting", std::string(200000, '['), "JSON parse error: ");
    // The largest double is about 1.8e308. The number must be reported with its member and index
    // instead of entering the table as infinity.
    add("too large number", replaced(good, "[1010", "[1e400"),
        "Liquid_BROKEN.json: member \"rho[0]\" holds the number 1e400, which lies beyond the largest double.");
    // The new refusals.
    add("root", "[1, 2]", "The file does not hold a JSON object.");
    add("element", replaced(good, "[1010", "[\"1010\""), "The array \"rho\" holds an element that is not a number.");
    add("T element", replaced(good, "[260", "[null"), "The array \"T\" holds an element that is not a number.");
    add("mode", replaced(good, "}", ", \"Mode\": 1}"), "The value of \"Mode\" is not a string.");
    add("T_reference", replaced(good, "}", ", \"T_reference\": \"300\"}"),
        "The value of \"T_reference\" is not a number.");
    add("T_reference 0", replaced(good, "}", ", \"T_reference\": 0}"),
        "The value of \"T_reference\" must be a positive finite temperature in K.");
    add("unit", replaced(good, "}", ", \"TemperatureUnit\": [1]}"), "The value of \"TemperatureUnit\" is not a string.");
    add("factor", replaced(good, "}", ", \"ViscosityFactorToSIUnit\": -1}"),
        "The value of \"ViscosityFactorToSIUnit\" must be a positive finite number.");
    add("factor 0", replaced(good, "}", ", \"DensityFactorToSIUnit\": 0}"),
        "The value of \"DensityFactorToSIUnit\" must be a positive finite number.");
    add("factor type", replaced(good, "}", ", \"ConductivityFactorToSIUnit\": true}"),
        "The value of \"ConductivityFactorToSIUnit\" is not a number.");
    // The heat capacity has one value and one own temperature, so the lengths agree and the rule
    // for the number of points is reached.
    add("one point", changed([](Tables& u) { u.cp = {3700}; }, "\"cp_T\": [300]"),
        "The table \"cp\" has 1 points; a table needs at least 2 and at most 10000 points.");
    // An empty array counts as given, not as absent. The table is also too long, so the message
    // shows that the lengths are compared before the number of points.
    add("empty own T", changed([](Tables& u) { u.lambda.assign(10001, 0.5); }, "\"lambda_T\": []"),
        "The length of \"lambda_T\" is not equal to the length of \"lambda\"");
    {
        Numbers many;
        // 10001 points are one more than allowed. The temperatures ascend and have the right
        // length, so that the count is the only thing wrong.
        for (int i = 0; i < 10001; ++i) many.push_back(300 + i);
        add("many points", changed([](Tables& u) { u.lambda.assign(10001, 0.5); }, "\"lambda_T\": " + list(many)),
            "The table \"lambda\" has 10001 points; a table needs at least 2 and at most 10000 points.");
    }
    const std::string unordered = "are neither strictly ascending nor strictly descending.";
    // All properties share "T" here, and the density is the first table checked, so the message
    // names "rho" for a fault in the common array.
    add("not monotonic", changed([](Tables& u) { std::swap(u.T[2], u.T[3]); }),
        "The temperatures of the table \"rho\" " + unordered);
    add("repeated", changed([](Tables& u) { u.T[3] = u.T[2]; }), "The temperatures of the table \"rho\" " + unordered);
    add("repeated descending", changed([](Tables& u) { u.T = {360, 340, 320, 320, 280, 260}; }),
        "The temperatures of the table \"rho\" " + unordered);
    add("own T not monotonic", changed([](Tables& u) { u.eta = {1e-3, 2e-3, 1.5e-3}; }, "\"eta_T\": [300, 290, 310]"),
        "The temperatures of the table \"eta\" " + unordered);
    // -300 degC is -26.85 K. The array still ascends, so only the check made after the conversion
    // to K can refuse it.
    add("Celsius below 0 K", changed([](Tables& u) { u.T[0] = -300; }, "\"TemperatureUnit\": \"degC\""),
        "The temperatures of the table \"rho\" must be positive and finite in K.");
    const std::string liquidDensity = "The values of the table \"rho\" must be between 0.001 and 100000 kg/m3";
    add("negative rho", changed([](Tables& u) { u.rho[0] = -1010; }), liquidDensity);
    const std::string liquidCp = "The values of the table \"cp\" must be between 10 and 100000 J/(kg K) (the heat "
                                 "capacities a liquid can have), in SI units after the file's factor; the value at ";
    const std::string liquidEta = "The values of the table \"eta\" must be between 1e-07 and 1e+08 Pa s (the "
                                  "viscosities a liquid can have)";
    const std::string liquidLambda = "The values of the table \"lambda\" must be between 0.001 and 1000 W/(m K) (the "
                                     "conductivities a liquid can have)";
    // Index 5 is the last point, at 360 K. The common text ends with "the value at ", so the case
    // adds the temperature and the value.
    add("zero cp", changed([](Tables& u) { u.cp[5] = 0; }), liquidCp + "360 K is 0.");
    add("zero eta", changed([](Tables& u) { u.eta[2] = 0; }), liquidEta);
    add("negative lambda", changed([](Tables& u) { u.lambda[1] = -0.5; }), liquidLambda);
    // Heat capacities, viscosities and conductivities no liquid has: checked
    // as the density is (cp = 1e300 gave h(310 K) = 3.7e301 J/kg).
    struct Magnitude {
        // A pointer to a member lets one loop change the heat capacity, the viscosity and the
        // conductivity in turn.
        Numbers Tables::*table;
        const char* coefficient;  // the property's polynomial in goodPoly
        std::string tableText, polynomialText;
    };
    const Magnitude magnitudes[] = {
        {&Tables::cp, "[4000]", liquidCp,
         "The polynomial \"cp\" must be between 10 and 100000 J/(kg K) (the heat capacities a liquid can have) over "
         "\"T_min\" = 280 K to \"T_max\" = 380 K"},
        {&Tables::eta, "[1e-3]", liquidEta, "The polynomial \"eta\" must be between 1e-07 and 1e+08 Pa s"},
        {&Tables::lambda, "[0.6]", liquidLambda, "The polynomial \"lambda\" must be between 0.001 and 1000 W/(m K)"},
    };
    for (const Magnitude& m : magnitudes)
        for (const char* value : {"1e300", "1e-300"}) {
            // Both values are ordinary finite doubles, so std::stod does not throw and a test for
            // finite numbers alone would accept them. Only the limits of the property refuse them.
            add("magnitude", changed([&m, value](Tables& u) { (u.*m.table).assign(6, std::stod(value)); }),
                m.tableText);
            add("polynomial magnitude", replaced(goodPoly, m.coefficient, std::string("[") + value + "]") + "}",
                m.polynomialText);
        }
    // All six values are out of range, and the message is expected to name the first, at 260 K.
    add("huge cp", changed([](Tables& u) { u.cp.assign(6, 1e300); }), liquidCp + "260 K is 1e+300.");
    // exp(-800) is 0 in double precision: it gave a viscosity of exactly 0.
    add("poly eta vanishes", replaced(goodPoly, "[1e-3]", "[-800]") + ", \"ViscosityEquation\": \"expPoly\"}",
        "The polynomial \"eta\" (the logarithm of the viscosity) must keep the viscosity between 1e-07 and "
        "1e+08 Pa s (the viscosities a liquid can have) over \"T_min\" = 280 K to \"T_max\" = 380 K, in SI units "
        "after the file's factor: it reaches exp(-800) near ");
    // 1010 * 1e307 exceeds the largest double and becomes infinite, although the value and the
    // factor are each finite. The limits are applied after the multiplication, so they catch it.
    add("overflow", replaced(good, "}", ", \"DensityFactorToSIUnit\": 1e307}"), liquidDensity);
    // Magnitudes no liquid has: a density of 1e300 or 1e-300 kg/m3, or one a
    // factor makes so.
    add("huge rho", changed([](Tables& u) { u.rho.assign(6, 1e300); }), liquidDensity + " (the densities a liquid can "
        "have), in SI units after the file's factor; the value at 260 K is 1e+300.");
    add("tiny rho", changed([](Tables& u) { u.rho.assign(6, 1e-300); }), liquidDensity);
    // The densities are already in kg/m3, so the factor makes 1010 into 1.01e6, above the limit of
    // 1e5.
    add("kg/m3 with the factor of g/cm3", replaced(good, "}", ", \"DensityFactorToSIUnit\": 1000}"), liquidDensity);
    add("poly huge rho", replaced(goodPoly, "[1000]", "[1e300]") + "}",
        "The polynomial \"rho\" must be between 0.001 and 100000 kg/m3 (the densities a liquid can have) over "
        "\"T_min\" = 280 K to \"T_max\" = 380 K");
    // The density is 1000 + 1000 * (T - 280). It passes 100000 at 379 K and reaches 101000 at
    // T_max, so only the last kelvin of the range is too high.
    add("poly rho beyond 1e5 near T_max", replaced(goodPoly, "[1000]", "[1000, 1000]") + ", \"T_base\": 280}",
        "The polynomial \"rho\" must be between 0.001 and 100000 kg/m3");
    // The falling density of poly is still in the file, so this message shows that the numbers of
    // coefficients are checked before the values.
    add("poly empty", replaced(poly, "\"eta\": [1e-3]", "\"eta\": []") + "}",
        "The polynomial \"eta\" has 0 coefficients; it needs at least 1 and at most 10000.");
    add("poly range", replaced(poly, "\"T_max\": 380", "\"T_max\": 280") + "}",
        "The range \"T_min\" = 280 K to \"T_max\" = 280 K is not valid");
    const std::string range = " is not positive over \"T_min\" = 280 K to \"T_max\" = 380 K: it reaches ";
    // Without "T_base" the density is 1000 - 3 T in powers of T itself: 160 at 280 K, zero at
    // 333.3 K and -140 at 380 K.
    add("poly rho", poly + "}", "The polynomial \"rho\"" + range);
    add("poly cp", replaced(goodPoly, "[4000]", "[10, -0.1]") + "}", "The polynomial \"cp\"" + range);
    add("poly eta negative", replaced(goodPoly, "[1e-3]", "[-1e-3]") + "}", "The polynomial \"eta\"" + range);
    add("poly lambda negative", replaced(goodPoly, "[0.6]", "[-0.6]") + "}", "The polynomial \"lambda\"" + range);
    // Zero at 378.36 K: negative only in the last kelvins of the range.
    add("poly lambda negative near T_max", replaced(goodPoly, "[0.6]", "[0.6, -0.0061]") + ", \"T_base\": 280}",
        "The polynomial \"lambda\"" + range);
    // Negative only between two points 0.02 K apart around 292.4357 K, which
    // sampling at 50 points misses: (T - 292.4357)^2 - 1e-4 in powers of
    // T - 280.
    add("poly lambda dips between samples",
        replaced(goodPoly, "[0.6]", "[154.64653449, -24.8714, 1]") + ", \"T_base\": 280}",
        "The polynomial \"lambda\"" + range);
    // A double root: zero at one temperature only.
    add("poly cp touches zero", replaced(goodPoly, "[4000]", "[900, -60, 1]") + ", \"T_base\": 280}",
        "The polynomial \"cp\"" + range);
    // The logarithm -7 + 8 T is above 2000 over the whole range. Its exponential overflows, since
    // a double ends near exp(709.8).
    add("poly eta overflow", replaced(goodPoly, "[1e-3]", "[-7, 8]") + ", \"ViscosityEquation\": \"expPoly\"}",
        "The polynomial \"eta\" (the logarithm of the viscosity) must keep the viscosity between 1e-07 and 1e+08 "
        "Pa s");
    // The first "280" in the text belongs to "T_min", so that member becomes a string and the
    // others stay.
    add("poly T_min type", replaced(goodPoly, "280", "\"280\"") + "}", "The value of \"T_min\" is not a number.");
    add("poly equation", goodPoly + ", \"ViscosityEquation\": 3}", "The value of \"ViscosityEquation\" is not a string.");
    add("poly overflow", replaced(goodPoly, "[4000]", "[1e306]") + "}",
        "The polynomial \"cp\" must be between 10 and 100000 J/(kg K) (the heat capacities a liquid can have) over "
        "\"T_min\" = 280 K to \"T_max\" = 380 K, in SI units after the file's factor: it reaches 1e+306 near");
    // Enumerations: a fixed list, without regard to case; other values refused
    // with the file, the member and the accepted values.
    add("unit degF", replaced(good, "}", ", \"TemperatureUnit\": \"degF\"}"),
        "Liquid_BROKEN.json gives \"TemperatureUnit\" the value \"degF\", which is not known; it takes \"K\", "
        "\"degC\" (in any case).");
    add("viscosity kind", replaced(good, "}", ", \"Viscosity\": \"kinematik\"}"),
        "gives \"Viscosity\" the value \"kinematik\", which is not known; it takes \"Dynamic\", \"Kinematic\"");
    add("mode", replaced(good, "}", ", \"Mode\": \"Polynom\"}"),
        "gives \"Mode\" the value \"Polynom\", which is not known; it takes \"Table\", \"Polynomial\"");
    add("viscosity equation", goodPoly + ", \"ViscosityEquation\": \"exp\"}",
        "gives \"ViscosityEquation\" the value \"exp\", which is not known; it takes \"Polynomial\", \"expPoly\"");
    // Members: every one known to the mode, none twice.
    add("misspelt member", replaced(good, "}", ", \"T_refrence\": 300}"),
        "Liquid_BROKEN.json has the member \"T_refrence\", which is not known.");
    // "T_min" is a member the format knows, but a table takes its range from its temperatures, so
    // giving it there is refused instead of being ignored.
    add("member of the other mode", replaced(good, "}", ", \"T_min\": 300}"),
        "Liquid_BROKEN.json has the member \"T_min\", which the table mode does not read.");
    add("table member in polynomial mode", goodPoly + ", \"TemperatureUnit\": \"degC\"}",
        "has the member \"TemperatureUnit\", which the polynomial mode does not read.");
    add("duplicate member", replaced(good, "}", ", \"T_reference\": 300, \"T_reference\": 310}"),
        "Liquid_BROKEN.json has the member \"T_reference\" twice.");
    add("duplicate array", replaced(good, "}", ", \"rho\": [1, 2, 3, 4, 5, 6]}"),
        "Liquid_BROKEN.json has the member \"rho\" twice.");
    // A spline that dips below zero between positive points.
    add("spline dip", changed([](Tables& u) { u.lambda = {0.5, 0.5, 1e-3, 1e-3, 0.5, 0.5}; }),
        "The table \"lambda\" must be between 0.001 and 1000 W/(m K) (the conductivities a liquid can have) between "
        "its points 300 K and 320 K");
    return cases;
}

std::vector<Broken> brokenCFG() {
    const Tables t;
    const std::string good = tableCFG(t);
    std::vector<Broken> cases;
    const auto add = [&cases](const char* what, const std::string& content, const std::string& message) {
        cases.push_back({what, "Liquid_BROKEN.cfg", content, message});
    };
    // A semicolon starts a comment in a key-value file, so this hides the whole line and the key
    // counts as missing.
    add("no count", replaced(good, "NumberOfPointsForHeatCapacity", "; NumberOfPointsForHeatCapacity"),
        "The key \"NumberOfPointsForHeatCapacity\" is missing or its value cannot be read.");
    add("bad count", replaced(good, "NumberOfPointsForDensity = 6", "NumberOfPointsForDensity = 6+"),
        "The key \"NumberOfPointsForDensity\" is missing or its value cannot be read.");
    add("linked count", replaced(good, "NumberOfPointsForViscosity = 6", "NumberOfPointsForViscosity = Link:x"),
        "The key \"NumberOfPointsForViscosity\" is missing or its value cannot be read.");
    add("one point", replaced(good, "NumberOfPointsForConductivity = 6", "NumberOfPointsForConductivity = 1"),
        "The table \"lambda\" has 1 points; a table needs at least 2 and at most 10000 points.");
    // The count is read as a formula and gives 1000000000. It has to be refused by itself, before
    // the reader looks for a seventh value or sets aside memory for so many.
    add("too many", replaced(good, "NumberOfPointsForConductivity = 6", "NumberOfPointsForConductivity = 1e9"),
        "The table \"lambda\" has 1000000000 points");
    // The counts in the file decide which keys are read, so a count of 7 asks for rho7, which the
    // file does not have.
    add("more than given", replaced(good, "NumberOfPointsForDensity = 6", "NumberOfPointsForDensity = 7"),
        "The key \"rho7\" is missing or its value cannot be read.");
    add("bad value", replaced(good, "cp2 = 3700", "cp2 = 3700*"),
        "The key \"cp2\" is missing or its value cannot be read.");
    add("empty value", replaced(good, "cp2 = 3700", "cp2 = "), "The key \"cp2\" is missing or its value cannot be read.");
    add("linked value", replaced(good, "eta3 = ", "eta3 = Link:"),
        "The key \"eta3\" is missing or its value cannot be read.");
    add("no temperature", replaced(good, "T4 = 320\n", ""), "The key \"T4\" is missing or its value cannot be read.");
    add("renamed temperature", replaced(good, "T4 = 320", "X4 = 320"),
        "Liquid_BROKEN.cfg has the key \"X4\" in line 9, which is not known");
    // An own temperature may be left out and then falls back to the shared one. One that is given
    // but cannot be read is refused and does not fall back.
    add("bad own temperature", good + "lambda_T2 = (", "The key \"lambda_T2\" is missing or its value cannot be read.");
    add("not monotonic", replaced(good, "T4 = 320", "T4 = 290"),
        "The temperatures of the table \"rho\" are neither strictly ascending nor strictly descending.");
    add("negative", replaced(good, "lambda1 = 0.5", "lambda1 = -0.5"),
        "The values of the table \"lambda\" must be between 0.001 and 1000 W/(m K)");
    add("huge cp", replaced(good, "cp2 = 3700", "cp2 = 1e300"),
        "The values of the table \"cp\" must be between 10 and 100000 J/(kg K)");
    add("tiny rho", replaced(good, "rho2 = 1000", "rho2 = 0.0000001"),
        "The values of the table \"rho\" must be between 0.001 and 100000 kg/m3");
    add("factor", good + "ViscosityFactorToSIUnit = -2\n",
        "The value of \"ViscosityFactorToSIUnit\" must be a positive finite number.");
    add("bad factor", good + "DensityFactorToSIUnit = 1/\n",
        "The key \"DensityFactorToSIUnit\" is missing or its value cannot be read.");
    add("empty file", "", "The key \"NumberOfPointsForDensity\" is missing or its value cannot be read.");
    add("unit degF", good + "TemperatureUnit = degF\n",
        "Liquid_BROKEN.cfg gives \"TemperatureUnit\" the value \"degF\", which is not known; it takes \"K\", "
        "\"degC\" (in any case).");
    add("viscosity kind", good + "Viscosity = kinematik\n",
        "gives \"Viscosity\" the value \"kinematik\", which is not known");
    add("misspelt key", good + "DensityFactorToSI = 2\n",
        "Liquid_BROKEN.cfg has the key \"DensityFactorToSI\" in line 36, which is not known");
    // A key beyond the stated count would not be read, so it is reported as unknown instead of
    // being dropped silently.
    add("beyond the count", good + "rho7 = 900\n", "has the key \"rho7\" in line 36, which is not known");
    add("duplicate key", good + "cp3 = 3000\n", "Liquid_BROKEN.cfg has the key \"cp3\" twice, in lines 20 and 36.");
    return cases;
}

TEST_F(UserLiquid, BrokenFilesAreRefusedWithTheirMessage) {
    std::vector<Broken> cases = brokenJSON();
    const std::vector<Broken> cfg = brokenCFG();
    cases.insert(cases.end(), cfg.begin(), cfg.end());
    for (const Broken& c : cases) {
        // Each case gets a folder of its own. In a common one a Liquid_BROKEN.json left by an
        // earlier case would be read before the Liquid_BROKEN.cfg of a later one.
        TempDir own;
        Gb_setDataPathCandidates({own.path()});
        own.writeFile(c.file, c.content);
        MessageCapture capture;
        const PureLiquidPtr l = build("BROKEN");
        EXPECT_FALSE(l) << c.what;
        // The formula parser and the reader may report before the rule.
        const std::vector<std::string> texts = capture.texts();
        // At least two messages are needed, or the index size - 2 below would wrap around. The
        // stop also ends the loop, so the cases after a failing one are not run.
        ASSERT_GE(texts.size(), 2u) << c.what << ": " << c.content;
        // The last message is the general one of the loader and the one before it names the rule.
        // Counting from the end leaves room for earlier reports.
        const std::string& rule = texts[texts.size() - 2];
        EXPECT_NE(rule.find(c.message), std::string::npos) << c.what << "\n" << rule << "\n" << c.content;
        const bool cfgFile = c.file.find(".cfg") != std::string::npos;
        EXPECT_EQ(texts.back(), std::string("Vedur-Error(UserLiquid_Constructor): ") +
                                (cfgFile ? "Failed to read the key-value file.\n" : "Failed to parse the json file.\n"))
            << c.what;
    }
}

TEST_F(UserLiquid, OversizedAndSpecialFilesAreNotRead) {
    const std::string path = dir.writeFile("Liquid_HUGE.json", "{}");
    // truncate lengthens the file to one byte more than 16 MiB without the test having to write
    // that much. The added bytes read as zeros, but the size alone must decide.
    ASSERT_EQ(truncate(path.c_str(), 16L * 1024 * 1024 + 1), 0);
    MessageCapture capture;
    EXPECT_FALSE(build("HUGE"));
    EXPECT_TRUE(capture.contains("is larger than 16 MiB and is not read.\n"));
    EXPECT_TRUE(capture.contains("Failed to parse the json file.\n"));
    // A folder named like a file is not a file.
    dir.makeDir("Liquid_FOLDER.json");
    capture.clear();
    EXPECT_FALSE(build("FOLDER"));
    EXPECT_TRUE(capture.contains("No file Liquid_FOLDER.json or Liquid_FOLDER.cfg is in the data folders"));
    capture.clear();
    // The explicit name leads to an existing folder, which differs from the lookup by medium name
    // above: there a folder is passed over, here it is reported as not being a regular file.
    EXPECT_FALSE(build("PATH", ("FILENAME=\"" + dir.path() + "\"").c_str()));
    EXPECT_TRUE(capture.contains("is not a readable regular file.\n"));
}

// ---------------------------------------------------------------------------
// Finding the file.

TEST_F(UserLiquid, FileLookup) {
    const Tables t;
    dir.writeFile("Liquid_MyOil.json", tableJSON(t));
    Tables other = t;
    // The first density tells which file was read: 1010 for the JSON tables, 1 for the key-value
    // tables. All six values stay within the limits for densities, so the file itself is accepted.
    other.rho = {1, 2, 3, 4, 5, 6};
    dir.writeFile("Liquid_Both.json", tableJSON(t));
    dir.writeFile("Liquid_Both.cfg", tableCFG(other));
    dir.writeFile("Liquid_OnlyKV.cfg", tableCFG(other));
    {
        const PureLiquidPtr l = build("MYOIL");  // the name parser upper-cases the medium
        ASSERT_TRUE(l);
        EXPECT_EQ(l->rho(l.get(), 260), 1010);
        const PureLiquidPtr both = build("BOTH");
        ASSERT_TRUE(both);
        EXPECT_EQ(both->rho(both.get(), 260), 1010);  // JSON first
        const PureLiquidPtr kv = build("ONLYKV");
        ASSERT_TRUE(kv);
        EXPECT_EQ(kv->rho(kv.get(), 260), 1);
    }
    // Two files whose names differ in case only: refused with both named,
    // never one of them silently; the same two base names as a JSON and a
    // key-value file are the JSON file first.
    {
        Tables thin = t, thick = t;
        // The two files differ only in their viscosity, 1e-3 against 2e-3, so a wrong choice
        // between them would change results without any message.
        thin.eta.assign(6, 1e-3);
        thick.eta.assign(6, 2e-3);
        dir.writeFile("Liquid_Dup.json", tableJSON(thin));
        // This needs a file system that tells upper and lower case apart; elsewhere the second
        // write would replace the first file.
        dir.writeFile("Liquid_DUP.json", tableJSON(thick));
        MessageCapture capture;
        EXPECT_FALSE(build("DUP"));
        // The expected text has the names in byte order, in which upper case comes first, so the
        // message does not depend on the order in which the folder lists its files.
        EXPECT_EQ(capture.count("The user liquid DUP has files whose names differ only in case: " + dir.path() +
                                "/Liquid_DUP.json and " + dir.path() + "/Liquid_Dup.json; the medium name cannot "
                                "tell them apart, rename all but one."),
                  1);
        // The same refusal through an exported function: the caller gets -1 in place of a
        // viscosity, and the message still names both files.
        EXPECT_EQ(Vedur_LiquidFunctions_dynamicViscosity_Txi(300, nullptr, "RERUDEDER.Dup", 1), -1);
        EXPECT_TRUE(capture.contains("/Liquid_Dup.json; the medium name cannot tell them apart"));
        dir.writeFile("Liquid_Mix.json", tableJSON(thin));
        dir.writeFile("Liquid_MIX.cfg", tableCFG(thick));
        const PureLiquidPtr mix = build("MIX");
        ASSERT_TRUE(mix);
        // 1e-3 is the value of the JSON file. Names that differ in case are a conflict only
        // between files of the same kind.
        EXPECT_EQ(mix->eta(mix.get(), 300, 985), 1e-3);
    }
    // Names that could leave the data path or name nothing match nothing.
    const std::string outside = dir.makeDir("data");
    // The data path is now a subfolder, and Liquid_X.json lies in its parent. The file therefore
    // exists, but only names that climb out of the folder could reach it.
    Gb_setDataPathCandidates({outside});
    dir.writeFile("Liquid_X.json", tableJSON(t));
    for (const char* medium : {"../LIQUID_X", "..", "X/..", "A/B", "A\\B", "", "NOPE", "../X"}) {
        MessageCapture capture;
        EXPECT_FALSE(build(medium)) << medium;
        // A plain name that no folder holds names the folders tried.
        const std::string expected =
            std::string(medium) == "NOPE"
                ? "Vedur-Error(UserLiquid_Constructor): No file Liquid_NOPE.json or Liquid_NOPE.cfg is in the data "
                  "folders; folders tried: \"" + outside + "\".\n"
                : "Vedur-Error(UserLiquid_Constructor): File can't be opened\n";
        // The whole list is compared, so there must be exactly one message. Names with separators,
        // dots or nothing in them get the short text and no list of folders.
        EXPECT_EQ(capture.texts(), std::vector<std::string>{expected}) << medium;
    }
    MessageCapture capture;
    EXPECT_FALSE(build(nullptr));
    EXPECT_TRUE(capture.contains("File can't be opened\n"));
}

TEST_F(UserLiquid, ExplicitFileName) {
    const Tables t;
    // The path has a blank and lower-case letters, so it would be cut or changed by a reader that
    // splits at blanks or converts the options to upper case.
    const std::string path = dir.writeFile("elsewhere/my liquid.json", tableJSON(t));
    const std::string quoted = "FILENAME=\"" + path + "\"";
    const PureLiquidPtr l = build("PATH", quoted.c_str());
    ASSERT_TRUE(l);
    EXPECT_EQ(l->rho(l.get(), 300), 985);
    // The quotes may be left out when the constructor gets the option directly.
    const PureLiquidPtr plain = build("PATH", ("FILENAME=" + path).c_str());
    ASSERT_TRUE(plain);
    struct Case {
        const char* medium;
        std::string options;
    };
    // An explicit file needs the medium name PATH, written in upper case as the name parser
    // delivers it. The third case names a file that does not exist.
    const std::vector<Case> refused = {
        {"MYOIL", quoted}, {"path", quoted}, {"PATH", "FILENAME=\"" + path + ".missing\""}, {"PATH", "FILENAME=\"\"\"\""}};
    for (const Case& c : refused) {
        MessageCapture capture;
        EXPECT_FALSE(build(c.medium, c.options.c_str())) << c.options;
        EXPECT_EQ(capture.texts(),
                  std::vector<std::string>{"Vedur-Error(UserLiquid_Constructor): File can't be opened\n"})
            << c.options;
    }
}

// ---------------------------------------------------------------------------
// End to end through the exported functions.

TEST_F(UserLiquid, ExportedFunctionsByName) {
    Tables t;
    const double a = 1500, b = 8.0, Tr = 273.15;
    for (size_t i = 0; i < t.T.size(); ++i) t.cp[i] = a + b * t.T[i];
    dir.writeFile("Liquid_MyOil.json", tableJSON(t));
    const char* name = "RERUDEDER.MyOil";
    // A pure liquid has the single mass fraction 1.
    const double xi[1] = {1};
    for (double T : {265.0, 300.0, 333.3, 355.0}) {
        const double h = a * (T - Tr) + 0.5 * b * (T * T - Tr * Tr);
        EXPECT_NEAR(Vedur_LiquidFunctions_specificEnthalpy_Txi(T, xi, name, 1), h, 1e-7 * std::fabs(h) + 1e-6);
        // The enthalpy from the closed form goes in and the temperature must come back, which
        // tests the inversion against a value that does not come from the library.
        EXPECT_NEAR(Vedur_LiquidFunctions_temperature_hxi(h, xi, name, 1), T, 1e-6) << T;
    }
    EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(300, xi, name, 1), 985, 1e-9);
    EXPECT_NEAR(Vedur_LiquidFunctions_dynamicViscosity_Txi(300, xi, name, 1), 2.2e-3, 1e-15);

    // A mixture with a built-in liquid: specific volumes add.
    const double x[1] = {0.3};
    const char* mixture = "RERUDEDER.MYOIL|VEDUR.ADDINOLXW15";
    const double rhoBuiltIn = Vedur_LiquidFunctions_density_Txi(300, xi, "VEDUR.ADDINOLXW15", 1);
    ASSERT_GT(rhoBuiltIn, 0);
    // One mass fraction is given for two components; the second is the remainder, 1 - 0.3 = 0.7.
    // The volumes per kilogram add, so the density is the inverse of their sum.
    EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(300, x, mixture, 2), 1 / (0.3 / 985 + 0.7 / rhoBuiltIn), 1e-9);

    // The explicit file through the medium name (the path keeps its case in
    // quotes), and a reference state.
    const std::string path = dir.writeFile("Other Place/oil.v2.json", tableJSON(t));
    // The file name has a second dot and its folder a blank. Both must survive the parsing of the
    // medium name, where a dot also separates the library from the liquid.
    const std::string named = "RERUDEDER.PATH(FILENAME=\"" + path + "\")";
    EXPECT_NEAR(Vedur_LiquidFunctions_density_Txi(300, xi, named.c_str(), 1), 985, 1e-9);
    // Reference state 4 puts the zero of the enthalpy at 298.15 K, in place of the 273.15 K from
    // which the file's own integral starts.
    EXPECT_NEAR(Vedur_LiquidFunctions_specificEnthalpy_Txi(298.15, xi, "RERUDEDER.MYOIL(REFERENCESTATE=4)", 1), 0,
                1e-7);

    // An unknown user liquid is refused with the sentinel.
    MessageCapture capture;
    EXPECT_EQ(Vedur_LiquidFunctions_density_Txi(300, xi, "RERUDEDER.NOFILE", 1), -1);
    EXPECT_TRUE(capture.contains("could not be instantiated: No file Liquid_NOFILE.json or Liquid_NOFILE.cfg is in "
                                 "the data folders; folders tried: "));
}

// A polynomial user liquid has no transport derivatives; in a mixture where it
// is not the first component they are refused, not called.
TEST_F(UserLiquid, TransportDerivativesOfAPolynomialComponent) {
    dir.writeFile("Liquid_Poly.json",
                  "{\"Mode\": \"Polynomial\", \"T\": [], \"rho\": [1000, -0.3], \"cp\": [4000], \"eta\": [-7, -0.01],"
                  " \"lambda\": [0.6], \"T_base\": 273.15, \"T_min\": 250, \"T_max\": 400, "
                  "\"ViscosityEquation\": \"expPoly\"}");
    const double xi[1] = {0.5};
    MessageCapture capture;
    // The built-in liquid comes first and the polynomial one second, so looking at the first
    // component alone would not show that a derivative is missing.
    void* object = Vedur_Liquid_createExternalObject("VEDUR.ADDINOLXW15|RERUDEDER.POLY", 0, xi, 2, "mix");
    ASSERT_NE(object, nullptr);
    // The start value 7 is neither a plausible result nor the marker, so the -1 found afterwards
    // must have been written by the call.
    double dPr = 7, dLambda = 7, dEta = 7, dSigma = 7;
    Vedur_Liquid_der_transportProperties_Txi(300, 1, xi, object, nullptr, &dPr, &dLambda, &dEta, &dSigma);
    EXPECT_TRUE(capture.contains("The liquid gives no temperature derivatives of its viscosity, conductivity and "
                                 "Prandtl number: its data set has none. No result is computed."));
    EXPECT_EQ(dLambda, -1.0);
    EXPECT_EQ(dEta, -1.0);
    Vedur_Liquid_destroyExternalObject(object);
}

// ---------------------------------------------------------------------------
// Fuzz: damaged JSON and key-value files never crash (sanitizers), and what
// loads gives finite h and s at its range ends.

std::string mutate(std::mt19937& rng, std::string text) {
    static const std::vector<std::string> pieces = {"[", "]", "{", "}", ",", "\"", ":", "-", "0", "1e308", "-1e308",
                                                    "nan", "null", "true", "\"Polynomial\"", "\"degC\"", "=", ";",
                                                    "\n", "Link:", "1/0", "(", "\\", "\"T_reference\":", "\xff", " "};
    // One to four edits keep most of the text intact, so that a share of the files still parses
    // and reaches the later checks.
    const int edits = 1 + static_cast<int>(rng() % 4);
    // The test for an empty text is needed because an erase can remove the last characters, and a
    // remainder by a size of zero is undefined.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        switch (rng() % 5) {
            case 0: text[at] = static_cast<char>(rng() % 256); break;
            case 1: text.erase(at, 1 + rng() % 8); break;
            case 2: text.insert(at, pieces[rng() % pieces.size()]); break;
            // substr returns a copy, so inserting a part of the text into itself is well defined.
            // It can repeat whole members or lines, which leads to the rules for duplicates.
            case 3: text.insert(at, text.substr(rng() % text.size(), rng() % 40)); break;
            default: {
                // Replace a digit run by another number.
                size_t end = at;
                // The cast matters because earlier edits can put in bytes above 127. As a negative
                // char they would be outside what isdigit accepts.
                while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
                    ++end;
                // If the position is not on a digit, the run is empty and the number is only
                // inserted. The new values lie from -1000 to 999.
                text.replace(at, end - at, std::to_string(static_cast<int>(rng() % 2000) - 1000));
            }
        }
    }
    return text;
}

TEST_F(UserLiquid, FuzzedFilesNeverCrash) {
    // The standard fixes the sequence of this generator, and the edits use plain remainders, not
    // library distributions. A failing trial number therefore gives the same file again.
    std::mt19937 rng(43);
    const Tables t;
    // The three seeds cover the table mode with own temperatures, the polynomial mode and the
    // key-value reader; the trials take them in turn.
    const std::vector<std::string> seeds = {
        tableJSON(t, "\"T_reference\": 290, \"rho_T\": [250, 270, 290, 310, 330, 350], \"Viscosity\": \"Kinematic\""),
        "{\"Mode\": \"Polynomial\", \"T\": [], \"rho\": [1000, -0.3], \"cp\": [4000, 1], \"eta\": [-7, -0.01],"
        " \"lambda\": [0.6], \"T_base\": 273.15, \"T_min\": 250, \"T_max\": 400, \"ViscosityEquation\": \"expPoly\"}",
        tableCFG(t, "TemperatureUnit = degC\nViscosity = Kinematic\nrho_T3 = 5*60\n")};
    int loaded = 0;
    MessageCapture quiet;
    for (int trial = 0; trial < 2000; ++trial) {
        const size_t seed = static_cast<size_t>(trial) % seeds.size();
        const std::string file = seed == 2 ? "Liquid_FUZZ.cfg" : "Liquid_FUZZ.json";
        // Both names are removed before each trial. A JSON file left from the trial before would
        // otherwise be read in place of the new key-value file.
        std::remove((dir.path() + "/Liquid_FUZZ.cfg").c_str());
        std::remove((dir.path() + "/Liquid_FUZZ.json").c_str());
        dir.writeFile(file, mutate(rng, seeds[seed]));
        const PureLiquidPtr l = build("FUZZ");
        // Being refused is a valid outcome for a damaged file; the rest of the loop looks only at
        // liquids that were accepted.
        if (!l) continue;
        ++loaded;
        // The two ends and the middle of the range, whatever range the damaged file led to. What
        // passed the checks on loading must give finite integrals there.
        for (double T : {l->T_min, 0.5 * (l->T_min + l->T_max), l->T_max}) {
            EXPECT_TRUE(std::isfinite(l->h(l.get(), T))) << trial;
            EXPECT_TRUE(std::isfinite(l->s(l.get(), T))) << trial;
        }
        quiet.clear();
    }
    EXPECT_GT(loaded, 50);  // the fuzz reaches the computation, not only the parser
}

}  // namespace

}  // namespace test_user_liquid
