// The fast path of the (p, h) states of the three table media (packed
// cells and nodes, cells and knot intervals from buckets, pressure
// quantities kept by the record, one pass for both saturated states)
// against the reference path of the same tables: the same medium built a
// second time with its packed copies dropped, which evaluates every surface
// or table on its own, finds every cell by bisection and every saturation
// value through its getter. Every field of the record (state, saturation
// and phase blocks, slopes, derivative caches, the spline media's search
// hints) must be the same bit for bit after every state, and so must the
// outputs of the VLE, saturation, transport and derivative blocks, which run
// in between. The states: pressures on and next to the table's knots and
// its saturation knots, at the critical pressure, random ones, beyond the
// range, 0, negative, NaN and infinite; enthalpies on and next to the
// saturation lines and the knots, inside the dome, random ones, beyond the
// range, NaN and infinite. Orders: shuffled on one record, the same on a
// fresh record each, the benchmark's (a new pressure at every call) and by
// pressure (the kept quantities reused).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "interpolation/BicubicSplineInterpolationSolver.h"
#include "interpolation/LinearInterpolationSolver.h"
#include "interpolation/SplineInterpolationSolver.h"
#include "zelmo/vle_blocks.h"

namespace test_table_media_fast_path {

using Vedur::FluidSolver;
using Vedur::RefrigerantProperties;
using Vedur::SplineVLEFluidCache;

namespace {

using RP = RefrigerantProperties;
using SC = SplineVLEFluidCache;

const double RP::*const kFields[] = {
    &RP::M, &RP::d, &RP::h, &RP::p, &RP::s, &RP::T, &RP::cp, &RP::cv, &RP::beta, &RP::kappa, &RP::w, &RP::gamma,
    &RP::mu_JT, &RP::eta, &RP::nu, &RP::lambda, &RP::Pr, &RP::drhodp_hxi, &RP::drhodh_pxi, &RP::q, &RP::d_l,
    &RP::d_v, &RP::h_l, &RP::h_v, &RP::p_l, &RP::p_v, &RP::s_l, &RP::s_v, &RP::T_l, &RP::T_v, &RP::cp_l,
    &RP::cp_v, &RP::cv_l, &RP::cv_v, &RP::beta_l, &RP::beta_v, &RP::kappa_l, &RP::kappa_v, &RP::eta_l,
    &RP::eta_v, &RP::nu_l, &RP::nu_v, &RP::Pr_l, &RP::Pr_v, &RP::lambda_l, &RP::lambda_v, &RP::drhodh_pxi_l,
    &RP::drhodh_pxi_v, &RP::drhodp_hxi_l, &RP::drhodp_hxi_v, &RP::M_l, &RP::M_v, &RP::M_vbubble, &RP::M_ldew,
    &RP::d_vbubble, &RP::d_bubble, &RP::h_bubble, &RP::p_bubble, &RP::s_bubble, &RP::T_bubble, &RP::cp_bubble,
    &RP::cv_bubble, &RP::beta_bubble, &RP::kappa_bubble, &RP::w_bubble, &RP::d_ldew, &RP::d_dew, &RP::h_dew,
    &RP::p_dew, &RP::s_dew, &RP::T_dew, &RP::cp_dew, &RP::cv_dew, &RP::beta_dew, &RP::kappa_dew, &RP::w_dew,
    &RP::sigma, &RP::dTdp_sat, &RP::dd_ldp_sat, &RP::dd_vdp_sat, &RP::dh_ldp_sat, &RP::d2hdp2_bubble,
    &RP::dh_vdp_sat, &RP::d2hdp2_dew, &RP::dqdp_hxi, &RP::dqdh_pxi, &RP::satDerivSlot10, &RP::satDerivSlot11,
    &RP::satDerivSlot12, &RP::satDerivSlot13, &RP::satDerivSlot14, &RP::satDerivAux_l, &RP::satDerivSlot16,
    &RP::satDerivAux_v, &RP::satDerivSlot18, &RP::cp0_R, &RP::dhdT_d, &RP::dhdd_T, &RP::dsdT_d, &RP::dsdd_T,
    &RP::dpdT_d, &RP::dpdd_T, &RP::dc, &RP::hc, &RP::sc, &RP::cpc, &RP::cvc, &RP::betac, &RP::kappac,
    &RP::lambdac, &RP::etac, &RP::sigmac, &RP::T_cct, &RP::Tc, &RP::p_cct, &RP::pc, &RP::fluidLimit1,
    &RP::fluidLimit2};
const double SC::*const kSplineFields[] = {
    &SC::dsdp_bubble, &SC::dsdh_bubble, &SC::dsdp_dew, &SC::dsdh_dew, &SC::dTdp_bubble, &SC::dTdh_bubble,
    &SC::dTdp_dew, &SC::dTdh_dew, &SC::dsdp, &SC::dsdh, &SC::dTdp, &SC::dTdh, &SC::dcpdp, &SC::dcpdh, &SC::dbetadp,
    &SC::dbetadh, &SC::dkappadp, &SC::dkappadh, &SC::d2rhodpdh, &SC::d2rhodh2, &SC::d2rhodp2, &SC::d2rhodhdp,
    &SC::dwdp, &SC::dwdh, &SC::detadp, &SC::detadh, &SC::dlambdadp, &SC::dlambdadh, &SC::dcpdp_bubble,
    &SC::dcpdh_bubble, &SC::dbetadp_bubble, &SC::dbetadh_bubble, &SC::dkappadp_bubble, &SC::dkappadh_bubble,
    &SC::d2rhodhdp_bubble, &SC::d2rhodh2_bubble, &SC::d2rhodp2_bubble, &SC::d2rhodpdh_bubble, &SC::dwdp_bubble,
    &SC::dwdh_bubble, &SC::detadp_bubble, &SC::detadh_bubble, &SC::dlambdadp_bubble, &SC::dlambdadh_bubble,
    &SC::dcpdp_dew, &SC::dcpdh_dew, &SC::dbetadp_dew, &SC::dbetadh_dew, &SC::dkappadp_dew, &SC::dkappadh_dew,
    &SC::d2rhodhdp_dew, &SC::d2rhodh2_dew, &SC::d2rhodp2_dew, &SC::d2rhodpdh_dew, &SC::dwdp_dew, &SC::dwdh_dew,
    &SC::detadp_dew, &SC::detadh_dew, &SC::dlambdadp_dew, &SC::dlambdadh_dew};
const int SC::*const kSplineHints[] = {&SC::iSat, &SC::ip, &SC::ih, &SC::ipDew, &SC::ihDew, &SC::ipBubble,
                                       &SC::ihBubble};

// The fields a (p, h) state step may leave for a later reader (the
// saturated states and the phase split copied from them).
const std::vector<const double RP::*> kDeferredFields = {
    &RP::T_bubble, &RP::d_bubble, &RP::s_bubble, &RP::cp_bubble, &RP::beta_bubble, &RP::kappa_bubble,
    &RP::w_bubble, &RP::eta_l, &RP::lambda_l, &RP::drhodp_hxi_l, &RP::drhodh_pxi_l, &RP::T_dew, &RP::d_dew,
    &RP::s_dew, &RP::cp_dew, &RP::beta_dew, &RP::kappa_dew, &RP::w_dew, &RP::eta_v, &RP::lambda_v,
    &RP::drhodp_hxi_v, &RP::drhodh_pxi_v, &RP::d_l, &RP::d_v, &RP::s_l, &RP::s_v, &RP::T_l, &RP::T_v, &RP::cp_l,
    &RP::cp_v, &RP::cv_l, &RP::cv_v, &RP::beta_l, &RP::beta_v, &RP::kappa_l, &RP::kappa_v};
// Of those, the ones that a saturation step at or above the critical pressure
// (or beyond the tables) leaves as the last evaluated pressure set them: after
// deferred states that were never read, an earlier pressure's. No reader
// takes them there (the derivative blocks give 0 outside the two-phase
// region); they are compared whenever the saturated states were completed
// at the state's pressure.
const std::vector<const double RP::*> kLeftoverFields = {&RP::drhodp_hxi_l, &RP::drhodh_pxi_l, &RP::drhodp_hxi_v,
                                                         &RP::drhodh_pxi_v};

// The fields of a one-phase (p, h) state that a reader of T, d, s or q alone
// lets the medium leave for later.
const std::vector<const double RP::*> kDeferredStateFields = {
    &RP::cp, &RP::cv, &RP::beta, &RP::kappa, &RP::w, &RP::gamma, &RP::eta, &RP::nu, &RP::lambda, &RP::drhodp_hxi,
    &RP::drhodh_pxi};

std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Every field of a record as bit patterns (the spline media's own fields
// and hints included); the fields of `without` are 0.
std::vector<std::uint64_t> snapshot(const RP* r, bool spline, const std::vector<const double RP::*>& without = {}) {
    std::vector<std::uint64_t> v;
    for (const auto f : kFields)
        v.push_back(std::find(without.begin(), without.end(), f) != without.end() ? 0 : bits(r->*f));
    v.push_back(static_cast<std::uint64_t>(r->validityLevel));
    v.push_back(r->isTwoPhase);
    v.push_back(static_cast<std::uint64_t>(r->messageReported));
    if (spline) {
        const auto* c = static_cast<const SC*>(r);
        for (const auto f : kSplineFields) v.push_back(bits(c->*f));
        for (const auto f : kSplineHints) v.push_back(static_cast<std::uint64_t>(c->*f));
    }
    return v;
}

// The outputs of the blocks run on a record after its state.
std::vector<std::uint64_t> blocks(RP* r, double p, double h) {
    double o[50];
    std::fill(o, o + 50, 0.0);
    // First the block of the state's own fields (those a reader of T, d and
    // s may have left for later).
    Vedur_VLEFluid_additionalProperties_phxi(p, h, nullptr, r, &o[40], &o[41], &o[42], &o[43], &o[44], &o[45], &o[46],
                                             nullptr, &o[47], &o[48]);
    Vedur_VLEFluid_VLEProperties_phxi(p, h, nullptr, r, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8],
                                      &o[9], &o[10], &o[11]);
    Vedur_VLEFluid_saturationProperties_pxi(p, nullptr, r, &o[12], &o[13], &o[14], &o[15], &o[16], &o[17], &o[18],
                                            &o[19], &o[20], &o[21]);
    Vedur_VLEFluid_VLETransportProperties_phxi(p, h, nullptr, r, &o[22], &o[23], &o[24], &o[25], &o[26], &o[27]);
    Vedur_VLEFluid_der_additionalProperties_phxi(p, h, nullptr, r, 1e3, 10, nullptr, &o[28], &o[29], &o[30], &o[31],
                                                 &o[32], &o[33], &o[34], &o[35], &o[36], &o[37]);
    std::vector<std::uint64_t> v;
    for (double x : o) v.push_back(bits(x));
    // The blocks leave their switches on; off again, the (p, h) states that
    // follow may defer their saturated states as before.
    r->derivativesRequested = r->computeVLEAdditionalProperties = r->computeVLETransportProperties = false;
    return v;
}

struct Point {
    double p, h;
};

// A medium built twice from the same options: the first with its fast
// path, the second with its packed copies dropped (the reference).
struct Pair {
    std::function<std::unique_ptr<FluidSolver>()> make;
    std::function<void(FluidSolver&)> dropPacked;
    std::function<bool(const FluidSolver&)> hasPacked;
    bool spline = false;
    bool defersFields = true;  // the fast medium leaves fields for a reader of T, d, s
};

struct Record {
    explicit Record(FluidSolver& s) : solver(s), r(s.ConstructProperties(1, 1)) { s.prepareProperties(r); }
    ~Record() { solver.DestroyProperties(r); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    FluidSolver& solver;
    RP* r;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The states of the sweep from the medium's knots: pressures, saturation
// knots and enthalpy knots (nodes near a pressure).
std::vector<Point> sweep(FluidSolver& s, const std::vector<double>& pressureKnots,
                         const std::vector<double>& saturationKnots, const std::vector<double>& enthalpyKnots,
                         double pc, double pLow, double pHigh, double hLow, double hHigh, size_t wanted) {
    std::mt19937 rng(90);
    std::vector<double> pressures;
    const auto around = [&](double x) {
        pressures.push_back(x);
        pressures.push_back(std::nextafter(x, 0.0));
        pressures.push_back(std::nextafter(x, HUGE_VAL));
    };
    // Near a pressure knot the row found from the logarithm may change a
    // few tens of ulps away from the knot: 1 .. 256 ulps on both sides.
    const auto ulpsAway = [](double x, int ulps) {
        for (int k = 0; k < std::abs(ulps); ++k) x = std::nextafter(x, ulps < 0 ? 0.0 : HUGE_VAL);
        return x;
    };
    for (double x : pressureKnots) {
        around(x);
        for (int ulps = 2; ulps <= 256; ulps *= 2) {
            pressures.push_back(ulpsAway(x, -ulps - 1));
            pressures.push_back(ulpsAway(x, ulps + 1));
        }
    }
    for (size_t k = 0; k < saturationKnots.size(); k += 7) around(saturationKnots[k]);
    if (!saturationKnots.empty()) around(saturationKnots.back());
    around(pc);
    std::uniform_real_distribution<double> logP(std::log(0.5 * pLow), std::log(2 * pHigh));
    for (int k = 0; k < 60; ++k) pressures.push_back(std::exp(logP(rng)));
    for (double x : {0.1 * pLow, 10 * pHigh, 1e-300, 0.0, -1e5, kNaN, HUGE_VAL, -HUGE_VAL}) pressures.push_back(x);
    std::uniform_real_distribution<double> anyH(hLow - 0.1 * (hHigh - hLow), hHigh + 0.1 * (hHigh - hLow));
    std::uniform_int_distribution<size_t> anyKnot(0, enthalpyKnots.empty() ? 0 : enthalpyKnots.size() - 1);
    const size_t perPressure = std::max<size_t>(8, wanted / pressures.size());
    std::vector<Point> points;
    for (double p : pressures) {
        const double hl = s.h_bubble_pxi(p, nullptr, s.defaultProperties);
        const double hv = s.h_dew_pxi(p, nullptr, s.defaultProperties);
        // The middle of the dome splits the sides of a state evaluated as
        // one phase: on it and next to it.
        const double middle = 0.5 * (hl + hv);
        std::vector<double> hs{hl,  hv,  std::nextafter(hl, -HUGE_VAL), std::nextafter(hl, HUGE_VAL),
                               std::nextafter(hv, -HUGE_VAL), std::nextafter(hv, HUGE_VAL), middle,
                               std::nextafter(middle, -HUGE_VAL), std::nextafter(middle, HUGE_VAL),
                               kNaN, HUGE_VAL, -HUGE_VAL, hLow - 1e6, hHigh + 1e6};
        while (hs.size() < perPressure) {
            const double knot = enthalpyKnots.empty() ? anyH(rng) : enthalpyKnots[anyKnot(rng)];
            hs.push_back(knot);
            hs.push_back(std::nextafter(knot, HUGE_VAL));
            hs.push_back(anyH(rng));
            hs.push_back(hl + (hv - hl) * std::uniform_real_distribution<double>(0, 1)(rng));
        }
        for (double h : hs) points.push_back({p, h});
    }
    return points;
}

// Runs the states on the fast and on the reference medium side by side and
// compares after every state; a block run every 37th state. The fast record
// may hold its saturated states deferred: after every other state they are
// completed and compared, else compared when a later step completes them.
// With onePhase the records treat two phases as one (every state is
// evaluated as one phase, inside the dome as well), and nothing is deferred.
void compareOrder(FluidSolver& fast, FluidSolver& reference, const std::vector<Point>& order, bool freshRecords,
                  bool spline, bool wantsDeferredFields, const char* orderName, int* failures,
                  bool onePhase = false) {
    auto fastRecord = std::make_unique<Record>(fast);
    auto referenceRecord = std::make_unique<Record>(reference);
    int deferredStates = 0, deferredFields = 0;
    for (size_t k = 0; k < order.size() && *failures < 5; ++k) {
        if (freshRecords) {
            fastRecord = std::make_unique<Record>(fast);
            referenceRecord = std::make_unique<Record>(reference);
        }
        fastRecord->r->deactivateTwoPhaseRegion = referenceRecord->r->deactivateTwoPhaseRegion = onePhase;
        const Point& x = order[k];
        // Every other state as an object function of T asks for it (the fast
        // record may then leave the state's other fields).
        RP* f = fastRecord->r;
        // (Without the transport switch, which asks for more than the state.)
        const bool byReader = k % 2 == 1;
        f->computeTransportProperties = referenceRecord->r->computeTransportProperties = !byReader;
        if (byReader) {
            const double T = fast.T_phxi(x.p, x.h, nullptr, f);
            EXPECT_EQ(bits(T), bits(f->T));
        } else {
            fast.setState_phxi(x.p, x.h, nullptr, f);
            EXPECT_FALSE(f->stateFieldsDeferred);
        }
        reference.setState_phxi(x.p, x.h, nullptr, referenceRecord->r);
        EXPECT_FALSE(referenceRecord->r->saturatedStatesDeferred || referenceRecord->r->stateFieldsDeferred);
        const bool deferred = f->saturatedStatesDeferred, fieldsDeferred = f->stateFieldsDeferred;
        deferredStates += deferred;
        deferredFields += fieldsDeferred;
        const bool complete = (deferred || fieldsDeferred) && k % 4 < 2;
        if (complete) fast.completeDeferred(f);
        std::vector<const double RP::*> without;
        if (!(deferred && complete)) without = deferred ? kDeferredFields : kLeftoverFields;
        if (fieldsDeferred && !complete)
            without.insert(without.end(), kDeferredStateFields.begin(), kDeferredStateFields.end());
        const auto a = snapshot(f, spline, without), b = snapshot(referenceRecord->r, spline, without);
        bool same = a == b;
        if (same && k % 37 == 0) same = blocks(fastRecord->r, x.p, x.h) == blocks(referenceRecord->r, x.p, x.h);
        if (!same) {
            size_t field = 0;
            while (field < a.size() && a[field] == b[field]) ++field;
            ADD_FAILURE() << orderName << ": state " << k << " (p=" << x.p << ", h=" << x.h << ") differs"
                          << (field < a.size() ? " in field " + std::to_string(field) : std::string(" in a block"));
            ++*failures;
        }
    }
    if (onePhase) return;
    EXPECT_GT(deferredStates, 0) << orderName << ": no state deferred its saturated states";
    if (wantsDeferredFields) {
        EXPECT_GT(deferredFields, 0) << orderName << ": no state left fields for later";
    }
}

void fastPathEqualsReference(const Pair& pair, size_t wanted,
                             const std::function<std::vector<Point>(FluidSolver&)>& points) {
    std::unique_ptr<FluidSolver> fast = pair.make(), reference = pair.make();
    ASSERT_TRUE(pair.hasPacked(*fast));
    pair.dropPacked(*reference);
    ASSERT_FALSE(pair.hasPacked(*reference));
    std::vector<Point> all = points(*reference);
    ASSERT_GT(all.size(), wanted / 2);
    std::mt19937 rng(90);
    std::vector<Point> shuffled = all;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    // The benchmark's order: the pressures in turn, so that each call
    // brings a new one.
    std::map<std::uint64_t, std::vector<Point>> byPressure;
    for (const Point& x : shuffled) byPressure[bits(x.p)].push_back(x);
    std::vector<Point> turns;
    for (size_t round = 0; turns.size() < shuffled.size(); ++round)
        for (auto& group : byPressure)
            if (round < group.second.size()) turns.push_back(group.second[round]);
    std::vector<Point> sorted = all;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.p < b.p; });
    int failures = 0;
    compareOrder(*fast, *reference, shuffled, false, pair.spline, pair.defersFields, "shuffled on one record", &failures);
    compareOrder(*fast, *reference, std::vector<Point>(shuffled.begin(), shuffled.begin() + shuffled.size() / 3), true,
                 pair.spline, pair.defersFields, "fresh records", &failures);
    compareOrder(*fast, *reference, turns, false, pair.spline, pair.defersFields, "a new pressure at every call", &failures);
    compareOrder(*fast, *reference, sorted, false, pair.spline, pair.defersFields, "by pressure", &failures);
    compareOrder(*fast, *reference, std::vector<Point>(turns.begin(), turns.begin() + turns.size() / 3), false,
                 pair.spline, pair.defersFields, "two phases as one", &failures, true);
}

// ---------------------------------------------------------------- the three media

template <class Solver>
Pair pairOf(const char* word, const char* options, void (Solver::*drop)(), bool (Solver::*has)() const) {
    Pair pair;
    pair.make = [=] { return std::unique_ptr<FluidSolver>(new Solver(word, "INTERPOLATION", options, 1, nullptr)); };
    pair.dropPacked = [=](FluidSolver& s) { (static_cast<Solver&>(s).*drop)(); };
    pair.hasPacked = [=](const FluidSolver& s) { return (static_cast<const Solver&>(s).*has)(); };
    return pair;
}

std::vector<Point> splinePoints(FluidSolver& f, size_t wanted) {
    auto& s = static_cast<Vedur::SplineInterpolationSolver&>(f);
    std::vector<double> hKnots(s.Knotsh.begin(), s.Knotsh.begin() + s.nSteph);
    return sweep(s, s.Knotsp, s.KnotspSat, hKnots, s.pCrit, s.Knotsp.front(), s.Knotsp.back(), hKnots.front(),
                 hKnots.back(), wanted);
}

template <class Solver>
std::vector<Point> splitTablePoints(FluidSolver& f, const std::vector<double>& saturationKnots, size_t wanted) {
    auto& s = static_cast<Solver&>(f);
    // Node enthalpies of every fifth row and both sides.
    std::vector<double> hKnots;
    for (size_t i = 0; i < s.rowPressure.size(); i += 5) {
        for (int k = 0; k < s.leftColumnCount; ++k) hKnots.push_back(s.leftEnthalpyOrigin[i] + k * s.leftEnthalpyStep[i]);
        for (int k = 0; k < s.rightColumnCount; ++k)
            hKnots.push_back(s.rightEnthalpyOrigin[i] + k * s.rightEnthalpyStep[i]);
    }
    return sweep(s, s.rowPressure, saturationKnots, hKnots, s.pCrit, s.pMin, s.pMax, s.hMin, s.hMax, wanted);
}

constexpr size_t kStates = 30000;  // per order; four orders (fresh records: a third)

struct MediumCase {
    const char* name;
    const char* spline;
    const char* linear;
    const char* bicubic;
};
const MediumCase kWater{"WATER", "P=[1E4:5E7:40],H=[5E4:4E6:100],NSTEPSAT=100,MEDIUMNAME=VEDUR.WATER",
                        "P=[1E4:5E7:40],H=[5E4:4E6:100],MEDIUMNAME=VEDUR.WATER",
                        "P=[1E4:5E7:40],H=[5E4:4E6:100],MEDIUMNAME=VEDUR.WATER"};
const MediumCase kCO2{"CO2", "P=[5.2E5:2E7:20],H=[-1E5:6.5E5:40],NSTEPSAT=100,MEDIUMNAME=VEDUR.CO2",
                      "P=[5.2E5:2E7:20],H=[-1E5:6.5E5:40],MEDIUMNAME=VEDUR.CO2",
                      "P=[5.2E5:2E7:20],H=[-1E5:6.5E5:40],MEDIUMNAME=VEDUR.CO2"};

void splineCase(const MediumCase& m) {
    using S = Vedur::SplineInterpolationSolver;
    Pair pair = pairOf<S>("CREATESPLINE", m.spline, &S::dropPackedSurfaces, &S::hasPackedSurfaces);
    pair.spline = true;
    fastPathEqualsReference(pair, kStates, [](FluidSolver& s) { return splinePoints(s, kStates); });
}

void linearCase(const MediumCase& m) {
    using S = Vedur::LinearInterpolationSolver;
    const Pair pair = pairOf<S>("CREATELINEAR", m.linear, &S::dropPackedNodes, &S::hasPackedNodes);
    fastPathEqualsReference(pair, kStates, [](FluidSolver& s) { return splitTablePoints<S>(s, {}, kStates); });
}

void bicubicCase(const MediumCase& m) {
    using S = Vedur::BicubicSplineInterpolationSolver;
    const Pair pair = pairOf<S>("CREATEBICUBICSPLINE", m.bicubic, &S::dropPackedCells, &S::hasPackedCells);
    fastPathEqualsReference(pair, kStates, [](FluidSolver& s) {
        return splitTablePoints<S>(s, static_cast<S&>(s).saturationPressure, kStates);
    });
}

// The bicubic media find the row of a pressure from the pressures at which
// the row of its logarithm changes (within some 20 ulps of the row
// pressures on these tables), and inside the range of the kept rows start
// that search and the one over the saturation knots from a bucket of the
// pressure: every pressure within 64 ulps of each row (and of pMin, pMax,
// pc, the ends of that range: the inner pressures and the first and last
// saturation knot, and every tenth saturation knot), in the liquid, the dome
// and the vapour, gives the reference's state bit for bit.
TEST(TableMediaFastPath, BicubicRowsNextToTheirPressuresEqualTheReference) {
    using S = Vedur::BicubicSplineInterpolationSolver;
    for (const MediumCase* m : {&kWater, &kCO2}) {
        const Pair pair = pairOf<S>("CREATEBICUBICSPLINE", m->bicubic, &S::dropPackedCells, &S::hasPackedCells);
        std::unique_ptr<FluidSolver> fast = pair.make(), reference = pair.make();
        pair.dropPacked(*reference);
        const auto& set = static_cast<const S&>(*reference);
        std::vector<double> centres = set.rowPressure;
        for (double x : {set.pMin, set.pMax, set.pCrit, set.pInnerLow, set.pInnerHigh}) centres.push_back(x);
        for (size_t k = 0; k < set.saturationPressure.size(); k += 10) centres.push_back(set.saturationPressure[k]);
        if (!set.saturationPressure.empty()) centres.push_back(set.saturationPressure.back());
        Record a(*fast), b(*reference);
        int failures = 0;
        for (double centre : centres) {
            double below = centre, above = centre;
            for (int ulps = 0; ulps <= 64 && failures < 5; ++ulps) {
                for (double p : {below, above}) {
                    const double hl = reference->h_bubble_pxi(p, nullptr, reference->defaultProperties);
                    const double hv = reference->h_dew_pxi(p, nullptr, reference->defaultProperties);
                    for (double h : {hl - 1e4, 0.5 * (hl + hv), hv + 1e4}) {
                        fast->setState_phxi(p, h, nullptr, a.r);
                        reference->setState_phxi(p, h, nullptr, b.r);
                        if (snapshot(a.r, false, kDeferredFields) != snapshot(b.r, false, kDeferredFields)) {
                            ADD_FAILURE() << m->name << ": p=" << p << " (" << ulps << " ulps from " << centre
                                          << "), h=" << h;
                            ++failures;
                        }
                    }
                }
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, HUGE_VAL);
            }
        }
    }
}

// ---------------------------------------------------------------- readers after the leading fields

// A reader of one kind after the leading fields of a state: its outputs as
// bit patterns (the switches a block leaves on are turned off again).
using Reader = std::function<std::vector<std::uint64_t>(FluidSolver&, RP*, const Point&)>;

std::vector<std::uint64_t> bitsOf(std::initializer_list<double> values) {
    std::vector<std::uint64_t> v;
    for (double x : values) v.push_back(bits(x));
    return v;
}

std::vector<std::pair<const char*, Reader>> readerKinds() {
    std::vector<std::pair<const char*, Reader>> kinds;
    const auto accessor = [](double (FluidSolver::*get)(double, double, const double*, RP*)) {
        return [get](FluidSolver& s, RP* r, const Point& x) { return bitsOf({(s.*get)(x.p, x.h, nullptr, r)}); };
    };
    kinds.emplace_back("nothing", [](FluidSolver&, RP*, const Point&) { return std::vector<std::uint64_t>(); });
    kinds.emplace_back("cp", accessor(&FluidSolver::cp_phxi));
    kinds.emplace_back("cv", accessor(&FluidSolver::cv_phxi));
    kinds.emplace_back("kappa", accessor(&FluidSolver::kappa_phxi));
    kinds.emplace_back("w", accessor(&FluidSolver::w_phxi));
    kinds.emplace_back("gamma", accessor(&FluidSolver::gamma_phxi));
    kinds.emplace_back("drhodp", accessor(&FluidSolver::drhodp_hxi_phxi));
    kinds.emplace_back("d_l", accessor(&FluidSolver::d_l_phxi));
    kinds.emplace_back("T_v", accessor(&FluidSolver::T_v_phxi));
    kinds.emplace_back("cp_l", accessor(&FluidSolver::cp_l_phxi));
    kinds.emplace_back("state block", [](FluidSolver&, RP* r, const Point& x) {
        double o[10];
        Vedur_VLEFluid_additionalProperties_phxi(x.p, x.h, nullptr, r, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5],
                                                 &o[6], nullptr, &o[7], &o[8]);
        return bitsOf({o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8]});
    });
    kinds.emplace_back("phase split block", [](FluidSolver&, RP* r, const Point& x) {
        double o[12];
        Vedur_VLEFluid_VLEProperties_phxi(x.p, x.h, nullptr, r, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6],
                                          &o[7], &o[8], &o[9], &o[10], &o[11]);
        return bitsOf({o[0], o[1], o[2], o[3], o[4], o[6], o[7], o[8], o[9], o[10]});
    });
    kinds.emplace_back("saturation block", [](FluidSolver&, RP* r, const Point& x) {
        double o[10];
        Vedur_VLEFluid_saturationProperties_pxi(x.p, nullptr, r, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6],
                                                &o[7], &o[8], &o[9]);
        return bitsOf({o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9]});
    });
    kinds.emplace_back("phase extras block", [](FluidSolver&, RP* r, const Point& x) {
        double o[6];
        Vedur_VLEFluid_VLEAdditionalProperties_phxi(x.p, x.h, nullptr, r, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
        r->computeVLEAdditionalProperties = false;
        return bitsOf({o[0], o[1], o[2], o[3], o[4], o[5]});
    });
    kinds.emplace_back("transport block", [](FluidSolver&, RP* r, const Point& x) {
        double o[4];
        Vedur_VLEFluid_transportProperties_phxi(x.p, x.h, nullptr, r, &o[0], &o[1], &o[2], &o[3]);
        return bitsOf({o[0], o[1], o[2], o[3]});
    });
    kinds.emplace_back("phase transport block", [](FluidSolver&, RP* r, const Point& x) {
        double o[6];
        Vedur_VLEFluid_VLETransportProperties_phxi(x.p, x.h, nullptr, r, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
        r->computeVLETransportProperties = false;
        return bitsOf({o[0], o[1], o[2], o[3], o[4], o[5]});
    });
    kinds.emplace_back("derivative block", [](FluidSolver&, RP* r, const Point& x) {
        double o[10];
        Vedur_VLEFluid_der_additionalProperties_phxi(x.p, x.h, nullptr, r, 1e3, 10, nullptr, &o[0], &o[1], &o[2],
                                                     &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9]);
        r->derivativesRequested = false;
        return bitsOf({o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[8], o[9]});
    });
    kinds.emplace_back("completion", [](FluidSolver& s, RP* r, const Point&) {
        s.completeDeferred(r);
        return std::vector<std::uint64_t>();
    });
    return kinds;
}

// States read first by a reader of T, d, s or q (any of them first, then
// the others), then by a reader of another kind chosen at random: on the
// fast medium a two-phase state may hold only its leading fields until
// then. Every value read and every field of the record (those still left
// for later excepted) equals the reference's, bit for bit.
void leadingReadersEqualTheReference(const Pair& pair, const std::function<std::vector<Point>(FluidSolver&)>& points,
                                     bool expectTwoPhaseDeferred) {
    std::unique_ptr<FluidSolver> fast = pair.make(), reference = pair.make();
    pair.dropPacked(*reference);
    std::vector<Point> all = points(*reference);
    std::mt19937 rng(91);
    std::shuffle(all.begin(), all.end(), rng);
    // On one record every other state is followed by another state of its
    // pressure, so that a state may find the saturated states an earlier
    // state of its pressure left for later.
    std::map<std::uint64_t, std::vector<Point>> byPressure;
    for (const Point& x : all) byPressure[bits(x.p)].push_back(x);
    std::vector<Point> paired;
    for (size_t k = 0; k < all.size(); ++k) {
        paired.push_back(all[k]);
        const std::vector<Point>& group = byPressure[bits(all[k].p)];
        if (k % 2 == 0 && group.size() > 1) paired.push_back(group[rng() % group.size()]);
    }
    const auto kinds = readerKinds();
    double (FluidSolver::*const leading[])(double, double, const double*, RP*) = {
        &FluidSolver::T_phxi, &FluidSolver::d_phxi, &FluidSolver::s_phxi, &FluidSolver::q_phxi};
    const double RP::*const leadingFields[] = {&RP::T, &RP::d, &RP::s, &RP::q};
    for (bool fresh : {false, true}) {
        auto a = std::make_unique<Record>(*fast);
        auto b = std::make_unique<Record>(*reference);
        int failures = 0, twoPhaseDeferred = 0;
        std::vector<int> kindCount(kinds.size(), 0);
        const std::vector<Point>& order = fresh ? all : paired;
        const size_t count = fresh ? all.size() / 4 : paired.size();
        for (size_t k = 0; k < count && failures < 5; ++k) {
            if (fresh) {
                a = std::make_unique<Record>(*fast);
                b = std::make_unique<Record>(*reference);
            }
            RP* f = a->r;
            RP* g = b->r;
            f->computeTransportProperties = g->computeTransportProperties = false;
            const Point& x = order[k];
            const int first = static_cast<int>(rng() % 4);
            // The reference evaluates the whole state (its readers find it).
            reference->setState_phxi(x.p, x.h, nullptr, g);
            std::vector<std::uint64_t> read, expected;
            for (int m = 0; m < 4; ++m) {
                const int at = (first + m) % 4;
                read.push_back(bits((fast.get()->*leading[at])(x.p, x.h, nullptr, f)));
                expected.push_back(bits((reference.get()->*leading[at])(x.p, x.h, nullptr, g)));
                read.push_back(bits(f->*leadingFields[at]));
                expected.push_back(bits(g->*leadingFields[at]));
            }
            const bool deferred = f->saturatedStatesDeferred, fieldsDeferred = f->stateFieldsDeferred;
            twoPhaseDeferred += fieldsDeferred && f->isTwoPhase;
            const size_t kind = rng() % kinds.size();
            ++kindCount[kind];
            const std::vector<std::uint64_t> out = kinds[kind].second(*fast, f, x);
            const std::vector<std::uint64_t> want = kinds[kind].second(*reference, g, x);
            // The reader's outputs, then every field of the record; those a
            // reader left for later (the saturated states, the state's other
            // fields) only when they were completed.
            std::vector<const double RP::*> without;
            if (f->saturatedStatesDeferred) without = kDeferredFields;
            else if (!deferred) without = kLeftoverFields;
            if (f->stateFieldsDeferred)
                without.insert(without.end(), kDeferredStateFields.begin(), kDeferredStateFields.end());
            if (read != expected || out != want ||
                snapshot(f, pair.spline, without) != snapshot(g, pair.spline, without)) {
                ADD_FAILURE() << (fresh ? "fresh records" : "one record") << ": state " << k << " (p=" << x.p
                              << ", h=" << x.h << "), leading reader " << first << ", then " << kinds[kind].first
                              << (fieldsDeferred ? " (fields left)" : "") << (read != expected ? ": leading" : "")
                              << (out != want ? ": reader" : ": record");
                ++failures;
            }
            f->computeTransportProperties = g->computeTransportProperties = true;
        }
        if (expectTwoPhaseDeferred) {
            EXPECT_GT(twoPhaseDeferred, 0) << "no two-phase state left its other fields";
        }
        for (size_t kind = 0; kind < kinds.size(); ++kind)
            EXPECT_GT(kindCount[kind], 0) << "reader " << kinds[kind].first << " never chosen";
    }
}

constexpr size_t kReaderStates = 8000;

TEST(TableMediaFastPath, BicubicLeadingReadersEqualTheReference) {
    using S = Vedur::BicubicSplineInterpolationSolver;
    for (const MediumCase* m : {&kWater, &kCO2}) {
        SCOPED_TRACE(m->name);
        const Pair pair = pairOf<S>("CREATEBICUBICSPLINE", m->bicubic, &S::dropPackedCells, &S::hasPackedCells);
        leadingReadersEqualTheReference(pair, [](FluidSolver& s) {
            return splitTablePoints<S>(s, static_cast<S&>(s).saturationPressure, kReaderStates);
        }, true);
    }
}

TEST(TableMediaFastPath, LinearLeadingReadersEqualTheReference) {
    using S = Vedur::LinearInterpolationSolver;
    for (const MediumCase* m : {&kWater, &kCO2}) {
        SCOPED_TRACE(m->name);
        const Pair pair = pairOf<S>("CREATELINEAR", m->linear, &S::dropPackedNodes, &S::hasPackedNodes);
        leadingReadersEqualTheReference(pair, [](FluidSolver& s) { return splitTablePoints<S>(s, {}, kReaderStates); },
                                        true);
    }
}

TEST(TableMediaFastPath, SplineLeadingReadersEqualTheReference) {
    using S = Vedur::SplineInterpolationSolver;
    for (const MediumCase* m : {&kWater, &kCO2}) {
        SCOPED_TRACE(m->name);
        Pair pair = pairOf<S>("CREATESPLINE", m->spline, &S::dropPackedSurfaces, &S::hasPackedSurfaces);
        pair.spline = true;
        leadingReadersEqualTheReference(pair, [](FluidSolver& s) { return splinePoints(s, kReaderStates); }, true);
    }
}

// A reader's one-phase state at the pressure the record kept takes that
// pressure's cell from the record's hint, as the whole step does, also when
// a step that keeps no pressure (one with derivatives) moved the hint to
// the neighbouring cell of a pressure on a knot in between. At every
// pressure knot and next to it, on one record: two readers' states, a
// derivative block at a pressure on the other side of the knot, two
// readers' states again; the record (hints included) and the values read
// equal the reference's after every step, and after completing the state.
TEST(TableMediaFastPath, SplineReadersAtAKeptPressureFollowTheHint) {
    using S = Vedur::SplineInterpolationSolver;
    for (const MediumCase* m : {&kWater, &kCO2}) {
        SCOPED_TRACE(m->name);
        Pair pair = pairOf<S>("CREATESPLINE", m->spline, &S::dropPackedSurfaces, &S::hasPackedSurfaces);
        std::unique_ptr<FluidSolver> fastSolver = pair.make(), referenceSolver = pair.make();
        pair.dropPacked(*referenceSolver);
        auto& fast = static_cast<S&>(*fastSolver);
        auto& reference = static_cast<S&>(*referenceSolver);
        Record a(fast), b(reference);
        RP* f = a.r;
        RP* g = b.r;
        f->computeTransportProperties = g->computeTransportProperties = false;
        std::mt19937 rng(92);
        const double hFirst = fast.Knotsh[1], hLast = fast.Knotsh[static_cast<size_t>(fast.nSteph) - 2];
        int failures = 0, heldSteps = 0;
        const auto compare = [&](const char* step, double p, double h, double read, double expected) {
            // Before the completion, the fields the step may have left for
            // later are not compared (see compareOrder).
            const bool saturatedDeferred = f->saturatedStatesDeferred;
            std::vector<const double RP::*> without = saturatedDeferred ? kDeferredFields : kLeftoverFields;
            if (f->stateFieldsDeferred) {
                ++heldSteps;
                without.insert(without.end(), kDeferredStateFields.begin(), kDeferredStateFields.end());
            }
            const auto firstDifference = [](const std::vector<std::uint64_t>& x, const std::vector<std::uint64_t>& y) {
                size_t i = 0;
                while (i < x.size() && x[i] == y[i]) ++i;
                return i;
            };
            size_t field = firstDifference(snapshot(f, true, without), snapshot(g, true, without));
            fast.completeDeferred(f);
            if (!saturatedDeferred) without = kLeftoverFields;
            else without.clear();
            if (field == snapshot(f, true, without).size())
                field = firstDifference(snapshot(f, true, without), snapshot(g, true, without));
            if ((bits(read) != bits(expected) || field < snapshot(f, true, without).size()) && ++failures <= 5)
                ADD_FAILURE() << step << " at p=" << p << ", h=" << h << ": value " << read << " against "
                              << expected << ", first field that differs " << field;
        };
        for (size_t k = 1; k + 1 < fast.Knotsp.size() && failures < 5; ++k)
            for (const double pk : {fast.Knotsp[k], std::nextafter(fast.Knotsp[k], 0.0),
                                    std::nextafter(fast.Knotsp[k], HUGE_VAL)}) {
                // One-phase states: below the critical pressure beyond the
                // saturation lines, liquid or vapour; one in four beyond the
                // inner enthalpy knots (where the state limitation acts) or
                // beyond the table.
                const double hl = pk < fast.pCrit ? reference.h_bubble_pxi(pk, nullptr, g) : hLast;
                const double hv = pk < fast.pCrit ? reference.h_dew_pxi(pk, nullptr, g) : hFirst;
                const double dh = fast.Knotsh[1] - fast.Knotsh[0];
                const auto anyH = [&] {
                    const double x = std::uniform_real_distribution<double>(0, 1)(rng);
                    const bool liquid = hl > hFirst && (rng() % 2 == 0 || hv >= hLast);
                    if (rng() % 4 == 0) return liquid ? hFirst - 3 * x * dh : hLast + 3 * x * dh;
                    return liquid ? hFirst + x * (std::min(hl, hLast) - hFirst)
                                  : hLast - x * (hLast - std::max(hv, hFirst));
                };
                for (int step = 0; step < 5; ++step) {
                    const double h = anyH();
                    if (step == 2) {
                        // The derivative block on the other side of the knot.
                        const double pn = std::nextafter(fast.Knotsp[k], pk > fast.Knotsp[k] ? 0.0 : HUGE_VAL);
                        const auto block = [&](RP* r) {
                            double o[10] = {};  // output 7, a composition vector, is not written for one component
                            Vedur_VLEFluid_der_additionalProperties_phxi(pn, h, nullptr, r, 1e3, 10, nullptr, &o[0],
                                                                         &o[1], &o[2], &o[3], &o[4], &o[5], &o[6],
                                                                         &o[7], &o[8], &o[9]);
                            r->derivativesRequested = false;
                            return bitsOf({o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9]});
                        };
                        const bool same = block(f) == block(g);
                        compare("derivative block", pn, h, same ? 0 : 1, 0);
                        continue;
                    }
                    const bool byDensity = step % 2 == 1;
                    const double read = byDensity ? fast.d_phxi(pk, h, nullptr, f) : fast.T_phxi(pk, h, nullptr, f);
                    const double expected =
                        byDensity ? reference.d_phxi(pk, h, nullptr, g) : reference.T_phxi(pk, h, nullptr, g);
                    compare(byDensity ? "density" : "temperature", pk, h, read, expected);
                }
            }
        EXPECT_GT(heldSteps, 0) << "no reader's state left fields for later";
    }
}

TEST(TableMediaFastPath, SplineWaterEqualsTheReference) { splineCase(kWater); }
TEST(TableMediaFastPath, SplineCO2EqualsTheReference) { splineCase(kCO2); }
TEST(TableMediaFastPath, LinearWaterEqualsTheReference) { linearCase(kWater); }
TEST(TableMediaFastPath, LinearCO2EqualsTheReference) { linearCase(kCO2); }
TEST(TableMediaFastPath, BicubicWaterEqualsTheReference) { bicubicCase(kWater); }
TEST(TableMediaFastPath, BicubicCO2EqualsTheReference) { bicubicCase(kCO2); }

}  // namespace

}  // namespace test_table_media_fast_path
