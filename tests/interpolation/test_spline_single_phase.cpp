// Single-phase states of a spline medium against the exact polynomials of a
// fixture file: forward evaluation, derivatives, inversions, replaced
// inputs, transforms, SPH mode, transport step and concurrent records.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "framework/SolverMap.h"
#include "interpolation/SplineTesting.h"
#include "support/MessageCapture.h"

namespace test_spline_single_phase {

using namespace zelmo_test;

namespace {

// Writes a fixture to a table file and loads it back, so the tests compare the solver with the
// polynomials the file was made from. The members are destroyed in reverse order: the solver goes
// first and the temporary directory last, so the directory outlives the solver.
struct Loaded {
    TempDir dir;
    SplineFixture fixture;
    std::unique_ptr<SplineInterpolationSolver> solver;
    // The text in extra is appended to the load options as it stands, so an option has to bring
    // its own leading comma, as in ",NOSTATELIMITATION"; an empty string loads with the defaults.
    Loaded(SplineFixture f, const std::string& extra) : fixture(std::move(f)) {
        const std::string path = dir.path() + "/table.spl";
        fixture.write(path);
        solver = loadSpline(path, extra);
    }
};

// Random points of the grid region, spread over the logarithmic pressure axis.
std::vector<std::pair<double, double>> randomPoints(const SplineFixture& f, int count, unsigned seed, bool inner) {
    // The pressure is drawn evenly in its logarithm and turned back with exp, so the low decades
    // get as many points as the high ones. A fixed seed gives the same points at every run. With
    // inner set, the range runs from the second knot to the last but one, which keeps the points
    // out of the outermost cells; this needs at least four knots on each axis.
    const std::vector<double> kp = f.pressureKnots(), kh = f.enthalpyKnots();
    const size_t a = inner ? 1 : 0;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> lp(std::log(kp[a]), std::log(kp[kp.size() - 1 - a]));
    std::uniform_real_distribution<double> uh(kh[a], kh[kh.size() - 1 - a]);
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < count; ++k) points.emplace_back(std::exp(lp(rng)), uh(rng));
    return points;
}

// Evaluates each point twice, into a record without and a record with the derivative group, and
// checks the first against the polynomials. The second is then compared with the first by exact
// equality, so a formula changed in only one of the two paths shows up even when the difference is
// mere rounding.
TEST(SplineSinglePhase, StateAndDerivativesEqualThePolynomialsAndBothPathsAgreeBitForBit) {
    Loaded L(polynomialFixture(), ",NOSTATELIMITATION");
    ASSERT_TRUE(L.solver->hasTables());
    const auto& S = L.fixture.stored;
    Record fast = newRecord(*L.solver), full = newRecord(*L.solver, true);
    for (const auto& [p, h] : randomPoints(L.fixture, 300, 11, false)) {
        L.solver->compute1PProperties_phxi(p, h, nullptr, fast.get());
        L.solver->compute1PProperties_phxi(p, h, nullptr, full.get());
        // The table holds volume instead of density, and reciprocals of cp, kappa and lambda. Beta
        // is stored as 1/(beta + 0.1), hence the subtraction on the way back: a stored 0.5 means 2
        // - 0.1 = 1.9.
        const double v = S[qV].f(p, h), d = 1 / v, vp = S[qV].fp(p, h), vh = S[qV].fh(p, h);
        const double cp = 1 / S[qCpInv].f(p, h), beta = 1 / S[qBetaInv].f(p, h) - 0.1;
        const double kappa = 1 / S[qKappaInv].f(p, h), lambda = 1 / S[qLambdaInv].f(p, h);
        const double T = S[qT].f(p, h), eta = S[qEta].f(p, h);
        const double tol = 1e-10;
        EXPECT_TRUE(relNear(fast->T, T, tol)) << p << " " << h;
        EXPECT_TRUE(relNear(fast->d, d, tol));
        EXPECT_TRUE(relNear(fast->s, S[qS].f(p, h), tol));
        EXPECT_TRUE(relNear(fast->cp, cp, tol));
        EXPECT_TRUE(relNear(fast->beta, beta, tol));
        EXPECT_TRUE(relNear(fast->kappa, kappa, tol));
        EXPECT_TRUE(relNear(fast->w, S[qW].f(p, h), tol));
        EXPECT_TRUE(relNear(fast->eta, eta, tol));
        EXPECT_TRUE(relNear(fast->lambda, lambda, tol));
        // Since d = 1/v, a derivative of the density is -d^2 times the same derivative of the
        // volume.
        EXPECT_TRUE(relNear(fast->drhodp_hxi, -d * d * vp, tol));
        EXPECT_TRUE(relNear(fast->drhodh_pxi, -d * d * vh, tol));
        EXPECT_TRUE(relNear(fast->nu, eta / d, tol));
        // This is cp - cv = T v beta^2 / kappa with v = 1/d, so an error in any of these values
        // also appears in cv.
        EXPECT_TRUE(relNear(fast->cv, cp - T * beta * beta / (d * kappa), tol));
        // cp/cv from the density derivatives (the fixture is no real fluid,
        // so this is not the same as cp/cv of the values above).
        EXPECT_TRUE(relNear(fast->gamma, d * d * kappa / (-d * d * vh - d * d * d * vp), 1e-8));
        for (double Vedur::RefrigerantProperties::*field :
             {&Vedur::RefrigerantProperties::T, &Vedur::RefrigerantProperties::d, &Vedur::RefrigerantProperties::s,
              &Vedur::RefrigerantProperties::cp, &Vedur::RefrigerantProperties::beta,
              &Vedur::RefrigerantProperties::kappa, &Vedur::RefrigerantProperties::w,
              &Vedur::RefrigerantProperties::eta, &Vedur::RefrigerantProperties::lambda,
              &Vedur::RefrigerantProperties::drhodp_hxi, &Vedur::RefrigerantProperties::drhodh_pxi})
            EXPECT_EQ(fast.get()->*field, full.get()->*field);
        // The derivative group.
        const double d3 = d * d * d;
        EXPECT_TRUE(relNear(full->dTdp, S[qT].fp(p, h), tol));
        EXPECT_TRUE(relNear(full->dTdh, S[qT].fh(p, h), tol));
        EXPECT_TRUE(relNear(full->dsdp, S[qS].fp(p, h), tol));
        EXPECT_TRUE(relNear(full->dsdh, S[qS].fh(p, h), tol));
        // The surface holds y = 1/cp, so the chain rule gives dcp = -cp^2 dy. Kappa and lambda
        // below follow the same rule.
        EXPECT_TRUE(relNear(full->dcpdp, -cp * cp * S[qCpInv].fp(p, h), 1e-9));
        EXPECT_TRUE(relNear(full->dcpdh, -cp * cp * S[qCpInv].fh(p, h), 1e-9));
        // The constant 0.1 drops out of the derivative of beta = 1/y - 0.1, which leaves -y'/y^2.
        // The square must be that of the stored value y, because 1/y is beta + 0.1 and not beta.
        const double yb = S[qBetaInv].f(p, h);
        EXPECT_TRUE(relNear(full->dbetadp, -S[qBetaInv].fp(p, h) / (yb * yb), 1e-9));
        EXPECT_TRUE(relNear(full->dbetadh, -S[qBetaInv].fh(p, h) / (yb * yb), 1e-9));
        EXPECT_TRUE(relNear(full->dkappadp, -kappa * kappa * S[qKappaInv].fp(p, h), 1e-9));
        EXPECT_TRUE(relNear(full->dkappadh, -kappa * kappa * S[qKappaInv].fh(p, h), 1e-9));
        EXPECT_TRUE(relNear(full->dwdp, S[qW].fp(p, h), 1e-9));
        EXPECT_TRUE(relNear(full->dwdh, S[qW].fh(p, h), 1e-9));
        EXPECT_TRUE(relNear(full->detadp, S[qEta].fp(p, h), 1e-9));
        EXPECT_TRUE(relNear(full->detadh, S[qEta].fh(p, h), 1e-9));
        EXPECT_TRUE(relNear(full->dlambdadp, -lambda * lambda * S[qLambdaInv].fp(p, h), 1e-9));
        EXPECT_TRUE(relNear(full->dlambdadh, -lambda * lambda * S[qLambdaInv].fh(p, h), 1e-9));
        // Second density derivatives: differences of two terms, compared
        // relative to the terms (the second derivative of a cell's cubic
        // loses digits in the small cells of the low pressures).
        const auto second = [&](double value, double a, double b) {
            return std::fabs(value - (a - b)) <= 1e-8 * (std::fabs(a) + std::fabs(b));
        };
        // Differentiating d = 1/v twice gives 2 d^3 v_p^2 - d^2 v_pp. The two terms can nearly
        // cancel, so a tolerance relative to their difference would be too strict; the mixed
        // derivative uses the product v_p v_h in the first term.
        EXPECT_TRUE(second(full->d2rhodp2, 2 * d3 * vp * vp, d * d * S[qV].fpp(p, h)));
        EXPECT_TRUE(second(full->d2rhodh2, 2 * d3 * vh * vh, d * d * S[qV].fhh(p, h)));
        EXPECT_TRUE(second(full->d2rhodpdh, 2 * d3 * vp * vh, d * d * S[qV].fph(p, h)));
        EXPECT_EQ(full->d2rhodpdh, full->d2rhodhdp);
    }
    // The fast path leaves the derivative group alone.
    EXPECT_EQ(fast->dTdp, Vedur::kUnset);
}

// Takes T, s and d from a forward evaluation and asks each inversion for the enthalpy. Comparing h
// itself requires that each of the three takes a value only once along an isobar; otherwise
// another enthalpy could be an equally right answer.
TEST(SplineSinglePhase, InversionsReturnToTheEnthalpyOfTheState) {
    for (const char* options : {",NOSTATELIMITATION", ""}) {
        Loaded L(polynomialFixture(), options);
        Record forward = newRecord(*L.solver);
        for (const auto& [p, h] : randomPoints(L.fixture, 150, 5, true)) {
            L.solver->compute1PProperties_phxi(p, h, nullptr, forward.get());
            const double T = forward->T, s = forward->s, d = forward->d;
            // Only the (p, T) call meets this record empty. The (p, s) and (p, d) calls reuse it
            // and start with the state left by the call before them.
            Record r = newRecord(*L.solver);  // a fresh record: no hint, no cached state
            L.solver->compute1PProperties_pTxi(p, T, nullptr, r.get());
            EXPECT_TRUE(relNear(r->h, h, 1e-10)) << "pT " << p << " " << h;
            // Exact equality: the record must keep the given temperature itself, not the value the
            // surface yields at the enthalpy found, which may differ by rounding. The same holds
            // for s and d below.
            EXPECT_EQ(r->T, T);
            L.solver->compute1PProperties_psxi(p, s, nullptr, r.get());
            EXPECT_TRUE(relNear(r->h, h, 1e-10)) << "ps " << p << " " << h;
            EXPECT_EQ(r->s, s);
            L.solver->compute1PProperties_pdxi(p, d, nullptr, r.get());
            EXPECT_TRUE(relNear(r->h, h, 1e-10)) << "pd " << p << " " << h;
            EXPECT_EQ(r->d, d);
            EXPECT_TRUE(relNear(r->T, T, 1e-10));
        }
    }
}

TEST(SplineSinglePhase, InversionOfSurfacesWithoutCubicTermsFindsItsRoot) {
    // Quadratic and linear rows: their cells' cubic coefficients are mere
    // rounding noise, which must not steer the closed-form root.
    SplineFixture f = polynomialFixture();
    // The first index of c is the power of the pressure, the second that of the enthalpy. The
    // temperature thus has a small quadratic term in h and a slope that changes with pressure,
    // while the entropy is linear in h with the same slope on every isobar.
    f.stored[qT] = {};
    f.stored[qT].c[0] = {201, 0.3, 0.01, 0};
    f.stored[qT].c[1] = {0.02, 0.001, 0, 0};
    f.stored[qS] = {};
    f.stored[qS].c[0] = {1000, 2000, 0, 0};
    f.stored[qS].c[1] = {-100, 0, 0, 0};
    Loaded L(f, ",NOSTATELIMITATION");
    MessageCapture capture;
    Record r = newRecord(*L.solver);
    for (const auto& [p, h] : randomPoints(L.fixture, 200, 9, false)) {
        L.solver->compute1PProperties_pTxi(p, f.stored[qT].f(p, h), nullptr, r.get());
        EXPECT_TRUE(relNear(r->h, h, 1e-10)) << p << " " << h;
        L.solver->compute1PProperties_psxi(p, f.stored[qS].f(p, h), nullptr, r.get());
        EXPECT_TRUE(relNear(r->h, h, 1e-10)) << p << " " << h;
    }
    // The capture starts after loading, so this covers the 400 inversions alone: finding the right
    // root is not enough, it must also happen without a message.
    EXPECT_TRUE(capture.texts().empty());
}

TEST(SplineSinglePhase, NonFiniteInputsAreRefusedBeforeTheSurfaces) {
    Loaded L(polynomialFixture(), "");
    const double inf = HUGE_VAL, nan = std::nan("");
    // A pressure or an enthalpy that is not finite lies beyond the table:
    // the state is not given, and the record keeps the inputs.
    const double cases[][2] = {{nan, 3e5}, {inf, 3e5}, {-inf, 3e5}, {1e6, inf}, {1e6, nan}, {1e6, -inf}};
    for (const auto& c : cases) {
        Record r = newRecord(*L.solver);
        MessageCapture capture;
        L.solver->compute1PProperties_phxi(c[0], c[1], nullptr, r.get());
        // NaN is unequal to itself, so a kept NaN input needs isnan, while an infinite one can be
        // compared directly.
        EXPECT_TRUE(std::isnan(c[0]) ? std::isnan(r->p) : r->p == c[0]);
        EXPECT_TRUE(std::isnan(c[1]) ? std::isnan(r->h) : r->h == c[1]);
        EXPECT_EQ(r->T, -1);
        EXPECT_EQ(r->d, -1);
        EXPECT_EQ(r->w, -1);
        EXPECT_EQ(capture.count("lies beyond the table"), 1);
    }
    // The three inversions share one record. Each must keep the input that could not be used and
    // give -1 for the enthalpy.
    Record r = newRecord(*L.solver);
    L.solver->compute1PProperties_psxi(1e6, inf, nullptr, r.get());
    EXPECT_EQ(r->h, -1);
    EXPECT_EQ(r->T, -1);
    L.solver->compute1PProperties_pTxi(1e6, inf, nullptr, r.get());
    EXPECT_EQ(r->T, inf);
    EXPECT_EQ(r->h, -1);
    L.solver->compute1PProperties_pdxi(nan, -inf, nullptr, r.get());
    EXPECT_TRUE(std::isnan(r->p));
    EXPECT_EQ(r->d, -inf);
    EXPECT_EQ(r->h, -1);

    // Without the state limitation nothing huge or undefined reaches a cell
    // index either (the sanitizers watch the conversions).
    Loaded U(polynomialFixture(), ",NOSTATELIMITATION");
    // The record asks for the derivative group, so the second derivatives are evaluated at these
    // inputs too.
    Record u = newRecord(*U.solver, true);
    // There are no expectations here; the loop passes if the calls return without a crash or a
    // sanitizer report. A finite 1e300 matters as much as infinity, since converting a double
    // beyond the range of an integer type is undefined in C++. Pressure 0 is finite, but its
    // logarithm is minus infinity. The inner value serves in turn as h, T, s and d.
    for (double p : {nan, inf, -inf, 1e300, -1e300, 0.0})
        for (double h : {nan, inf, -inf, 1e300, -1e300}) {
            U.solver->compute1PProperties_phxi(p, h, nullptr, u.get());
            U.solver->compute1PProperties_pTxi(p, h, nullptr, u.get());
            U.solver->compute1PProperties_psxi(p, h, nullptr, u.get());
            U.solver->compute1PProperties_pdxi(p, h, nullptr, u.get());
        }
}

TEST(SplineSinglePhase, StoredFormsTurnIntoPhysicalValuesWithTheCap) {
    SplineFixture f = polynomialFixture();
    f.stored[qV] = {};
    // Pressure enters the polynomial in units of 1e6, so at 2e6 the volume is -1e-3 - 2 * 1e-4 =
    // -1.2e-3.
    f.stored[qV].c[0][0] = -1e-3;
    f.stored[qV].c[1][0] = -1e-4;  // negative volume everywhere
    f.stored[qBetaInv] = {};
    f.stored[qBetaInv].c[0][0] = 10;
    Loaded L(f, ",NOSTATELIMITATION");
    Record r = newRecord(*L.solver);
    L.solver->compute1PProperties_phxi(2e6, 3e5, nullptr, r.get());
    // The negative volume is replaced by a tiny positive one, which gives the density 1e20. The
    // slope of the volume is not replaced: the next line expects -(1e20)^2 * (-1e-4 / 1e6) = 1e30.
    EXPECT_EQ(r->d, 1e20);
    EXPECT_TRUE(relNear(r->drhodp_hxi, -1e40 * -1e-4 / 1e6, 1e-10));
    // A stored 10 gives 1/10 - 0.1 = 0.
    EXPECT_EQ(r->beta, 0);
    // The switch is a global that affects other solvers as well, so it is set back right after the
    // one call and before the check. Without the cap the density is the plain reciprocal of
    // -1.2e-3, about -833.
    limitiationInPropertyPreconditioning = 0;
    L.solver->compute1PProperties_phxi(2e6, 3e5, nullptr, r.get());
    limitiationInPropertyPreconditioning = 1;
    EXPECT_TRUE(relNear(r->d, 1 / (-1e-3 - 2e-4), 1e-12));

    SplineFixture g = polynomialFixture();
    g.stored[qBetaInv] = {};
    g.stored[qBetaInv].c[0][0] = 0.5;
    Loaded M(g, "");
    Record m = newRecord(*M.solver);
    M.solver->compute1PProperties_phxi(2e6, 3e5, nullptr, m.get());
    EXPECT_TRUE(relNear(m->beta, 1.9, 1e-12));
}

// From dh = T ds + v dp follow T = 1/s_h, d = -s_h/s_p and cp = -s_h^2/s_hh, so the entropy
// surface alone gives the thermal state. Viscosity, conductivity and the Prandtl number have no
// source here and stay at -1.
TEST(SplineSinglePhase, SphModeFollowsTheEntropySurface) {
    Loaded L(sphFixture(), ",NOSTATELIMITATION");
    ASSERT_EQ(L.solver->sphFundamental, 1);
    const Poly& S = L.fixture.stored[qS];
    MessageCapture capture;
    for (const auto& [p, h] : randomPoints(L.fixture, 100, 3, false)) {
        Record r = newRecord(*L.solver);
        L.solver->compute1PProperties_phxi(p, h, nullptr, r.get());
        double s, sp, sh, spp, shh, sph;
        // Evaluates the entropy cell directly, with the indices the solver left in the record.
        // Using the same cell and coefficients is what allows the exact comparisons of T and d
        // below; the polynomial checks after them need a tolerance.
        NR_bcu_evaluate_full(L.solver->Knotsp.data(), L.solver->Knotsh.data(), L.solver->sCMatrix.get(), r->ip,
                             r->ih, &s, p, h, &sp, &sh, &spp, &shh, &sph);
        EXPECT_EQ(r->T, 1 / sh);
        EXPECT_EQ(r->d, -sh / sp);
        EXPECT_TRUE(relNear(r->T, 1 / S.fh(p, h), 1e-10));
        EXPECT_TRUE(relNear(r->d, -S.fh(p, h) / S.fp(p, h), 1e-9));
        EXPECT_TRUE(relNear(r->cp, -S.fh(p, h) * S.fh(p, h) / S.fhh(p, h), 1e-9));
        EXPECT_EQ(r->eta, -1);
        EXPECT_EQ(r->lambda, -1);
        L.solver->computeTransportProperties(r.get());
        EXPECT_EQ(r->Pr, -1);
        // Only the entropy surface exists (as in every SPH file): (p, s)
        // inverts it, (p, T) and (p, d) invert the temperature and the
        // density its derivatives give.
        Record q = newRecord(*L.solver);
        L.solver->compute1PProperties_psxi(p, r->s, nullptr, q.get());
        EXPECT_TRUE(relNear(q->h, h, 1e-10));
        L.solver->compute1PProperties_pTxi(p, r->T, nullptr, q.get());
        EXPECT_TRUE(relNear(q->h, h, 1e-9)) << p << " " << h;
        EXPECT_TRUE(relNear(q->d, r->d, 1e-9));
        // (This fixture's density is not monotonic along an isobar: the
        // state found has the density, at this h or another.)
        L.solver->compute1PProperties_pdxi(p, r->d, nullptr, q.get());
        EXPECT_EQ(q->d, r->d);
        // As the enthalpy found may differ from h, it is put through a forward evaluation, and the
        // density there decides whether the root is right.
        Record check = newRecord(*L.solver);
        L.solver->compute1PProperties_phxi(p, q->h, nullptr, check.get());
        EXPECT_TRUE(relNear(check->d, r->d, 1e-9)) << p << " " << h << " " << q->h;
    }
    EXPECT_TRUE(capture.texts().empty());
}

// The same record is used twice to show that the report is not limited to the first call. Unlike
// the other refused inputs, d and T are not kept in the record but become -1.
TEST(SplineSinglePhase, DensityTemperatureInputIsRefusedAtEveryCall) {
    Loaded L(polynomialFixture(), "");
    MessageCapture capture;
    Record a = newRecord(*L.solver), b = newRecord(*L.solver);
    L.solver->compute1PProperties_dTxi(500, 300, nullptr, a.get());
    L.solver->compute1PProperties_dTxi(600, 310, nullptr, a.get());
    EXPECT_EQ(a->d, -1);
    EXPECT_EQ(a->T, -1);
    EXPECT_EQ(capture.count("The input pair (d, T) gives only two-phase states in table media"), 2);
    {
        // Under the VLE lock, as name-based calls are: the lock is given up
        // for the report and held again afterwards.
        std::lock_guard<Vedur::LibraryMutex> guard(Vedur::lock_vle);
        L.solver->compute1PProperties_dTxi(500, 300, nullptr, b.get());
        // The guard unlocks when its scope ends, so the solver must have taken the lock again by
        // then; unlocking a mutex that is not held would be an error.
        EXPECT_TRUE(Vedur::lock_vle.heldByCurrentThread());
    }
    // The count runs on from the two calls above, so 3 means one further report.
    EXPECT_EQ(capture.count("The input pair (d, T) gives only two-phase states in table media"), 3);
}

TEST(SplineSinglePhase, TransportStepGivesSurfaceTensionAndPrandtlNumber) {
    Loaded L(polynomialFixture(), "");
    Record r = newRecord(*L.solver);
    L.solver->compute1PProperties_phxi(2e6, 2e5, nullptr, r.get());
    L.solver->computeTransportProperties(r.get());
    // The fixture's surface tension is linear in T, which the natural spline reproduces.
    ASSERT_LT(r->T, L.solver->TCrit);
    // The line falls from 0.03 at 250 K to 0.01 at 400 K; at 325 K it gives 0.02.
    EXPECT_TRUE(relNear(r->sigma, 0.03 - 0.02 * (r->T - 250) / 150, 1e-12));
    EXPECT_TRUE(relNear(r->Pr, r->eta * r->cp / r->lambda, 1e-14));
    // A two-phase state without interpolated transport keeps eta and lambda.
    r->isTwoPhase = true;
    r->interpolateTransportProperties = false;
    // Marker values: they survive only if the transport step writes neither field.
    r->eta = 7;
    r->lambda = 8;
    L.solver->computeTransportProperties(r.get());
    EXPECT_EQ(r->eta, 7);
    EXPECT_EQ(r->lambda, 8);
}

// The threads share the solver and the list of points, while each run makes its own record, so
// results that differ would point to state kept in the solver.
TEST(SplineSinglePhase, EightThreadsWithOwnRecordsGiveTheResultsOfOne) {
    Loaded L(polynomialFixture(), "");
    const auto points = randomPoints(L.fixture, 200, 21, false);
    const auto run = [&](std::vector<double>& out) {
        Record r = newRecord(*L.solver, true);
        for (const auto& [p, h] : points) {
            L.solver->compute1PProperties_phxi(p, h, nullptr, r.get());
            // Each point adds seven values here and the inverted enthalpy below, in a fixed order,
            // so two runs can be compared entry by entry; 200 points give 1600 values. The
            // inversion reuses the record that holds the state just computed, so it covers a start
            // from an earlier state too.
            out.insert(out.end(), {r->T, r->d, r->s, r->cp, r->w, r->dTdp, r->d2rhodp2});
            L.solver->compute1PProperties_pTxi(p, r->T, nullptr, r.get());
            out.push_back(r->h);
        }
    };
    expectEightThreadsAgree(run);
}

}  // namespace

}  // namespace test_spline_single_phase
