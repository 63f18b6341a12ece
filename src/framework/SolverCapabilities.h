// Small interfaces that some solver classes implement beside FluidSolver.
// The VLE interface asks an object's solver for them with dynamic_cast, so a
// block function works with every solver that offers the capability and
// answers with its sentinel for every other one.
#pragma once

namespace Vedur {

class RefrigerantProperties;

// A pair of partial derivatives of one property at the record's state: by
// pressure at constant specific enthalpy and by specific enthalpy at
// constant pressure.
struct PartialDerivatives {
    double byPressure = 0;  // (dX/dp)_h
    double byEnthalpy = 0;  // (dX/dh)_p
};

// The partial derivatives a tabulating solver keeps for a state: of the
// state itself, and of the saturated liquid and vapour of its phase split.
struct StateDerivativeSet {
    PartialDerivatives cp, beta, kappa, drhodh_pxi, drhodp_hxi, w, eta, lambda;
    PartialDerivatives s_l, cp_l, beta_l, kappa_l;
    PartialDerivatives s_v, cp_v, beta_v, kappa_v;
};

// A solver that computes the partial derivatives of a record's last state
// (p, h or phase split) when the record's derivativesRequested switch is on;
// the time-derivative blocks serve only objects of such solvers.
class SplineDerivativeSource {
public:
    virtual ~SplineDerivativeSource() = default;
    // The derivatives belonging to the state last computed on the record.
    virtual StateDerivativeSet stateDerivatives(const RefrigerantProperties* record) const = 0;
    // False when this solver keeps no partial derivatives (the blocks then
    // report that derivatives are not supported).
    virtual bool derivativesAvailable() const { return true; }
};

// Validity bounds of a mixture solver built on saturation tables.
class MixtureBounds {
public:
    virtual ~MixtureBounds() = default;
    // Outer bounds of the model; all six -1 when it holds no tables.
    virtual void getOuterBounds(double* pMin, double* pMax, double* TMin, double* TMax, double* xiMin,
                                double* xiMax) = 0;
    // First and last pressure of the saturation tables; false when the
    // solver holds no tables.
    virtual bool tablePressureRange(double* first, double* last) const = 0;
    // Lower and upper saturation temperature of the tables at p (need tables).
    virtual double TSatMin_p(double p) = 0;
    virtual double TSatMax_p(double p) = 0;
};

// The limits of an adsorption model (a sorbate on a sorbent). An adsorption
// solver also offers MixtureBounds.
class AdsorptionQueries {
public:
    virtual ~AdsorptionQueries() = default;
    // Temperature at p on the line of the minimum (maximum) adsorption potential.
    virtual double T_Aminline_p(double p) = 0;
    virtual double T_Amaxline_p(double p) = 0;
    // Pressure and temperature limits within which loading xi occurs; all
    // four -1 when xi lies outside the model's range.
    virtual int pT_minmax_xi(double xi, double* pMin, double* pMax, double* TMin, double* TMax,
                             RefrigerantProperties* record) = 0;
};

// A mixture solver that a table builder may tabulate like a pure medium when
// its composition is a fixed mixture (hasFixedComposition). The builder
// switches the two settings below for its generation and restores them
// afterwards: the solver is shared with every other user of its medium.
class FixedCompositionMixture {
public:
    virtual ~FixedCompositionMixture() = default;
    // Whether the medium is one fixed mixture (not a composition per call).
    virtual bool hasFixedComposition() const = 0;
    // The solver's mass fractions: the first n values (n at most its
    // component count) into xi.
    virtual void fixedMassFractions(double* xi, int n) const = 0;
    // Whether a state also computes the composition derivative of density.
    virtual bool calculatesMixtureDensityDerivative() const { return false; }
    virtual void setCalculateMixtureDensityDerivative(bool) {}
    // Whether saturation states may come from the solver's own saturation
    // splines instead of full phase-equilibrium searches.
    virtual bool usesRefpropInternalSplines() const { return false; }
    virtual void setUseRefpropInternalSplines(bool) {}
};

}  // namespace Vedur
