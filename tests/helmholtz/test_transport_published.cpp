// Viscosity and thermal conductivity of the record-driven models against the
// values their publications print for checking implementations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "TransportTesting.h"

namespace test_transport_published {

using namespace Vedur::Helmholtz;
using namespace Vedur::Helmholtz::TransportProperties;
using transport_test::evaluate;
using transport_test::relative;

namespace {

// Half a unit of the last digit of a value printed with n significant digits.
double halfLastDigit(double value, int significantDigits) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return 0.5 * std::pow(10.0, exponent - significantDigits + 1);
}

// Half a unit of the last decimal of a value as the data file prints it.
double halfLastDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12f", value);
    std::string s(text);
    while (!s.empty() && s.back() == '0') s.pop_back();
    const size_t point = s.find('.');
    const int decimals = static_cast<int>(s.size() - point - 1);
    return 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9);
}

struct Fluid {
    HelmholtzEquationOfState eos;
    TransportPropertiesCData model;
    explicit Fluid(const char* name) : eos(name, "", false, 150, nullptr), model(&eos, nullptr) {}
    double molarMass() const { return eos.coefficients.MolarMass; }  // g/mol
};

// Lemmon and Jacobsen (2004), Int. J. Thermophys. 25, 21-69, Table V:
// values for checking computer code, at given temperature and molar
// density, printed with six significant digits. lambda 0 = not compared.
struct LemmonJacobsenRow {
    const char* fluid;
    double T;        // K
    double density;  // mol/dm3
    double eta;      // micro-Pa s
    double lambda;   // mW/(m K)
};
const LemmonJacobsenRow lemmonJacobsen[] = {
    {"NITROGEN", 100, 0, 6.90349, 9.27749},  {"NITROGEN", 300, 0, 17.8771, 0},
    {"NITROGEN", 100, 25, 79.7418, 103.834}, {"NITROGEN", 200, 10, 21.0810, 36.0099},
    {"NITROGEN", 300, 5, 20.7430, 32.7694},  {"NITROGEN", 126.195, 11.18, 18.2978, 675.800},
    {"ARGON", 100, 0, 8.18940, 6.36587},     {"ARGON", 300, 0, 22.7241, 17.8042},
    {"ARGON", 100, 33, 184.232, 111.266},    {"ARGON", 200, 10, 25.5662, 26.1377},
    {"ARGON", 300, 5, 26.3706, 23.2302},     {"ARGON", 150.69, 13.4, 27.6101, 856.793},
    {"OXYGEN", 100, 0, 7.70243, 0},          {"OXYGEN", 300, 0, 20.6307, 0},
    {"OXYGEN", 100, 35, 172.136, 0},         {"OXYGEN", 200, 10, 22.4445, 0},
    {"OXYGEN", 300, 5, 23.7577, 0},          {"OXYGEN", 154.6, 13.6, 24.7898, 0},
};

TEST(PublishedTransport, NitrogenArgonOxygenOfLemmonAndJacobsen) {
    for (const LemmonJacobsenRow& row : lemmonJacobsen) {
        Fluid fluid(row.fluid);
        const double d = row.density * fluid.molarMass();
        const transport_test::Transport t = evaluate(fluid.model, fluid.eos, d, row.T);
        EXPECT_NEAR(t.eta * 1e6, row.eta, halfLastDigit(row.eta, 6)) << row.fluid << " " << row.T << " K";
        // At the critical point the enhancement also reflects the critical
        // constants: the database holds its equation's own, the paper rounded
        // ones, which moves the sixth digit of nitrogen's 675.800.
        if (row.lambda > 0) {
            const double tolerance = row.density == 11.18 ? 1e-6 * row.lambda : halfLastDigit(row.lambda, 6);
            EXPECT_NEAR(t.lambda * 1e3, row.lambda, tolerance) << row.fluid << " " << row.T << " K";
        }
    }
}

// Rows of the further correlations' checks in the published-data file.
struct ExtraCheck {
    const char* fluid;
    const char* correlation;  // entry of the fluid in the file
    bool viscosity;
    double relativeTolerance;  // 0: to the digits the file prints
};

// CO2: Fenghour et al. (1998) Table 13 and Huber et al. (2016) Table 7;
// TOLUENE: Avgeri et al. (2015) Tables 5 and 8; R245FA: Perkins et al.
// (2016) Table 4; METHYLOLEATE: Perkins and Huber (2011) Table 3, printed
// with six digits and met within 1e-5; ETHANE: Friend et al. (1991) Tables
// A1-A3, rounded to three or four digits and made with another equation of
// state, met within 0.2 %, and within 0.3 % at the near-critical saturated
// liquid of 300 K, whose critical term takes the database's (ECS) viscosity.
const ExtraCheck extraChecks[] = {
    {"CO2", "VS1_Fenghour1998", true, 0},
    {"CO2", "TC1_Huber2016", false, 0},
    {"TOLUENE", "VS1_Avgeri2015", true, 0},
    {"R245FA", "TC1_Perkins2016", false, 0},
    {"METHYLOLEATE", "TC1_PerkinsHuber2011", false, 1e-5},
    {"ETHANE", "TC1_Friend1991", false, 3e-3},
};

double member(const rapidjson::Value& row, const char* const* names) {
    for (const char* const* n = names; *n; ++n)
        if (row.HasMember(*n) && row[*n].IsNumber()) return row[*n].GetDouble();
    return NAN;
}

TEST(PublishedTransport, FurtherCorrelationsOfTheDatabase) {
    const rapidjson::Document data = transport_test::publishedData("transport-extra.json");
    static const char* const densities[] = {"rho_kg_per_m3", "published_rho_kg_per_m3", "rho_kg_per_m3_from_FEQ",
                                            nullptr};
    static const char* const etas[] = {"published_uPas", nullptr};
    static const char* const lambdas[] = {"published_mW_per_mK", nullptr};
    static const char* const lambdasSI[] = {"published_W_per_mK", nullptr};
    int compared = 0;
    for (const ExtraCheck& check : extraChecks) {
        Fluid fluid(check.fluid);
        const rapidjson::Value& rows = data["correlations"][check.fluid][check.correlation]["check"]["rows"];
        for (const auto& row : rows.GetArray()) {
            const double T = row["T_K"].GetDouble();
            double d = member(row, densities);
            if (std::isnan(d)) d = 0;  // dilute-gas rows
            double published = member(row, check.viscosity ? etas : lambdas), scale = 1e3;
            if (std::isnan(published)) {
                published = member(row, lambdasSI);
                scale = 1;
            }
            ASSERT_FALSE(std::isnan(published));
            const transport_test::Transport t = evaluate(fluid.model, fluid.eos, d, T);
            const double value = check.viscosity ? t.eta * 1e6 : t.lambda * scale;
            // The near-critical CO2 state depends on the viscosity of the
            // critical term: the file gives the value with the database's.
            if (!check.viscosity && row.HasMember("computed_with_Fenghour_viscosity_in_TK3") &&
                std::fabs(row["computed_with_Fenghour_viscosity_in_TK3"].GetDouble() - published) >
                    halfLastDecimal(published)) {
                EXPECT_NEAR(value, row["computed_with_Fenghour_viscosity_in_TK3"].GetDouble(), 1e-3)
                    << check.fluid << " " << T << " K, " << d << " kg/m3";
                ++compared;
                continue;
            }
            // States near the critical point where the publication's own
            // viscosity enters the critical term are left out.
            if (row.HasMember("of_which_critical_enhancement") && row["of_which_critical_enhancement"].IsNumber() &&
                row["of_which_critical_enhancement"].GetDouble() > 1)
                continue;
            const double tolerance =
                check.relativeTolerance > 0 ? check.relativeTolerance * published : halfLastDecimal(published);
            EXPECT_NEAR(value, published, tolerance) << check.fluid << " " << T << " K, " << d << " kg/m3";
            ++compared;
        }
    }
    EXPECT_GE(compared, 30);
}

// Rows of the coded correlations' checks (transport-coded.json) whose
// record form is exact, or exact but for a fitted collision integral. Each
// row is met to its printed digits where the data file says an exact
// implementation meets them; every row agrees with the value the file
// computed independently at the same (T, density) within relativeToComputed
// (the file's values were computed from unrounded densities, which moves
// liquid viscosities by a few parts in 1e6, and the dilute vapour of
// cyclopentane at 0.0004 kg/m3 by 2e-5); and every row is within
// relativeToPublished of the publication (densities of the publications'
// own equations of state differ from the database's). Rows the file
// computed with a critical term the record does not have are compared with
// the publication only.
struct CodedCheck {
    const char* fluid;
    const char* correlation;
    bool viscosity;
    double relativeToComputed, relativeToPublished;
};
const CodedCheck codedChecks[] = {
    {"METHANE", "VS1_Friend1989", true, 3e-5, 3.5e-3},
    {"CYCLOPENTANE", "VS1_Tasidou2019", true, 3e-5, 5e-4},
    {"O-XYLENE", "VS_Cao2016", true, 3e-5, 1e-4},
    {"M-XYLENE", "VS_Cao2016", true, 3e-5, 1e-4},
    {"P-XYLENE", "VS_Balogun2015", true, 3e-5, 1e-4},
};

TEST(PublishedTransport, CodedCorrelationsOfTheDatabase) {
    const rapidjson::Document data = transport_test::publishedData("transport-coded.json");
    int compared = 0;
    for (const CodedCheck& check : codedChecks) {
        Fluid fluid(check.fluid);
        const rapidjson::Value& rows = data["correlations"][check.fluid][check.correlation]["check"]["rows"];
        for (const auto& row : rows.GetArray()) {
            const double T = row["T_K"].GetDouble();
            double d = 0;
            if (row.HasMember("rho_kg_per_m3")) d = row["rho_kg_per_m3"].GetDouble();
            if (row.HasMember("rho_mol_per_L")) d = row["rho_mol_per_L"].GetDouble() * fluid.molarMass();
            const char* publishedKey = check.viscosity ? "published_uPas" : "published_mW_per_mK";
            const char* computedKey = check.viscosity ? "computed_uPas" : "computed_mW_per_mK";
            const double published = row[publishedKey].GetDouble(), computed = row[computedKey].GetDouble();
            const transport_test::Transport t = evaluate(fluid.model, fluid.eos, d, T);
            const double value = check.viscosity ? t.eta * 1e6 : t.lambda * 1e3;
            SCOPED_TRACE(std::string(check.fluid) + " " + std::to_string(T) + " K, " + std::to_string(d) + " kg/m3");
            EXPECT_LT(relative(value, computed), check.relativeToComputed);
            EXPECT_LT(relative(value, published), check.relativeToPublished);
            if (row["printed_digits_met"].GetBool()) {
                EXPECT_NEAR(value, published, halfLastDecimal(published) + check.relativeToComputed * published);
            }
            ++compared;
        }
    }
    EXPECT_GE(compared, 50);
}

// Friend et al. (1991) print the viscosity of saturated liquid ethane at
// 200 K as 138.23 micro-Pa s (at the database equation's saturated density
// 523.977 kg/m3): the stored residual coefficient -0.030435255 gives 138.224,
// the other published reading -0.030425255 138.27, seven times further off.
TEST(PublishedTransport, EthaneViscosityCoefficient) {
    transport_test::EditedFluid stored("ETHANE"), other("ETHANE");
    ASSERT_EQ(stored.viscosity.N_res_numRationalPoly, 9);
    EXPECT_EQ(stored.viscosity.c_rpn[8], -0.030435255);
    double c[9];
    for (int i = 0; i < 9; ++i) c[i] = stored.viscosity.c_rpn[i];
    c[8] = -0.030425255;
    other.viscosity.c_rpn = c;
    TransportPropertiesCData a(&stored.eos, nullptr), b(&other.eos, nullptr);
    const double etaStored = evaluate(a, stored.eos, 523.977, 200).eta * 1e6;
    const double etaOther = evaluate(b, other.eos, 523.977, 200).eta * 1e6;
    EXPECT_LT(std::fabs(etaStored - 138.23), 0.01);
    EXPECT_GT(std::fabs(etaOther - 138.23), 0.03);
    // Dilute gas, Table A1: 3.32 and 14.76 micro-Pa s.
    EXPECT_NEAR(evaluate(a, stored.eos, 0, 100).eta * 1e6, 3.32, 0.005);
    EXPECT_NEAR(evaluate(a, stored.eos, 0, 500).eta * 1e6, 14.76, 0.005);
}

// Methane's conductivity of Friend et al. (1989): dilute gas and background
// exactly as published, with the saturated-vapour density ratio of the
// background's -99 code (below 190.551 K at vapour densities); the
// publication's own critical term is replaced by a TK3 term.
TEST(PublishedTransport, MethaneConductivityOfFriend) {
    const rapidjson::Document data = transport_test::publishedData("transport-coded.json");
    Fluid fluid("METHANE");
    const rapidjson::Value& rows = data["correlations"]["METHANE"]["TC_Friend1989"]["check"]["rows"];
    int compared = 0;
    for (const auto& row : rows.GetArray()) {
        const double T = row["T_K"].GetDouble();
        const double d = row.HasMember("rho_kg_per_m3") ? row["rho_kg_per_m3"].GetDouble() : 0;
        const double published = row["published_mW_per_mK"].GetDouble();
        const double value = evaluate(fluid.model, fluid.eos, d, T).lambda * 1e3;
        // Between 160 and 200 K the TK3 term stands in for the
        // publication's own critical term; 100 K at 462 kg/m3 has its
        // density rounded to three digits.
        const bool nearCritical = T >= 160 && T <= 200 && d > 20;
        const double tolerance = nearCritical ? (T == 190 ? 0.1 : 0.035) : d == 462.033 ? 0.01 : 5e-3;
        EXPECT_LT(relative(value, published), tolerance) << T << " K, " << d << " kg/m3";
        ++compared;
    }
    EXPECT_GE(compared, 10);
}

}  // namespace

namespace {

// The published viscosity correlations of R134A (Huber, Laesecke and Perkins
// 2003), PROPANE (Vogel et al. 1998) and AMMONIA (Fenghour et al. 1995)
// evaluated here in the publications' own variables from the coefficient
// file of the shared data (collision-integral dilute gas, Rainwater-Friend
// initial-density term, and the Batschinski-Hildebrand residual in
// tau = T_reduce/T with its close-packed density), independently of the
// database's records; likewise R125 (Huber and Laesecke 2006, Chapman-Enskog
// dilute gas with Neufeld's collision integral) and two refrigerant blends
// (Geller 2000, dilute gas a power series in T). Result in Pa s; M in kg/mol.
double publishedViscosity(const rapidjson::Value& v, double T, double d, double M) {
    const rapidjson::Value& dilute = v["dilute"];
    const double sigma = v["sigma_eta"].GetDouble(), epsilon = v["epsilon_over_k"].GetDouble();
    const double Tstar = T / epsilon;
    const double sigmaNm = sigma * 1e9;
    const std::string type = dilute["type"].GetString();
    double eta0 = 0;
    if (type == "collision_integral") {
        double lnOmega = 0;
        for (rapidjson::SizeType i = 0; i < dilute["a"].Size(); ++i)
            lnOmega += dilute["a"][i].GetDouble() * std::pow(std::log(Tstar), dilute["t"][i].GetDouble());
        eta0 = dilute["C"].GetDouble() * std::sqrt(1000 * M * T) / (sigmaNm * sigmaNm * std::exp(lnOmega));
    } else if (type == "kinetic_theory") {
        // Chapman-Enskog with Neufeld's Omega(2,2)
        const double omega = 1.16145 * std::pow(Tstar, -0.14874) + 0.52487 * std::exp(-0.7732 * Tstar) +
                             2.16178 * std::exp(-2.43787 * Tstar);
        eta0 = 2.6692e-8 * std::sqrt(1000 * M * T) / (sigmaNm * sigmaNm * omega);
    } else {  // powers of T
        for (rapidjson::SizeType i = 0; i < dilute["a"].Size(); ++i)
            eta0 += dilute["a"][i].GetDouble() * std::pow(T, dilute["t"][i].GetDouble());
    }
    const double molar = d / M;  // mol/m3
    double Bstar = 0;
    static const rapidjson::Value none(rapidjson::kObjectType);
    const rapidjson::Value& initial = v.HasMember("initial_density") ? v["initial_density"] : none;
    if (initial.HasMember("b"))
        for (rapidjson::SizeType i = 0; i < initial["b"].Size(); ++i)
            Bstar += initial["b"][i].GetDouble() * std::pow(Tstar, initial["t"][i].GetDouble());
    const double B = Bstar * 6.02214076e23 * sigma * sigma * sigma;  // m3/mol
    const rapidjson::Value& h = v["higher_order"];
    const double tau = h["T_reduce"].GetDouble() / T, delta = molar / h["rhomolar_reduce"].GetDouble();
    double residual = 0;
    for (rapidjson::SizeType i = 0; i < h["a"].Size(); ++i)
        residual += h["a"][i].GetDouble() * std::pow(delta, h["d1"][i].GetDouble()) *
                    std::pow(tau, h["t1"][i].GetDouble()) *
                    std::exp(h["gamma"][i].GetDouble() * std::pow(delta, h["l"][i].GetDouble()));
    bool freeVolume = false;
    if (h.HasMember("f"))
        for (const auto& f : h["f"].GetArray()) freeVolume = freeVolume || f.GetDouble() != 0;
    if (freeVolume) {
        double F = 0, numerator = 0, denominator = 0;
        for (rapidjson::SizeType i = 0; i < h["f"].Size(); ++i)
            F +=
                h["f"][i].GetDouble() * std::pow(delta, h["d2"][i].GetDouble()) * std::pow(tau, h["t2"][i].GetDouble());
        for (rapidjson::SizeType i = 0; i < h["g"].Size(); ++i)
            numerator += h["g"][i].GetDouble() * std::pow(tau, h["h"][i].GetDouble());
        for (rapidjson::SizeType i = 0; i < h["p"].Size(); ++i)
            denominator += h["p"][i].GetDouble() * std::pow(tau, h["q"][i].GetDouble());
        const double delta0 = numerator / denominator;
        residual += F * (1 / (delta0 - delta) - 1 / delta0);
    }
    return eta0 * (1 + B * molar) + residual;
}

TEST(PublishedTransport, ViscosityCorrelationsInTheirPublishedForm) {
    struct State {
        double T, d;
    };
    const struct {
        const char* fluid;
        State states[4];
    } cases[] = {
        {"R134A", {{200, 1500}, {300, 14}, {300, 1200}, {420, 600}}},
        {"PROPANE", {{100, 720}, {300, 1.8}, {300, 495}, {400, 300}}},
        {"AMMONIA", {{200, 720}, {300, 0.7}, {300, 600}, {450, 200}}},
        {"ISOBUTANE", {{150, 700}, {300, 2.4}, {300, 550}, {420, 250}}},
        {"N-BUTANE", {{150, 720}, {300, 2.4}, {300, 570}, {440, 250}}},
        // kinetic-theory dilute gas (collision integral fitted within 1.5e-4)
        {"R125", {{180, 1680}, {300, 5}, {300, 1200}, {400, 600}}},
        // power series in T, no Lennard-Jones parameters
        {"R404APPF", {{220, 1300}, {300, 4}, {300, 1050}, {380, 400}}},
        {"R410APPF", {{220, 1300}, {300, 3}, {300, 1050}, {380, 400}}},
    };
    for (const auto& c : cases) {
        const rapidjson::Document file =
            transport_test::publishedData(std::string("coolprop-fluids/") + c.fluid + ".json");
        Fluid fluid(c.fluid);
        for (const State& s : c.states) {
            const double published =
                publishedViscosity(file["TRANSPORT"]["viscosity"], s.T, s.d, fluid.molarMass() / 1000);
            EXPECT_LT(relative(evaluate(fluid.model, fluid.eos, s.d, s.T).eta, published), 2e-4)
                << c.fluid << " " << s.T << " K, " << s.d << " kg/m3: " << published;
        }
    }
}

// Conductivity correlations of the fluid files in their published form
// (dilute gas a ratio of polynomials in T/T_r, background a polynomial in
// rho/rho_r and T_r/T; W/(m K)), evaluated independently of the records,
// against the records' dilute and background terms; the refrigerant blends
// have no critical term, so their total is compared.
double publishedConductivity(const rapidjson::Value& c, double T, double d) {
    const rapidjson::Value& dilute = c["dilute"];
    const double Tr = T / dilute["T_reducing"].GetDouble();
    double numerator = 0, denominator = 0;
    for (rapidjson::SizeType i = 0; i < dilute["A"].Size(); ++i)
        numerator += dilute["A"][i].GetDouble() * std::pow(Tr, dilute["n"][i].GetDouble());
    for (rapidjson::SizeType i = 0; i < dilute["B"].Size(); ++i)
        denominator += dilute["B"][i].GetDouble() * std::pow(Tr, dilute["m"][i].GetDouble());
    const rapidjson::Value& r = c["residual"];
    const double tau = r["T_reducing"].GetDouble() / T, delta = d / r["rhomass_reducing"].GetDouble();
    double background = 0;
    for (rapidjson::SizeType i = 0; i < r["B"].Size(); ++i)
        background += r["B"][i].GetDouble() * std::pow(tau, r["t"][i].GetDouble()) *
                      std::pow(delta, r["d"][i].GetDouble());
    return numerator / denominator + background;
}

TEST(PublishedTransport, ConductivityCorrelationsInTheirPublishedForm) {
    const struct {
        const char* fluid;
        double Tr[3], dr[3];  // multiples of the critical temperature and density
    } cases[] = {
        {"R125", {0.6, 1.0, 1.3}, {0.01, 1.0, 2.8}},      {"ETHYLBENZENE", {0.5, 1.0, 1.1}, {0.01, 0.8, 3.0}},
        {"CYCLOPENTANE", {0.5, 1.0, 1.2}, {0.01, 1.0, 2.9}}, {"O-XYLENE", {0.5, 0.9, 1.1}, {0.01, 1.2, 3.0}},
        {"M-XYLENE", {0.5, 0.9, 1.1}, {0.01, 1.2, 3.0}},     {"P-XYLENE", {0.5, 0.9, 1.1}, {0.01, 1.2, 3.0}},
        {"R404APPF", {0.7, 1.0, 1.2}, {0.01, 1.0, 2.6}},     {"R407CPPF", {0.7, 1.0, 1.2}, {0.01, 1.0, 2.6}},
        {"R410APPF", {0.7, 1.0, 1.2}, {0.01, 1.0, 2.6}},     {"R507APPF", {0.7, 1.0, 1.2}, {0.01, 1.0, 2.6}},
    };
    for (const auto& c : cases) {
        const rapidjson::Document file =
            transport_test::publishedData(std::string("coolprop-fluids/") + c.fluid + ".json");
        Fluid fluid(c.fluid);
        const bool blend = std::string(c.fluid).find("PPF") != std::string::npos;
        const double Tc = fluid.eos.coefficients.CriticalTemperatureCalc_SI;
        const double dc = fluid.eos.coefficients.CriticalDensityCalc_SI;
        for (double tr : c.Tr) {
            for (double dr : c.dr) {
                const double T = tr * Tc, d = dr * dc;
                const double published = publishedConductivity(file["TRANSPORT"]["conductivity"], T, d);
                double cp0R = 0;
                fluid.eos.getState(d, T, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, &cp0R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                const double value = blend ? evaluate(fluid.model, fluid.eos, d, T).lambda
                                           : fluid.model.TCX1_diluteGasContribution(d, T, cp0R) +
                                                 fluid.model.TCX1_backgroundContribution(d, T, 0, 0);
                EXPECT_LT(relative(value, published), 1e-12) << c.fluid << " " << T << " K, " << d << " kg/m3";
            }
        }
    }
}

// Values rounded from tables of the literature (viscosity in micro-Pa s,
// thermal conductivity in W/(m K)) at 300 K, gas at 0.1 MPa and liquid at
// 2 MPa; the correlations meet them within 4 %.
TEST(PublishedTransport, LiteratureValuesOfTheRefrigerants) {
    const struct {
        const char* fluid;
        double p, dStart, eta, lambda;
    } rows[] = {
        {"R134A", 1e5, 4, 11.8, 0.0138},    {"R134A", 2e6, 1200, 194.0, 0.0805}, {"PROPANE", 1e5, 1.8, 8.2, 0.0183},
        {"PROPANE", 2e6, 495, 97.0, 0.094}, {"AMMONIA", 1e5, 0.7, 10.2, 0.0247}, {"AMMONIA", 2e6, 600, 130.0, 0},
    };
    for (const auto& r : rows) {
        Fluid fluid(r.fluid);
        const double d = transport_test::densityAt(fluid.eos, 300, r.p, r.dStart);
        const transport_test::Transport t = evaluate(fluid.model, fluid.eos, d, 300);
        EXPECT_LT(relative(t.eta * 1e6, r.eta), 0.04) << r.fluid << " " << r.p << " Pa";
        if (r.lambda > 0) {
            EXPECT_LT(relative(t.lambda, r.lambda), 0.04) << r.fluid << " " << r.p << " Pa";
        }
    }
}

}  // namespace

namespace {

// The -99 code of methane's background conductivity divides the sum of the
// terms before it (Friend's delta^2 term) by the saturated-vapour density
// ratio below the record's reducing temperature and density. The ratio is
// compared with the published saturated-vapour density equation of Setzmann
// and Wagner (1991), Tc = 190.564 K, rhoc = 10.139 mol/L, which the built-in
// form follows within 0.1 % (it uses the record's 190.551 K).
TEST(PublishedTransport, MethaneBackgroundDividesBySaturatedVapourDensity) {
    transport_test::EditedFluid coded("METHANE"), plain("METHANE");
    const ThermalConductivityCoefficients& k = coded.conductivity;
    ASSERT_EQ(k.N_backgroundNumerator, 8);
    ASSERT_EQ(k.eexp_bn[1], -99);
    double e[8];
    for (int i = 0; i < 8; ++i) e[i] = k.eexp_bn[i];
    e[1] = 0;  // a term with coefficient 0 instead of the code
    plain.conductivity.eexp_bn = e;
    TransportPropertiesCData a(&coded.eos, nullptr), b(&plain.eos, nullptr);
    const double rhob = k.BackgroundReducingParameterForDensity_SI;
    const double lambdab = k.BackgroundReducingParameterForThermalConductivity;
    for (double T : {100.0, 150.0, 180.0}) {
        for (double d : {5.0, 40.0}) {
            const double delta = d / rhob;
            const double first = lambdab * k.c_bn[0] * delta * delta;  // the term before the code
            const double theta = 1 - T / 190.564;
            const double ratio =
                std::exp(-1.880284 * std::pow(theta, 0.354) - 2.8526531 * std::pow(theta, 5.0 / 6) -
                         3.000648 * std::pow(theta, 1.5) - 5.251169 * std::pow(theta, 2.5) -
                         13.191859 * std::pow(theta, 25.0 / 6) - 37.553961 * std::pow(theta, 47.0 / 6));
            const double expected = first / ratio - first;
            const double got = a.TCX1_backgroundContribution(d, T, 0, 0) - b.TCX1_backgroundContribution(d, T, 0, 0);
            EXPECT_LT(relative(got, expected), 1e-3) << T << " K, " << d << " kg/m3";
        }
    }
    // Above the reducing temperature or density the code does nothing.
    for (const auto& state : {std::array<double, 2>{200, 40}, std::array<double, 2>{150, 200}}) {
        EXPECT_EQ(a.TCX1_backgroundContribution(state[1], state[0], 0, 0),
                  b.TCX1_backgroundContribution(state[1], state[0], 0, 0));
    }
}

}  // namespace

namespace {

// Heavy water: the IAPWS 2020 viscosity and 2021 conductivity releases are
// products the record forms cannot hold; the records are fitted to them
// (the dilute-gas conductivity and the critical enhancement exactly). Every
// check value of the releases is met within 0.5 % but those at 644.1 K, 0.6
// to 1.3 times the critical density: there the release multiplies the
// viscosity by a critical factor (up to 1.1) that the record form has not,
// and the conductivity's critical term divides by that viscosity; both stay
// within 10 %.
TEST(PublishedTransport, HeavyWaterReleases) {
    const rapidjson::Document data = transport_test::publishedData("transport-coded.json");
    Fluid fluid("HEAVYWATER");
    int compared = 0;
    for (const auto& c : {std::make_pair("VS_IAPWS2020", true), std::make_pair("TC_IAPWS2021", false)}) {
        const rapidjson::Value& rows = data["correlations"]["HEAVYWATER"][c.first]["check"]["rows"];
        for (const auto& row : rows.GetArray()) {
            const double T = row["T_K"].GetDouble(), d = row["rho_kg_per_m3"].GetDouble();
            const transport_test::Transport t = evaluate(fluid.model, fluid.eos, d, T);
            const double value = c.second ? t.eta * 1e6 : t.lambda * 1e3;
            const double published = row[c.second ? "published_uPas" : "published_mW_per_mK"].GetDouble();
            const bool nearCritical = std::fabs(T - 644.1) < 0.1 && d > 200 && d < 460;
            EXPECT_LT(relative(value, published), nearCritical ? 0.1 : 5e-3)
                << c.first << " " << T << " K, " << d << " kg/m3";
            ++compared;
        }
    }
    EXPECT_GE(compared, 25);
}

// The fitted records against the reference values the fitting tool wrote
// for states between the fitted ones (vapour, liquid and supercritical over
// each correlation's range, up to 400 MPa for heavy water and 100 MPa for
// the others), computed there from the published formulas (heavy water's
// viscosity without its critical factor and conductivity without its
// critical part, which the record's TK3 term holds exactly; R23 away from its
// critical bumps). The conductivity is compared without the critical term.
// Largest deviations the tool reports: HEAVYWATER 0.14 % and 0.013 %,
// HYDROGEN 0.071 %, PARAHYDROGEN 0.062 %, R23 0.080 % and 0.10 %,
// SULFURHEXAFLUORIDE 0.21 %, HYDROGENSULFIDE 0.039 %, HELIUM 1.1 % (next to
// the published correlation's step of 2 % at 100 K; 0.66 % elsewhere) and
// 0.12 % (conductivity, also over its own wider range, up to 100 MPa).
TEST(PublishedTransport, FittedRecordsOverTheirRange) {
    const rapidjson::Document fits = transport_test::repositoryData("helmholtz/transport-fits.json");
    const struct {
        const char* fluid;
        double eta, lambda;  // largest relative deviations allowed
    } limits[] = {{"HEAVYWATER", 2e-3, 2e-4}, {"HYDROGEN", 1e-3, 0},           {"PARAHYDROGEN", 1e-3, 0},
                  {"R23", 1e-3, 1.5e-3},       {"SULFURHEXAFLUORIDE", 3e-3, 0}, {"HYDROGENSULFIDE", 1e-3, 0},
                  {"HELIUM", 1.2e-2, 1.5e-3}};
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.fluid);
        Fluid fluid(limit.fluid);
        double worstEta = 0, worstLambda = 0;
        int states = 0;
        const rapidjson::Value& entry = fits["fluids"][limit.fluid];
        std::vector<const rapidjson::Value*> rows;
        for (const auto& row : entry["check_states"].GetArray()) rows.push_back(&row);
        if (entry.HasMember("conductivity_check_states"))  // a conductivity range of its own
            for (const auto& row : entry["conductivity_check_states"].GetArray()) rows.push_back(&row);
        for (const rapidjson::Value* r : rows) {
            const rapidjson::Value& row = *r;
            const double T = row["T_K"].GetDouble(), d = row["rho_kg_per_m3"].GetDouble();
            if (row.HasMember("viscosity_uPas")) {
                const double eta = evaluate(fluid.model, fluid.eos, d, T).eta * 1e6;
                worstEta = std::max(worstEta, relative(eta, row["viscosity_uPas"].GetDouble()));
            }
            if (limit.lambda > 0) {
                double cp0R = 0;
                fluid.eos.getState(d, T, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, &cp0R, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                const double lambda = (fluid.model.TCX1_diluteGasContribution(d, T, cp0R) +
                                       fluid.model.TCX1_backgroundContribution(d, T, 0, 0)) *
                                      1e3;
                worstLambda = std::max(worstLambda, relative(lambda, row["conductivity_mW_per_mK"].GetDouble()));
            }
            ++states;
        }
        EXPECT_GE(states, 500);
        EXPECT_LT(worstEta, limit.eta);
        EXPECT_LT(worstLambda, limit.lambda > 0 ? limit.lambda : 1e-300);
    }
}

// Published check values of the fitted hydrogen, R23 and friction-theory
// correlations (at given temperature and density), within 0.5 %: Muzny et
// al. (2013, with the 2022 erratum), Shan et al. (2000), Quinones-Cisneros
// et al. (2012) for SF6 and H2S.
TEST(PublishedTransport, FittedCorrelationsCheckValues) {
    const rapidjson::Document data = transport_test::publishedData("transport-coded.json");
    int compared = 0;
    for (const auto& c : {std::make_tuple("HYDROGEN", "VS_Muzny2013", true), std::make_tuple("R23", "VS_Shan2000", true),
                          std::make_tuple("R23", "TC_Shan2000", false),
                          std::make_tuple("SULFURHEXAFLUORIDE", "VS_QuinonesCisneros2012", true),
                          std::make_tuple("HYDROGENSULFIDE", "VS_QuinonesCisneros2012", true)}) {
        Fluid fluid(std::get<0>(c));
        for (const auto& row : data["correlations"][std::get<0>(c)][std::get<1>(c)]["check"]["rows"].GetArray()) {
            const double T = row["T_K"].GetDouble();
            const double d = row.HasMember("rho_kg_per_m3") ? row["rho_kg_per_m3"].GetDouble()
                                                             : row["rho_mol_per_L"].GetDouble() * fluid.molarMass();
            const transport_test::Transport t = evaluate(fluid.model, fluid.eos, d, T);
            const double value = std::get<2>(c) ? t.eta * 1e6 : t.lambda * 1e3;
            const double published = row[std::get<2>(c) ? "published_uPas" : "published_mW_per_mK"].GetDouble();
            EXPECT_LT(relative(value, published), 5e-3) << std::get<1>(c) << " " << T << " K, " << d << " kg/m3";
            ++compared;
        }
    }
    EXPECT_EQ(compared, 20);
    // Helium, Arp, McCarty and Friend (1998): the gas states within 0.5 %; the
    // liquid at 3.6 K was tabulated with another equation of state's density
    // (-0.54 % with the database's, data file) and is met within 1.5 %.
    Fluid helium("HELIUM");
    for (const auto& row : data["correlations"]["HELIUM"]["VS_Arp1998"]["check"]["rows"].GetArray()) {
        const double T = row["T_K"].GetDouble(), d = row["rho_kg_per_m3"].GetDouble();
        const double value = evaluate(helium.model, helium.eos, d, T).eta * 1e6;
        EXPECT_LT(relative(value, row["published_uPas"].GetDouble()), T < 4 ? 1.5e-2 : 5e-3) << T << " K";
    }
    // Helium conductivity, Hands and Arp (1981): the table states the data
    // file meets to their printed digits (gas-like states from 4 to 800 K)
    // within 0.5 %; the record leaves out the published critical term, which
    // is below 0.1 % at all of them. The other states were tabulated with
    // another equation of state's density; away from the critical point
    // (5.1-5.4 K) they are met within 2.5 %, as the data file's own values.
    int conductivities = 0;
    for (const auto& row : data["correlations"]["HELIUM"]["TC_HandsArp1981"]["check"]["rows"].GetArray()) {
        const double T = row["T_K"].GetDouble(), d = row["rho_kg_per_m3"].GetDouble();
        if (std::fabs(T - 5.25) < 0.15) continue;
        const double value = evaluate(helium.model, helium.eos, d, T).lambda;
        EXPECT_LT(relative(value, row["published_W_per_mK"].GetDouble()),
                  row["printed_digits_met"].GetBool() ? 5e-3 : 2.5e-2)
            << T << " K, " << d << " kg/m3";
        ++conductivities;
    }
    EXPECT_EQ(conductivities, 12);
}

}  // namespace

}  // namespace test_transport_published
