// Viscosity and thermal conductivity of the record-driven models against the
// values their publications print for checking implementations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "TransportTesting.h"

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

// R125 has a conductivity correlation but no viscosity model: neither
// property is available.
TEST(PublishedTransport, R125HasNoTransportProperties) {
    Fluid fluid("R125");
    const transport_test::Transport t = evaluate(fluid.model, fluid.eos, 1200, 280);
    EXPECT_EQ(t.eta, 1e-20);
    EXPECT_EQ(t.lambda, 1e-20);
}

}  // namespace

namespace {

// The published viscosity correlations of R134A (Huber, Laesecke and Perkins
// 2003), PROPANE (Vogel et al. 1998) and AMMONIA (Fenghour et al. 1995)
// evaluated here in the publications' own variables from the coefficient
// file of the shared data (collision-integral dilute gas, Rainwater-Friend
// initial-density term, and the Batschinski-Hildebrand residual in
// tau = T_reduce/T with its close-packed density), independently of the
// database's records. Result in Pa s. The file's molar masses differ from the
// database's in the sixth digit, which the dense liquid near the close-packed
// density magnifies to 1e-4.
double publishedViscosity(const rapidjson::Value& v, double T, double d) {
    const rapidjson::Value& dilute = v["dilute"];
    const double M = dilute["molar_mass"].GetDouble();  // kg/mol
    const double sigma = v["sigma_eta"].GetDouble(), epsilon = v["epsilon_over_k"].GetDouble();
    const double Tstar = T / epsilon;
    double lnOmega = 0;
    for (rapidjson::SizeType i = 0; i < dilute["a"].Size(); ++i)
        lnOmega += dilute["a"][i].GetDouble() * std::pow(std::log(Tstar), dilute["t"][i].GetDouble());
    const double sigmaNm = sigma * 1e9;
    const double eta0 = dilute["C"].GetDouble() * std::sqrt(1000 * M * T) / (sigmaNm * sigmaNm * std::exp(lnOmega));
    const double molar = d / M;  // mol/m3
    double Bstar = 0;
    const rapidjson::Value& initial = v["initial_density"];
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
    if (h.HasMember("f") && h["f"].Size() > 0) {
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
    };
    for (const auto& c : cases) {
        const rapidjson::Document file =
            transport_test::publishedData(std::string("coolprop-fluids/") + c.fluid + ".json");
        Fluid fluid(c.fluid);
        for (const State& s : c.states) {
            const double published = publishedViscosity(file["TRANSPORT"]["viscosity"], s.T, s.d);
            EXPECT_LT(relative(evaluate(fluid.model, fluid.eos, s.d, s.T).eta, published), 2e-4)
                << c.fluid << " " << s.T << " K, " << s.d << " kg/m3: " << published;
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
