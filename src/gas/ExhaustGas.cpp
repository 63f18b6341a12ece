// Exhaust gas of library "VOVODEZO": composition from fuel, air ratio and
// intake air.
#include "gas/ExhaustGas.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/OptionParser.h"
#include "framework/StringUtils.h"
#include "gas/GasCache.h"
#include "gas/GasHumidity.h"
#include "gas/GasModel.h"
#include "substances/XTRData.h"

namespace {

constexpr const char* kName = "ExhaustGasModel_getComposition";
// Water comes first so that the dry species are the contiguous range from NITROGEN to the end;
// arrays of dry fractions hold species k at index k - 1. The row table, the dry air, the media of
// the intake model and the printed report all rely on this order.
enum Species { WATER, NITROGEN, OXYGEN, CARBON_DIOXIDE, SPECIES };
// Rows of the species in the XTR table, in the order of the mixture.
constexpr int kRow[SPECIES] = {7, 0, 1, 4};
// Dry intake air in moles.
constexpr double kDryAir[SPECIES] = {0, 0.786, 0.21, 0.004};

// Values that apply when an option is not given: dry intake air in K and Pa, phi in percent, and a
// fuel of pure CnHm with 8 carbon and 14.5 hydrogen atoms.
struct Options {
    double lambda = 1, T = 298.15, p = 101300, phi = 0;
    double n = 8, m = 14.5;
    double x_CO = 0, x_H2 = 0, x_CH4 = 0, x_CnHm = 1, x_O2 = 0;
    bool showInfo = false;
};

// The options by the reader of every medium kind (blanks, quoted numbers and
// exponent forms read alike; unknown words reported once and left out), then
// each value by its key.
bool parseOptions(const char* text, Options& o, const CallbackFunctions* callbacks) {
    struct Key {
        const char* word;
        double* value;
    };
    // Each word is tied to the field it fills, so the checks and the final reading below share one
    // table. The table is rebuilt in every call because it points into the caller's record.
    const Key keys[] = {{"LAMBDA", &o.lambda}, {"T_INTAKE", &o.T},  {"P_INTAKE", &o.p},   {"PHI_INTAKE", &o.phi},
                        {"N", &o.n},           {"M", &o.m},         {"X_CO", &o.x_CO},   {"X_H2", &o.x_H2},
                        {"X_CH4", &o.x_CH4},   {"X_CNHM", &o.x_CnHm}, {"X_O2", &o.x_O2}};
    // Built once, at the first call. The lambda runs immediately and copies only the words, so the
    // static list keeps no pointer into that call's options.
    static const OptionVocabulary words = [&keys] {
        OptionVocabulary list = {"SHOWINFO=TRUE|FALSE", "VERBOSELEVEL=%0..15"};
        for (const Key& k : keys) list.push_back(std::string(k.word) + "=#");
        return list;
    }();
    // A number word whose value is no number (the whole value: "0X2" is
    // none), or given twice, leaves no composition: the medium is refused
    // (one message, before the others are checked).
    std::string raw = text ? text : "";
    removeWhiteSpace(raw);
    const std::vector<std::string> items = split(raw, ',');
    for (const std::string& item : items) {
        const size_t equals = item.find('=');
        if (equals == std::string::npos) continue;
        std::string value = item.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        double number = 0;
        for (const Key& k : keys) {
            // The key must match in full and in upper case, which is how
            // Gb_parseCompleteMediumName leaves unquoted option text.
            if (item.compare(0, equals, k.word) != 0 || std::strlen(k.word) != equals) continue;
            int given = 0;
            // The item counts itself, so 1 is the normal result. The comparison includes the "=",
            // so a longer key that merely begins with the same letters does not count.
            for (const std::string& other : items) given += other.compare(0, equals + 1, item, 0, equals + 1) == 0;
            if (given > 1) {
                terrClass_c(kName, "The option %s= is given %d times; which value is meant is not known.\n", k.word,
                            given);
                return false;
            }
            if (!Gb_readOptionNumber(value, number)) {
                terrClass_c(kName, "The value of %s= is not a number: \"%s\".\n", k.word, value.c_str());
                return false;
            }
        }
    }
    const std::string vetted = vetOptions(callbacks, kName, "VOVODEZO.EXHAUSTGAS", raw, {&words});
    // Second pass, now over the vetted text: only here are values stored, through the pointers of
    // the table. Options that do not appear keep their defaults.
    for (const std::string& item : split(vetted, ',')) {
        if (item == "SHOWINFO=TRUE") o.showInfo = true;
        const size_t equals = item.find('=');
        for (const Key& k : keys)
            if (item.compare(0, equals, k.word) == 0 && std::strlen(k.word) == equals)
                Gb_readDecimal(item.substr(equals + 1), *k.value);
    }
    return true;
}

// A private model of the four species with water condensing, and an object
// of it; both released when this goes out of scope.
class IntakeModel {
public:
    explicit IntakeModel(const CallbackFunctions* callbacks) {
        char library[] = "VOVODEZO";
        char water[] = "WATER", nitrogen[] = "NITROGEN", oxygen[] = "OXYGEN", dioxide[] = "CARBON_DIOXIDE";
        // The order must be that of the species enum, because the object's y_i and the dry
        // fractions are indexed by it.
        char* media[] = {water, nitrogen, oxygen, dioxide};
        char* libraries[] = {library, library, library, library};
        char* options[] = {nullptr, nullptr, nullptr, nullptr};
        model_ = GasModel_Constructor(media, libraries, options, SPECIES, 0, nullptr, SPECIES, 1, callbacks);
        // If either constructor gives null, the object pointer stays null and valid() reports it;
        // users must ask before touching the object.
        if (model_) object_ = GasCache_Constructor(SPECIES, model_, callbacks);
    }
    // The object was constructed on the model, so it is released first.
    ~IntakeModel() {
        GasCache_Destructor(object_);
        if (model_) GasModel_Destructor(model_);
    }
    // The two raw pointers are owned here; a copy would release them a second time.
    IntakeModel(const IntakeModel&) = delete;
    IntakeModel& operator=(const IntakeModel&) = delete;

    bool valid() const { return model_ && object_; }
    GasModel* model() const { return model_; }
    GasCache* object() const { return object_; }
    // Reads through the object, so it may be called only once valid() has returned true.
    bool stateSet() const { return object_->cacheLevel == GAS_CACHE_STATE; }

private:
    GasModel* model_ = nullptr;
    GasCache* object_ = nullptr;
};

// The molar masses enter only as ratios in this code, so their unit cancels out.
double molarMass(int species) { return SKS[kRow[species]].molarMass; }

// Mass fractions of the dry species (nitrogen, oxygen, carbon dioxide) from
// their moles.
void dryMassFractions(const double* moles, double* xi_dg) {
    // The moles need not add up to 1, since the masses are divided by their own sum. The water
    // entry is skipped.
    double sum = 0;
    for (int k = NITROGEN; k < SPECIES; ++k) sum += xi_dg[k - 1] = moles[k] * molarMass(k);
    for (int k = 0; k < SPECIES - 1; ++k) xi_dg[k] /= sum;
}

}  // namespace

// Reads only the first option text. The steps are: check the options, normalise the fuel, find the
// oxygen it needs, fix the intake air, then balance the species. On each return of 0 the caller's
// array is left as it was; on success it is replaced.
int ExhaustGasModel_getComposition(const char* const* options, double** xi, const CallbackFunctions* callbacks) {
    if (!xi) return 0;
    Options o;
    if (!parseOptions(options ? options[0] : nullptr, o, callbacks)) return 0;
    // The oxygen left after combustion is (LAMBDA - 1) times the demand, so a value below 1 would
    // make that amount negative.
    if (o.lambda < 1) {
        terrClass_c(kName, "The exhaust gas VOVODEZO.EXHAUSTGAS takes LAMBDA= of 1 or more (lean combustion); "
                           "LAMBDA=%g is refused.\n", o.lambda);
        return 0;
    }
    if (o.T < 0) {
        terrClass_c(kName, "T_intake is below 0K!\n");
        return 0;
    }
    if (o.p < 0) {
        terrClass_c(kName, "p_intake is below 0Pa!\n");
        return 0;
    }
    if (o.phi < 0) {
        terrClass_c(kName, "phi_intake is below 0%%!\n");
        return 0;
    }
    if (o.phi > 100) {
        terrClass_c(kName, "phi_intake is above 100%%!\n");
        return 0;
    }
    // Fuel: mole fractions normalised by their sum.
    double a_CO = o.x_CO, a_H2 = o.x_H2, a_CH4 = o.x_CH4, a_CnHm = o.x_CnHm, a_O2 = o.x_O2;
    // The given amounts need not add up to 1. X_CNHM stays at 1 unless it is set: X_CH4=1 alone
    // gives a sum of 2 and thus half methane, half CnHm, and pure methane also needs X_CNHM=0.
    const double fuel = a_CO + a_H2 + a_CH4 + a_CnHm + a_O2;
    // The fractions are tested in the negated form because a NaN fails every comparison and is
    // refused too.
    if (!(a_CO >= 0 && a_H2 >= 0 && a_CH4 >= 0 && a_CnHm >= 0 && a_O2 >= 0 && fuel > 0) || o.n < 0 || o.m < 0) {
        terrClass_c(kName, "The fuel mole fractions and atom counts must not be negative, and the fractions must "
                           "not all be 0.\n");
        return 0;
    }
    a_CO /= fuel;
    a_H2 /= fuel;
    a_CH4 /= fuel;
    a_CnHm /= fuel;
    a_O2 /= fuel;
    // Moles of O2 for complete combustion of one mole of fuel, less the oxygen the fuel brings
    // along. The default fuel needs 8 + 14.5 / 4 = 11.625.
    const double O_min = 0.5 * a_CO + 0.5 * a_H2 + 2 * a_CH4 + (o.n + o.m / 4) * a_CnHm - a_O2;
    if (!(O_min > 0)) {
        terrClass_c(kName, "The fuel needs no oxygen (oxygen demand %g mol per mol of fuel).\n", O_min);
        return 0;
    }

    // The gas model is built only when humid air or the report needs it, and the pointer releases
    // it on every return.
    std::unique_ptr<IntakeModel> intake;
    double y[SPECIES];
    for (int k = 0; k < SPECIES; ++k) y[k] = kDryAir[k];
    if (o.phi > 0) {
        intake.reset(new IntakeModel(callbacks));
        double xi_dg[SPECIES - 1];
        dryMassFractions(kDryAir, xi_dg);
        double p_vapour = 0;
        // A vapour pressure that reaches the total pressure gets its own message. If the model
        // could not be built, this test is skipped and the general message below applies.
        if (intake->valid() &&
            !Gas_humidInputPossible(intake->model(), o.p, o.T, HumidInput::RelativeHumidity, o.phi, &p_vapour)) {
            terrClass_c(kName,
                        "The humid intake air at %g Pa, %g K and %g %% is not possible: its vapour partial pressure "
                        "%g Pa reaches the pressure.\n",
                        o.p, o.T, o.phi, p_vapour);
            return 0;
        }
        if (intake->valid()) intake->model()->setState_pTphixidg(xi_dg, intake->object(), intake->model(), o.p, o.T, o.phi);
        // The order matters: stateSet() must not run when the object is null.
        if (!intake->valid() || !intake->stateSet()) {
            terrClass_c(kName, "The humid intake air at %g Pa, %g K and %g %% cannot be computed.\n", o.p, o.T, o.phi);
            return 0;
        }
        for (int k = 0; k < SPECIES; ++k) y[k] = intake->object()->y_i[k];
    }

    // Moles per mole of fuel.
    const double A = o.lambda * O_min / y[OXYGEN];
    double n[SPECIES];
    // A is the intake air in moles per mole of fuel. With the default fuel, dry air and LAMBDA=2
    // it is 2 * 11.625 / 0.21 = 110.71, which leaves 7.25 water, 87.02 nitrogen, 23.25 - 11.625 =
    // 11.625 oxygen and 0.44 + 8 = 8.44 carbon dioxide.
    n[WATER] = y[WATER] * A + o.m / 2 * a_CnHm + a_H2 + 2 * a_CH4;
    n[NITROGEN] = y[NITROGEN] * A;
    n[OXYGEN] = y[OXYGEN] * A - O_min;
    n[CARBON_DIOXIDE] = y[CARBON_DIOXIDE] * A + o.n * a_CnHm + a_CH4 + a_CO;
    double mass = 0, moles = 0;
    for (int k = 0; k < SPECIES; ++k) {
        mass += molarMass(k) * n[k];
        moles += n[k];
    }
    // Options at the ends of the range of doubles give no composition.
    double composition[SPECIES];
    for (int k = 0; k < SPECIES; ++k) {
        composition[k] = molarMass(k) * n[k] / mass;
        // Written in the negated form so that a NaN, such as infinity divided by infinity after an
        // overflow, is refused as well.
        if (!(composition[k] >= 0 && composition[k] <= 1)) {
            terrClass_c(kName, "The options give no exhaust-gas composition (the mass fraction of species %d is %g).\n",
                        k, composition[k]);
            return 0;
        }
    }
    // Allocated only after the last refusal, so none of the returns above has an array to release.
    double* out = new double[SPECIES];
    for (int k = 0; k < SPECIES; ++k) out[k] = composition[k];

    if (o.showInfo) {
        if (!intake) intake.reset(new IntakeModel(callbacks));
        // Mole and mass percentages alternate per species, in the order in which the report prints
        // them.
        double pct[2 * SPECIES];
        for (int k = 0; k < SPECIES; ++k) {
            pct[2 * k] = 100 * n[k] / moles;
            pct[2 * k + 1] = 100 * out[k];
        }
        double humRatio = 0, T_dew = -1;
        if (intake->valid()) {
            GasModel* m = intake->model();
            GasCache* object = intake->object();
            // Setting the exhaust composition at the intake pressure and temperature serves to
            // obtain its humidity ratio.
            m->setState_pTxi(out, object, m, o.p, o.T);
            humRatio = intake->stateSet() ? object->humRatio : 0;
            if (humRatio > 0) {
                double xi_dg[SPECIES - 1];
                // The mass fractions in out include water; dividing by the dry part makes the
                // three dry fractions add up to 1, as the next state expects.
                const double dry = out[NITROGEN] + out[OXYGEN] + out[CARBON_DIOXIDE];
                for (int k = NITROGEN; k < SPECIES; ++k) xi_dg[k - 1] = out[k] / dry;
                // The dew point is the temperature at which this humidity ratio means 100 %
                // relative humidity, so the state is set from both and its temperature read back.
                m->setState_phumRatiophixidg(xi_dg, object, m, o.p, humRatio, 100);
                if (intake->stateSet()) T_dew = object->T;
            }
        }
        if (humRatio > 0)
            tlog_c("\nThe exhaust gas is composed of:\n%6.3f%% by mole, or %6.3f%% by mass of Water\n%6.3f%% by mole, "
                   "or %6.3f%% by mass of Nitrogen\n%6.3f%% by mole, or %6.3f%% by mass of Oxygen\n%6.3f%% by mole, "
                   "or %6.3f%% by mass of Carbon Dioxide\n\nThe dew point at %g bar is at %g degC or %g K\nSince "
                   "condensation is not possible using this interface, you should not calculate properties below "
                   "the dew point.\n",
                   pct[0], pct[1], pct[2], pct[3], pct[4], pct[5], pct[6], pct[7], o.p / 1e5, T_dew - 273.15, T_dew);
        else
            tlog_c("\nThe exhaust gas is composed of:\n%6.3f%% by mole, or %6.3f%% by mass of Water\n%6.3f%% by mole, "
                   "or %6.3f%% by mass of Nitrogen\n%6.3f%% by mole, or %6.3f%% by mass of Oxygen\n%6.3f%% by mole, "
                   "or %6.3f%% by mass of Carbon Dioxide\n\nThere is no water in the exhaust gas\n",
                   pct[0], pct[1], pct[2], pct[3], pct[4], pct[5], pct[6], pct[7]);
    }
    // The old array must be null or come from new double[]. The new one, with four mass fractions,
    // passes to the caller.
    delete[] *xi;
    *xi = out;
    return 1;
}
